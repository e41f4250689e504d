#pragma once
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/MessagePoster.h"

// A plain thread-safe queue of posted messages for tests and headless tools: workers post, the
// thread that plays the window takes the messages in posting order.
class QueuedMessagePoster : public IMessagePoster {
public:
    struct Message {
        uint32_t message = 0;
        std::vector<uint8_t> block;
    };

    /// Any thread.
    void PostMessage(uint32_t message, std::vector<uint8_t> block) override;

    /// Consumer thread: the oldest message, waiting at most timeout for one; nothing on time-out.
    std::optional<Message> WaitMessage(std::chrono::milliseconds timeout);

private:
    std::mutex m_mutex;
    std::condition_variable m_posted;
    std::deque<Message> m_messages;
};
