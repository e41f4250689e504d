#include "configurator/gui/CRvkStaticEx.h"

#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QThread>
#include <utility>

namespace kivrel::configurator::gui {

namespace {
constexpr int kTextIndent = 4;
}

CRvkStaticEx::CRvkStaticEx(QWidget* parent)
    : QWidget(parent), m_brBack(QApplication::palette().color(QPalette::Active, QPalette::Button)) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CRvkStaticEx::SetText(const QString& text) {
    {
        const std::lock_guard lock(m_csText);
        // The same report again (a gamepad at rest) shows nothing new: no repaint, no flush.
        if (text == m_strText) return;
        m_strText = text;
    }
    // update() belongs to the window thread: queue it there from any other thread.
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(this, qOverload<>(&QWidget::update), Qt::QueuedConnection);
        return;
    }
    // Only the words that changed are painted and flushed to the display, when both texts are
    // plain; otherwise the whole label.
    const std::optional<WordGlyphCache::Placement> before = std::exchange(m_placement, std::nullopt);
    PlaceText(text, before ? &*before : nullptr);
    if (before && m_placement) {
        update(WordGlyphCache::ChangedArea(*before, *m_placement));
    } else {
        update();
    }
}

QString CRvkStaticEx::Text() const {
    const std::lock_guard lock(m_csText);
    return m_strText;
}

QFont CRvkStaticEx::TextFont() const { return parentWidget() != nullptr ? parentWidget()->font() : font(); }

QRect CRvkStaticEx::TextArea() const { return rect().translated(kTextIndent, 0); }

void CRvkStaticEx::PlaceText(const QString& text, const WordGlyphCache::Placement* previous) {
    const QFont font = TextFont();
    const QRect area = TextArea();
    if (m_placement && text == m_placedText && font == m_placedFont && area == m_placedArea) return;
    m_placement = m_words.Place(font, area, text, previous);
    m_placedText = text;
    m_placedFont = font;
    m_placedArea = area;
}

void CRvkStaticEx::paintEvent(QPaintEvent* event) {
    // The window's backing store is the off-screen buffer: every pixel is drawn there first and
    // reaches the screen in one flush, so the label never flickers without a buffer of its own.
    const QRect client = rect();
    QPainter painter(this);
    // The 1-pixel black frame is what the background fill leaves of a black rectangle: plain fills,
    // the pixels of a pen-outlined rectangle at a fraction of its cost.
    painter.fillRect(client, Qt::black);
    painter.fillRect(client.adjusted(1, 1, -1, -1), m_brBack);
    painter.setPen(Qt::black);
    QString text = Text();
    PlaceText(text, m_placement ? &*m_placement : nullptr);
    if (m_placement) {
        WordGlyphCache::Draw(painter, *m_placement, event->region());
        return;
    }
    painter.setFont(TextFont());
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    painter.drawText(TextArea(), Qt::AlignLeft | Qt::AlignTop | Qt::TextShowMnemonic, text);
}

}  // namespace kivrel::configurator::gui
