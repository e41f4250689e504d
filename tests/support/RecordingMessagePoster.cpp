/*
 * Posting appends under a mutex and wakes waiters; Take hands out messages in posting order by an
 * index, so all of them stay recorded.
 */
#include "tests/support/RecordingMessagePoster.h"

#include <utility>

void RecordingMessagePoster::PostMessage(uint32_t message, std::vector<uint8_t> block) {
    {
        std::lock_guard lock(m_mutex);
        m_messages.push_back({message, std::move(block)});
    }
    m_posted.notify_all();
}

std::optional<RecordingMessagePoster::Message> RecordingMessagePoster::Take(
    std::chrono::milliseconds timeout) {
    std::unique_lock lock(m_mutex);
    // Messages posted before Take began are returned at once.
    if (!m_posted.wait_for(lock, timeout, [this] { return m_taken < m_messages.size(); }))
        return std::nullopt;
    return m_messages[m_taken++];
}
