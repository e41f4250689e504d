#pragma once
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/MessagePoster.h"

// The window's message queue for tests: keeps what workers post until the test takes it.
class RecordingMessagePoster : public IMessagePoster {
public:
    struct Message {
        uint32_t message = 0;
        std::vector<uint8_t> block;
    };

    void PostMessage(uint32_t message, std::vector<uint8_t> block) override;

    /// The oldest message not yet taken, waiting up to timeout for one; nothing when none came.
    std::optional<Message> Take(std::chrono::milliseconds timeout = std::chrono::seconds(5));

private:
    std::mutex m_mutex;
    std::condition_variable m_posted;
    std::vector<Message> m_messages;
    size_t m_taken = 0;
};
