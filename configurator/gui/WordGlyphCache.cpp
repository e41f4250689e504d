#include "configurator/gui/WordGlyphCache.h"

#include <QFontMetricsF>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

namespace kivrel::configurator::gui {

namespace {

// Texts change without end (a report's bytes); the words of all of them are few, but a label fed
// arbitrary texts must not keep every word it ever showed.
constexpr qsizetype kMaxWords = 1024;
// Antialiased edges may reach a pixel past a glyph's outline.
constexpr int kInkMargin = 2;

// One line laid out as drawText lays it out, at the origin.
void LayOutLine(QTextLayout& layout, QTextOption::Flags flags = {}) {
    QTextOption option(Qt::AlignLeft | Qt::AlignTop);
    option.setWrapMode(QTextOption::NoWrap);
    option.setFlags(flags);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setPosition(QPointF(0, 0));
    layout.endLayout();
}

bool SamePlace(const WordGlyphCache::PlacedWord& a, const WordGlyphCache::PlacedWord& b) {
    return a.word == b.word && a.origin == b.origin;
}

}  // namespace

bool WordGlyphCache::IsPlain(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        const bool lineBreak = c == u'\n' || (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n');
        if (!lineBreak && (c < u' ' || c > u'~' || c == u'&')) return false;
    }
    return true;
}

bool WordGlyphCache::UseFont(const QFont& font) {
    if (m_hasFont && font == m_font) return false;
    m_font = font;
    m_hasFont = true;
    m_words.clear();
    m_preparedShaped = false;
    QTextLayout space(QStringLiteral(" "), font);
    LayOutLine(space, QTextOption::IncludeTrailingSpaces);
    m_spaceAdvance = space.lineAt(0).horizontalAdvance();
    m_lineHeight = space.lineAt(0).height();
    m_leading = QFontMetricsF(font).leading();
    return true;
}

void WordGlyphCache::Prepare(const QStringList& words) {
    m_prepared.clear();
    for (const QString& word : words) {
        if (!word.isEmpty() && !word.contains(u' ') && IsPlain(word)) m_prepared.append(word);
    }
    m_preparedShaped = false;
}

void WordGlyphCache::ShapePrepared() {
    m_preparedShaped = true;
    if (m_prepared.isEmpty()) return;
    if (m_words.size() + m_prepared.size() > kMaxWords) m_words.clear();
    // One line of all of them, a space apart: each word's glyph runs are cut out of it and moved
    // to the word's own origin.
    QTextLayout layout(m_prepared.join(u' '), m_font);
    LayOutLine(layout);
    const QTextLine line = layout.lineAt(0);
    int start = 0;
    for (const QString& text : std::as_const(m_prepared)) {
        const qreal left = line.cursorToX(start);
        auto word = std::make_shared<Word>();
        word->text = text;
        word->advance = line.cursorToX(start + int(text.size())) - left;
        for (QGlyphRun run : layout.glyphRuns(start, int(text.size()))) {
            const QRectF ink = run.boundingRect().translated(-left, 0);
            QList<QPointF> positions = run.positions();
            for (QPointF& position : positions) position.rx() -= left;
            run.setPositions(positions);
            run.setBoundingRect(ink);
            word->ink |= ink;
            word->runs.append(run);
        }
        m_words.insert(text, word);
        start += int(text.size()) + 1;
    }
}

std::shared_ptr<const WordGlyphCache::Word> WordGlyphCache::WordOf(QStringView text) {
    const QString key = text.toString();
    auto found = m_words.constFind(key);
    if (found == m_words.cend() && !m_preparedShaped) {
        ShapePrepared();
        found = m_words.constFind(key);
    }
    if (found != m_words.cend()) return *found;
    if (m_words.size() >= kMaxWords) m_words.clear();
    QTextLayout layout(key, m_font);
    LayOutLine(layout);
    auto word = std::make_shared<Word>();
    word->text = key;
    word->runs = layout.glyphRuns();
    word->advance = layout.lineAt(0).horizontalAdvance();
    for (const QGlyphRun& run : word->runs) word->ink |= run.boundingRect();
    m_words.insert(key, word);
    return word;
}

std::optional<WordGlyphCache::Placement> WordGlyphCache::Place(const QFont& font, const QRectF& rect,
                                                               const QString& text,
                                                               const Placement* previous) {
    if (!IsPlain(text)) return std::nullopt;
    if (UseFont(font)) previous = nullptr;
    Placement placement;
    // Lines stand on whole pixels, a leading apart, and no line starts below the rectangle: the
    // placement drawText gives them.
    qreal top = -m_leading;
    qsizetype start = 0;
    while (start <= text.size()) {
        qsizetype end = text.indexOf(u'\n', start);
        if (end < 0) end = text.size();
        const qsizetype lineEnd = end > start && text[end - 1] == u'\r' ? end - 1 : end;
        top = std::ceil(top + m_leading);
        qreal x = rect.left();
        for (qsizetype i = start; i < lineEnd;) {
            if (text[i] == u' ') {
                x += m_spaceAdvance;
                ++i;
                continue;
            }
            qsizetype wordEnd = i;
            while (wordEnd < lineEnd && text[wordEnd] != u' ') ++wordEnd;
            const QStringView slice = QStringView(text).sliced(i, wordEnd - i);
            const QPointF origin(x, rect.top() + top);
            i = wordEnd;
            // A report changes a byte or two: the other words stand where they stood.
            const size_t index = placement.size();
            if (previous != nullptr && index < previous->size() && (*previous)[index].origin == origin &&
                (*previous)[index].word->text == slice) {
                placement.push_back((*previous)[index]);
                x += placement.back().word->advance;
                continue;
            }
            std::shared_ptr<const Word> word = WordOf(slice);
            const QRectF cell(origin, QSizeF(word->advance, m_lineHeight));
            const QRect area = (cell | word->ink.translated(origin))
                                   .toAlignedRect()
                                   .adjusted(-kInkMargin, -kInkMargin, kInkMargin, kInkMargin);
            x += word->advance;
            placement.push_back({std::move(word), origin, area});
        }
        top += m_lineHeight;
        if (top >= rect.height()) break;
        start = end + 1;
    }
    return placement;
}

void WordGlyphCache::Draw(QPainter& painter, const Placement& placement, const QRegion& region) {
    for (const PlacedWord& placed : placement) {
        if (!region.intersects(placed.area)) continue;
        for (const QGlyphRun& run : placed.word->runs) painter.drawGlyphRun(placed.origin, run);
    }
}

QRegion WordGlyphCache::ChangedArea(const Placement& before, const Placement& after) {
    // Both run in reading order: a word kept in its place stands at the same index of both.
    QRegion changed;
    for (size_t i = 0; i < std::max(before.size(), after.size()); ++i) {
        const bool inBefore = i < before.size();
        const bool inAfter = i < after.size();
        if (inBefore && inAfter && SamePlace(before[i], after[i])) continue;
        if (inBefore) changed += before[i].area;
        if (inAfter) changed += after[i].area;
    }
    return changed;
}

}  // namespace kivrel::configurator::gui
