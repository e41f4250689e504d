#pragma once
#include <QColor>
#include <QPainter>
#include <QRect>

namespace kivrel::configurator::gui {

/// A rectangle as GDI's Rectangle draws it with a solid 2-pixel pen and a solid brush of one
/// colour: the outline lies inside the rectangle, so exactly the columns left..left+width-1 and
/// rows top..top+height-1 are painted. An empty rectangle paints nothing.
void DrawGdiRectangle(QPainter& painter, const QRect& rect, const QColor& color);

}  // namespace kivrel::configurator::gui
