/*
 * PostMessage appends under the mutex and wakes one waiter; WaitMessage and TryTakeMessage take
 * from the front through TakeLocked, which needs the mutex held.
 */
#include "platform/window/QueuedMessagePoster.h"

#include <utility>

namespace kivrel::platform::window {

void QueuedMessagePoster::PostMessage(uint32_t message, std::vector<uint8_t> block) {
    {
        std::lock_guard lock(m_mutex);
        m_messages.push_back({message, std::move(block)});
    }
    // Notifying after unlocking lets the woken consumer take the mutex at once.
    m_posted.notify_one();
}

std::optional<PostedMessage> QueuedMessagePoster::WaitMessage(std::chrono::milliseconds timeout) {
    std::unique_lock lock(m_mutex);
    // On time-out the queue is still empty, so TakeLocked returns nothing.
    m_posted.wait_for(lock, timeout, [this] { return !m_messages.empty(); });
    return TakeLocked();
}

std::optional<PostedMessage> QueuedMessagePoster::TryTakeMessage() {
    std::lock_guard lock(m_mutex);
    return TakeLocked();
}

std::optional<PostedMessage> QueuedMessagePoster::TakeLocked() {
    if (m_messages.empty()) return std::nullopt;
    PostedMessage message = std::move(m_messages.front());
    m_messages.pop_front();
    return message;
}

}  // namespace kivrel::platform::window
