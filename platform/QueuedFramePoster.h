#pragma once
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/FramePoster.h"

// A plain thread-safe queue of received frames for tests and headless tools: the reader thread
// posts, the thread that plays the window takes the frames in posting order.
class QueuedFramePoster : public IFramePoster {
public:
    /// Reader thread (any thread).
    void PostFrame(std::vector<uint8_t> frame) override;

    /// Consumer thread: the oldest frame, waiting at most timeout for one; nothing on time-out.
    std::optional<std::vector<uint8_t>> WaitFrame(std::chrono::milliseconds timeout);

    /// Consumer thread: the oldest frame if one is queued, without waiting.
    std::optional<std::vector<uint8_t>> TryTakeFrame();

private:
    std::optional<std::vector<uint8_t>> TakeLocked();

    std::mutex m_mutex;
    std::condition_variable m_posted;
    std::deque<std::vector<uint8_t>> m_frames;
};
