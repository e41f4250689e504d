/*
 * Shows plain text in a tool window label near the cursor, keeping its line breaks and sizing the
 * box to the text up to kMaxTipWidth. ShowText places the tip and starts a 10 s hide timer;
 * HideText stops that timer and hides the tip.
 */
#include "platform/qt/MultiLineToolTip.h"

#include <QFontMetrics>
#include <QToolTip>
#include <algorithm>

#include "platform/qt/QtConversions.h"

namespace kivrel::platform::qt {

namespace {
constexpr int kShowMilliseconds = 10000;
const QPoint kOffsetFromCursor(2, 16);
}  // namespace

MultiLineToolTip::MultiLineToolTip(QWidget* owner)
    : QLabel(owner, Qt::ToolTip | Qt::BypassGraphicsProxyWidget) {
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setMargin(3);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    setPalette(QToolTip::palette());
    setFont(QToolTip::font());
    setForegroundRole(QPalette::ToolTipText);
    setBackgroundRole(QPalette::ToolTipBase);
    setAutoFillBackground(true);
    setMaximumWidth(kMaxTipWidth);
    m_hideTimer.setSingleShot(true);
    connect(&m_hideTimer, &QTimer::timeout, this, [this] { HideText(); });
}

void MultiLineToolTip::ShowText(const QPoint& globalPos, const QString& text) {
    if (text.isEmpty()) {
        HideText();
        return;
    }
    setText(WithQtLineBreaks(text));
    // Margin and frame count on both sides: a margin of 3 and a frame of 1 give 8, so the text is
    // measured within 992 pixels and an almost unlimited height.
    const int chrome = 2 * (margin() + frameWidth());
    const QRect natural = QFontMetrics(font()).boundingRect(
        QRect(0, 0, kMaxTipWidth - chrome, 1 << 20), Qt::TextWordWrap | Qt::TextExpandTabs, this->text());
    const int width = std::min(kMaxTipWidth, natural.width() + chrome + 1);
    resize(width, heightForWidth(width));
    move(globalPos + kOffsetFromCursor);
    show();
    raise();
    // Restarted on each show, so every new text stays up for its full time.
    m_hideTimer.start(kShowMilliseconds);
}

void MultiLineToolTip::HideText() {
    m_hideTimer.stop();
    hide();
}

}  // namespace kivrel::platform::qt
