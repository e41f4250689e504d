#include "configurator/gui/WordGlyphCache.h"

#include <QFontMetricsF>
#include <QTextLayout>
#include <QTextOption>
#include <cmath>

namespace kivrel::configurator::gui {

namespace {

// Texts change without end (a report's bytes); the words of all of them are few, but a label fed
// arbitrary texts must not keep every word it ever showed.
constexpr qsizetype kMaxWords = 1024;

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

}  // namespace

bool WordGlyphCache::IsPlain(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        const bool lineBreak = c == u'\n' || (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n');
        if (!lineBreak && (c < u' ' || c > u'~' || c == u'&')) return false;
    }
    return true;
}

void WordGlyphCache::UseFont(const QFont& font) {
    if (m_hasFont && font == m_font) return;
    m_font = font;
    m_hasFont = true;
    m_words.clear();
    QTextLayout space(QStringLiteral(" "), font);
    LayOutLine(space, QTextOption::IncludeTrailingSpaces);
    m_spaceAdvance = space.lineAt(0).horizontalAdvance();
    m_lineHeight = space.lineAt(0).height();
    m_leading = QFontMetricsF(font).leading();
}

const WordGlyphCache::Word& WordGlyphCache::WordOf(QStringView text) {
    const QString key = text.toString();
    const auto found = m_words.constFind(key);
    if (found != m_words.cend()) return *found;
    if (m_words.size() >= kMaxWords) m_words.clear();
    QTextLayout layout(key, m_font);
    LayOutLine(layout);
    return *m_words.insert(key, {layout.glyphRuns(), layout.lineAt(0).horizontalAdvance()});
}

bool WordGlyphCache::Draw(QPainter& painter, const QRectF& rect, const QString& text) {
    if (!IsPlain(text)) return false;
    UseFont(painter.font());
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
            const Word& word = WordOf(QStringView(text).sliced(i, wordEnd - i));
            for (const QGlyphRun& run : word.runs) painter.drawGlyphRun(QPointF(x, rect.top() + top), run);
            x += word.advance;
            i = wordEnd;
        }
        top += m_lineHeight;
        if (top >= rect.height()) break;
        start = end + 1;
    }
    return true;
}

}  // namespace kivrel::configurator::gui
