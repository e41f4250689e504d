#pragma once
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/window/MessagePoster.h"

namespace kivrel::platform::window {

struct PostedMessage {
    uint32_t message = 0;
    std::vector<uint8_t> block;
    bool operator==(const PostedMessage&) const = default;
};

// A plain thread-safe queue of posted messages for tests and headless tools: workers post, the
// thread that plays the window takes the messages in posting order.
class QueuedMessagePoster : public IMessagePoster {
public:
    /// Any thread.
    void PostMessage(uint32_t message, std::vector<uint8_t> block) override;

    /// Consumer thread: the oldest message, waiting at most timeout for one; nothing on time-out.
    std::optional<PostedMessage> WaitMessage(std::chrono::milliseconds timeout);
    /// Consumer thread: the oldest message if one is queued, without waiting.
    std::optional<PostedMessage> TryTakeMessage();

private:
    std::optional<PostedMessage> TakeLocked();

    std::mutex m_mutex;
    std::condition_variable m_posted;
    std::deque<PostedMessage> m_messages;
};

}  // namespace kivrel::platform::window
