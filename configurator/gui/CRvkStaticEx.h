#pragma once
#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <mutex>
#include <optional>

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
    /// Window thread: words the texts will be made of, shaped together when the first is shown.
    void PrepareWords(const QStringList& words) { m_words.Prepare(words); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont TextFont() const;
    QRect TextArea() const;
    /// Window thread: places text unless the placement kept is of it, in the same font and area,
    /// taking over the words of previous that stay in their place.
    void PlaceText(const QString& text, const WordGlyphCache::Placement* previous);

    mutable std::mutex m_csText;
    QString m_strText;
    QColor m_brBack;  // the button-face colour when the control was made

    // Window thread: the words of the text shown or about to be, where they were placed from.
    WordGlyphCache m_words;
    QString m_placedText;
    QFont m_placedFont;
    QRect m_placedArea;
    std::optional<WordGlyphCache::Placement> m_placement;  // none: not plain, drawText draws it
};

}  // namespace kivrel::configurator::gui
