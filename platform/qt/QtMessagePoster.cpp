#include "platform/qt/QtMessagePoster.h"

#include <utility>

namespace kivrel::platform::qt {

QtMessagePoster::QtMessagePoster(QObject* receiver, Deliver deliver)
    : m_receiver(receiver), m_deliver(std::move(deliver)) {}

void QtMessagePoster::PostMessage(uint32_t message, std::vector<uint8_t> block) {
    // The poster lives as long as the receiver, so the queued call may use it.
    QMetaObject::invokeMethod(
        m_receiver,
        [this, message, block = std::move(block)]() mutable { m_deliver(message, std::move(block)); },
        Qt::QueuedConnection);
}

}  // namespace kivrel::platform::qt
