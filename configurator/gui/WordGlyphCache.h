#pragma once
#include <QFont>
#include <QGlyphRun>
#include <QHash>
#include <QList>
#include <QPainter>
#include <QRectF>
#include <QRegion>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <memory>
#include <optional>
#include <vector>

namespace kivrel::configurator::gui {

// Draws plain text as QPainter::drawText(rect, Qt::AlignLeft | Qt::AlignTop | Qt::TextShowMnemonic)
// draws it, pixel for pixel, without laying the text out again: each word is shaped once into glyph
// runs and kept, and a line is its words placed one after the other with the spaces' advances
// between them. A label that shows a new report 50 times a second then spends its time on pixels
// instead of shaping, and repaints only the words that changed. Plain text is what shapes the same
// word by word: printable ASCII without '&' (no mnemonic, no bidirectional or complex script),
// spaces, and "\r\n" or "\n" line breaks; the rest is left to drawText. Window thread only.
class WordGlyphCache {
public:
    struct Word {
        QString text;
        QList<QGlyphRun> runs;  // positions from the word's left end and the line's top
        qreal advance = 0;
        QRectF ink;  // of the runs, around the same origin
    };
    struct PlacedWord {
        std::shared_ptr<const Word> word;
        QPointF origin;  // the word's left end on the top of its line
        QRect area;      // every pixel the word may touch
    };
    using Placement = std::vector<PlacedWord>;

    /// The words of text in font, placed from the top left of rect and cut at its bottom as
    /// drawText places and cuts them; nothing when the text is not plain. Words of previous (placed
    /// by this cache) that stay in their place are taken over without a look-up.
    std::optional<Placement> Place(const QFont& font, const QRectF& rect, const QString& text,
                                   const Placement* previous = nullptr);
    /// Words that texts will be made of, such as the byte values of a report: the first time one
    /// of them is missing, all of them are shaped together, in one layout instead of one each.
    void Prepare(const QStringList& words);
    /// Draws the placed words that reach into region, in painter's pen.
    static void Draw(QPainter& painter, const Placement& placement, const QRegion& region);
    /// The pixels that differ between showing one placement and the other.
    static QRegion ChangedArea(const Placement& before, const Placement& after);

private:
    static bool IsPlain(const QString& text);
    /// True when the font was another one: the words kept so far are gone.
    bool UseFont(const QFont& font);
    std::shared_ptr<const Word> WordOf(QStringView text);
    void ShapePrepared();

    QFont m_font;
    bool m_hasFont = false;
    qreal m_spaceAdvance = 0;
    qreal m_lineHeight = 0;  // ascent + descent of one line in the font
    qreal m_leading = 0;
    QHash<QString, std::shared_ptr<const Word>> m_words;
    QStringList m_prepared;
    bool m_preparedShaped = false;  // in the font of m_font
};

}  // namespace kivrel::configurator::gui
