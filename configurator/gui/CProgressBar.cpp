#include "configurator/gui/CProgressBar.h"

#include <QPainter>
#include <QPixmap>
#include <algorithm>

#include "configurator/gui/GdiRectangle.h"

namespace kivrel::configurator::gui {

namespace {
const QColor kBackColor(230, 230, 230);  // 0xE6E6E6
const QColor kFillColor(6, 176, 37);     // 0x25B006
}  // namespace

CProgressBar::CProgressBar(QWidget* parent) : QWidget(parent) {
    // Every pixel is painted from the off-screen image: nothing to erase first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

int CProgressBar::FilledWidth(int width, int32_t percent) {
    // A percentage outside 0-100 would draw outside the bar (or overflow the product); clamp it.
    const int64_t clamped = std::clamp<int64_t>(percent, 0, 100);
    return static_cast<int>(static_cast<int64_t>(width) * clamped / 100);
}

void CProgressBar::paintEvent(QPaintEvent*) {
    const QRect client = rect();
    QPixmap buffer(client.size() * devicePixelRatioF());
    buffer.setDevicePixelRatio(devicePixelRatioF());
    {
        QPainter memory(&buffer);
        DrawGdiRectangle(memory, client, kBackColor);
        DrawGdiRectangle(
            memory,
            QRect(client.left(), client.top(), FilledWidth(client.width(), m_nPercent), client.height()),
            kFillColor);
    }
    QPainter(this).drawPixmap(0, 0, buffer);
}

}  // namespace kivrel::configurator::gui
