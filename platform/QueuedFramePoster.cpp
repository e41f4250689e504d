/*
 * A mutex-guarded deque of frames: PostFrame appends and wakes one waiter, while WaitFrame and
 * TryTakeFrame remove the front through TakeLocked, which needs the mutex held.
 */
#include "platform/QueuedFramePoster.h"

#include <utility>

void QueuedFramePoster::PostFrame(std::vector<uint8_t> frame) {
    {
        std::lock_guard lock(m_mutex);
        m_frames.push_back(std::move(frame));
    }
    m_posted.notify_one();
}

std::optional<std::vector<uint8_t>> QueuedFramePoster::WaitFrame(std::chrono::milliseconds timeout) {
    std::unique_lock lock(m_mutex);
    // The wait's result is not needed, because TakeLocked gives nothing when time ran out on an
    // empty queue.
    m_posted.wait_for(lock, timeout, [this] { return !m_frames.empty(); });
    return TakeLocked();
}

std::optional<std::vector<uint8_t>> QueuedFramePoster::TryTakeFrame() {
    std::lock_guard lock(m_mutex);
    return TakeLocked();
}

std::optional<std::vector<uint8_t>> QueuedFramePoster::TakeLocked() {
    if (m_frames.empty()) return std::nullopt;
    std::vector<uint8_t> frame = std::move(m_frames.front());
    m_frames.pop_front();
    return frame;
}
