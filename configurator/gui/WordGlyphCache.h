#pragma once
#include <QFont>
#include <QGlyphRun>
#include <QHash>
#include <QList>
#include <QPainter>
#include <QRectF>
#include <QString>
#include <QStringView>

namespace kivrel::configurator::gui {

// Draws plain text as QPainter::drawText(rect, Qt::AlignLeft | Qt::AlignTop | Qt::TextShowMnemonic)
// draws it, pixel for pixel, without laying the text out again: each word is shaped once into glyph
// runs and kept, and a line is its words placed one after the other with the spaces' advances
// between them. A label that shows a new report 50 times a second then spends its time on pixels
// instead of shaping. Plain text is what shapes the same word by word: printable ASCII without '&'
// (no mnemonic, no bidirectional or complex script), spaces, and "\r\n" or "\n" line breaks; the
// rest is left to drawText. Window thread only.
class WordGlyphCache {
public:
    /// Draws text in painter's font and pen at the top left of rect, cut at rect's bottom as drawText
    /// cuts it; false, drawing nothing, when the text is not plain.
    bool Draw(QPainter& painter, const QRectF& rect, const QString& text);

private:
    struct Word {
        QList<QGlyphRun> runs;  // positions from the word's left end and the line's top
        qreal advance = 0;
    };

    static bool IsPlain(const QString& text);
    void UseFont(const QFont& font);
    const Word& WordOf(QStringView text);

    QFont m_font;
    bool m_hasFont = false;
    qreal m_spaceAdvance = 0;
    qreal m_lineHeight = 0;  // ascent + descent of one line in the font
    qreal m_leading = 0;
    QHash<QString, Word> m_words;
};

}  // namespace kivrel::configurator::gui
