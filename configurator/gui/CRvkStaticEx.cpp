#include "configurator/gui/CRvkStaticEx.h"

#include <QApplication>
#include <QPainter>
#include <QThread>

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
    if (QThread::currentThread() == thread()) {
        update();
    } else {
        QMetaObject::invokeMethod(this, qOverload<>(&QWidget::update), Qt::QueuedConnection);
    }
}

QString CRvkStaticEx::Text() const {
    const std::lock_guard lock(m_csText);
    return m_strText;
}

void CRvkStaticEx::paintEvent(QPaintEvent*) {
    // The window's backing store is the off-screen buffer: every pixel is drawn there first and
    // reaches the screen in one flush, so the label never flickers without a buffer of its own.
    const QRect client = rect();
    QPainter painter(this);
    // The 1-pixel black frame is what the background fill leaves of a black rectangle: plain fills,
    // the pixels of a pen-outlined rectangle at a fraction of its cost.
    painter.fillRect(client, Qt::black);
    painter.fillRect(client.adjusted(1, 1, -1, -1), m_brBack);
    painter.setPen(Qt::black);
    painter.setFont(parentWidget() != nullptr ? parentWidget()->font() : font());
    const QRect textArea = client.translated(kTextIndent, 0);
    QString text = Text();
    if (m_words.Draw(painter, textArea, text)) return;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    painter.drawText(textArea, Qt::AlignLeft | Qt::AlignTop | Qt::TextShowMnemonic, text);
}

}  // namespace kivrel::configurator::gui
