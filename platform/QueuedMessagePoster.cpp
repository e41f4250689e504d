/*
 * Posters append under the mutex and wake one waiter after releasing it; WaitMessage removes the
 * front message once one is queued.
 */
#include "platform/QueuedMessagePoster.h"

#include <utility>

void QueuedMessagePoster::PostMessage(uint32_t message, std::vector<uint8_t> block) {
    {
        std::lock_guard lock(m_mutex);
        m_messages.push_back({message, std::move(block)});
    }
    m_posted.notify_one();
}

std::optional<QueuedMessagePoster::Message> QueuedMessagePoster::WaitMessage(
    std::chrono::milliseconds timeout) {
    std::unique_lock lock(m_mutex);
    // False here means time ran out with the queue still empty.
    if (!m_posted.wait_for(lock, timeout, [this] { return !m_messages.empty(); })) return std::nullopt;
    Message taken = std::move(m_messages.front());
    m_messages.pop_front();
    return taken;
}
