#include "configurator/gui/CRvkStaticEx.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>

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
    // update() belongs to the window thread: queue it there from whichever thread we are on.
    QMetaObject::invokeMethod(this, qOverload<>(&QWidget::update), Qt::QueuedConnection);
}

QString CRvkStaticEx::Text() const {
    const std::lock_guard lock(m_csText);
    return m_strText;
}

void CRvkStaticEx::paintEvent(QPaintEvent*) {
    const QRect client = rect();
    QPixmap buffer(client.size() * devicePixelRatioF());
    buffer.setDevicePixelRatio(devicePixelRatioF());
    {
        QPainter memory(&buffer);
        memory.setPen(QPen(Qt::black, 1));
        memory.setBrush(m_brBack);
        memory.drawRect(client.adjusted(0, 0, -1, -1));  // a 1-pixel pen adds the last row and column
        memory.setFont(parentWidget() != nullptr ? parentWidget()->font() : font());
        QString text = Text();
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        memory.drawText(client.translated(kTextIndent, 0),
                        Qt::AlignLeft | Qt::AlignTop | Qt::TextShowMnemonic, text);
    }
    QPainter(this).drawPixmap(0, 0, buffer);
}

}  // namespace kivrel::configurator::gui
