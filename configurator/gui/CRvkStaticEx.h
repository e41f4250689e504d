#pragma once
#include <QColor>
#include <QString>
#include <QWidget>
#include <mutex>

#include "configurator/gui/WordGlyphCache.h"

namespace kivrel::configurator::gui {

// A framed text label that never flickers: button-face background, 1-pixel black frame, black
// text in the parent's font from 4 pixels in, no word wrap, "\r\n" starting a new line and '&'
// underlining the next character. SetText may be called from any thread.
class CRvkStaticEx : public QWidget {
public:
    explicit CRvkStaticEx(QWidget* parent = nullptr);

    /// Any thread: copies text under the lock and asks the window thread to repaint.
    void SetText(const QString& text);
    /// Any thread: a copy of the text shown.
    QString Text() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    mutable std::mutex m_csText;
    QString m_strText;
    QColor m_brBack;         // the button-face colour when the control was made
    WordGlyphCache m_words;  // window thread
};

}  // namespace kivrel::configurator::gui
