#include "platform/qt/ValueBox.h"

#include <QFontInfo>
#include <QGlyphRun>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <algorithm>
#include <cmath>

namespace kivrel::platform::qt {

namespace {

bool IsPrintableAscii(const QString& text) {
    return std::all_of(text.begin(), text.end(),
                       [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7F; });
}

}  // namespace

ValueBox::ValueBox(const QString& text, QWidget* parent) : QFrame(parent), m_text(text) {
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(1);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ValueBox::SetText(const QString& text) {
    if (text == m_text) {
        return;
    }
    const QRect changed = ChangedColumns(m_text, text);
    m_text = text;
    update(changed);
}

QRect ValueBox::ChangedColumns(const QString& before, const QString& after) {
    // A new text repaints the inside only; the frame drawn before is still in place.
    const QRect inside = contentsRect();
    MeasureFont();
    if (m_charAdvance <= 0 || !IsPrintableAscii(before) || !IsPrintableAscii(after)) {
        return inside;
    }
    // Set in fixed pitch, the columns from the first character that differs to the end of the
    // longer text are all that change. A glyph may reach a pixel past its cell.
    qsizetype same = 0;
    while (same < before.size() && same < after.size() && before[same] == after[same]) {
        ++same;
    }
    const qsizetype cells = std::max(before.size(), after.size());
    const qreal textLeft = inside.left() + m_indent;
    const int left = static_cast<int>(std::floor(textLeft + same * m_charAdvance)) - 1;
    const int right = static_cast<int>(std::ceil(textLeft + cells * m_charAdvance)) + 1;
    return QRect(QPoint(left, inside.top()), QPoint(right, inside.bottom())) & inside;
}

void ValueBox::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) {
        m_fontMeasured = false;
    }
    QFrame::changeEvent(event);
}

void ValueBox::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    // What a transparent label would have let through: the background of the widget behind.
    const QWidget* behind = parentWidget() != nullptr ? parentWidget() : this;
    painter.fillRect(event->rect(), behind->palette().brush(behind->backgroundRole()));
    const QRect inside = contentsRect();
    if (!inside.contains(event->rect())) {
        drawFrame(&painter);
    }
    if (m_text.isEmpty()) {
        return;
    }
    MeasureFont();
    const QRect textRect = inside.adjusted(m_indent, 0, 0, 0);
    if (!DrawAsFixedPitchLine(painter, textRect)) {
        style()->drawItemText(
            &painter, textRect,
            Qt::AlignLeft | Qt::AlignVCenter | Qt::TextExpandTabs | Qt::TextForceLeftToRight, palette(),
            isEnabled(), m_text, foregroundRole());
    }
}

void ValueBox::MeasureFont() {
    if (m_fontMeasured) {
        return;
    }
    m_fontMeasured = true;
    // A framed label starts its text half an 'x' in from the frame.
    m_indent = fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2;
    m_face = QFontInfo(font()).fixedPitch() ? QRawFont::fromFont(font()) : QRawFont();
    // Whether the face keeps its promise: every printable ASCII character has a glyph, each as
    // wide as the others.
    m_charAdvance = 0;
    if (m_face.isValid()) {
        QString ascii;
        for (char16_t c = 0x20; c < 0x7F; ++c) ascii += QChar(c);
        const QList<quint32> glyphs = m_face.glyphIndexesForString(ascii);
        if (glyphs.size() == ascii.size() && !glyphs.contains(0)) {
            const QList<QPointF> advances = m_face.advancesForGlyphIndexes(glyphs);
            if (std::all_of(advances.begin(), advances.end(),
                            [&](const QPointF& advance) { return advance == advances.front(); })) {
                m_charAdvance = advances.front().x();
            }
        }
    }
}

bool ValueBox::DrawAsFixedPitchLine(QPainter& painter, const QRect& rect) {
    // Without kerning or ligatures, as a fixed-pitch face sets ASCII, shaping gives each glyph its
    // own advance; other text may need contextual forms, marks or a fallback face.
    if (!m_face.isValid() || !IsPrintableAscii(m_text)) {
        return false;
    }
    const QList<quint32> glyphs = m_face.glyphIndexesForString(m_text);
    if (glyphs.size() != m_text.size() || glyphs.contains(0)) {
        return false;
    }
    const QList<QPointF> advances = m_face.advancesForGlyphIndexes(glyphs);
    // One line centred on its height (ascent plus descent), at the left of rect, as the style
    // places a single line.
    const qreal lineHeight = m_face.ascent() + m_face.descent();
    const qreal top = rect.top() + (rect.height() - lineHeight) / 2;
    QList<QPointF> positions;
    positions.reserve(glyphs.size());
    QPointF pen(rect.left(), top + m_face.ascent());
    for (const QPointF& advance : advances) {
        positions.append(pen);
        pen += advance;
    }
    QGlyphRun run;
    run.setRawFont(m_face);
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);
    painter.save();
    // Cut at the text rectangle, as the style does, when the line does not fit into it.
    if (!QRectF(rect).contains(QRectF(rect.left(), top, pen.x() - rect.left(), lineHeight))) {
        painter.setClipRect(rect, Qt::IntersectClip);
    }
    painter.setPen(palette().color(foregroundRole()));
    painter.drawGlyphRun(QPointF(), run);
    painter.restore();
    return true;
}

}  // namespace kivrel::platform::qt
