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
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(m_brBack);
    painter.drawRect(client.adjusted(0, 0, -1, -1));  // a 1-pixel pen adds the last row and column
    painter.setFont(parentWidget() != nullptr ? parentWidget()->font() : font());
    QString text = Text();
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    painter.drawText(client.translated(kTextIndent, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextShowMnemonic,
                     text);
}

}  // namespace kivrel::configurator::gui
