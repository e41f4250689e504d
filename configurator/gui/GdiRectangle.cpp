#include "configurator/gui/GdiRectangle.h"

#include <QPen>

namespace kivrel::configurator::gui {

void DrawGdiRectangle(QPainter& painter, const QRect& rect, const QColor& color) {
    if (rect.isEmpty()) {
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(color);
    if (rect.width() < 2 || rect.height() < 2) {
        // Too thin for a 2-pixel outline: the brush alone fills it, with no pen.
        painter.setPen(Qt::NoPen);
        painter.drawRect(rect);
    } else {
        // A 2-pixel pen centred one pixel inside the edges covers the outermost two pixels.
        painter.setPen(QPen(color, 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        painter.drawRect(QRectF(rect).adjusted(1, 1, -1, -1));
    }
    painter.restore();
}

}  // namespace kivrel::configurator::gui
