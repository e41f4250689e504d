#include "platform/qt/QtFramePoster.h"

#include <utility>

QtFramePoster::QtFramePoster(QObject* receiver, Deliver deliver)
    : m_receiver(receiver), m_deliver(std::move(deliver)) {}

void QtFramePoster::PostFrame(std::vector<uint8_t> frame) {
    // The poster lives as long as the receiver, so the queued call may use it.
    QMetaObject::invokeMethod(
        m_receiver, [this, frame = std::move(frame)]() mutable { m_deliver(std::move(frame)); },
        Qt::QueuedConnection);
}
