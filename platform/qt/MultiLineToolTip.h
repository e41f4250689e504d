#pragma once
#include <QLabel>
#include <QTimer>

namespace kivrel::platform::qt {

// A tooltip that keeps the line breaks of its text ("\r\n" or "\n") and wraps only lines wider
// than 1000 pixels. Text is always plain: nothing in it is read as markup.
class MultiLineToolTip : public QLabel {
public:
    static constexpr int kMaxTipWidth = 1000;

    explicit MultiLineToolTip(QWidget* owner);

    /// Shows text below and to the right of globalPos; an empty text hides the tip instead.
    void ShowText(const QPoint& globalPos, const QString& text);
    void HideText();

private:
    QTimer m_hideTimer;
};

}  // namespace kivrel::platform::qt
