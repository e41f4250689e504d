#pragma once
#include <QObject>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/window/MessagePoster.h"

namespace kivrel::platform::qt {

// Hands posted blocks from worker threads to the thread of receiver (the window): each travels
// inside a queued call and is delivered there, in order. Blocks still queued when the receiver is
// destroyed are freed with it.
class QtMessagePoster : public platform::window::IMessagePoster {
public:
    using Deliver = std::function<void(uint32_t message, std::vector<uint8_t> block)>;

    /// deliver runs on receiver's thread, once per posted block.
    QtMessagePoster(QObject* receiver, Deliver deliver);

    /// Any thread.
    void PostMessage(uint32_t message, std::vector<uint8_t> block) override;

private:
    QObject* m_receiver;
    Deliver m_deliver;
};

}  // namespace kivrel::platform::qt
