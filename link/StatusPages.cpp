/*
 * Keeps, for each page, the newest payload the reader stored and the copy the window last took,
 * both under one mutex. Store posts at most one status message until Take clears the told flag,
 * and Forget empties both sides.
 */
#include "link/StatusPages.h"

#include <algorithm>

#include "platform/window/WindowMessages.h"

namespace kivrel::link {

StatusPages::StatusPages(size_t pageCount, platform::window::IMessagePoster& window)
    : m_window(window), m_newest(pageCount), m_taken(pageCount) {}

void StatusPages::Store(size_t index, std::span<const uint8_t> payload, bool tell) {
    {
        std::lock_guard lock(m_mutex);
        // An index past the page count given to the constructor is dropped without a word.
        if (index >= m_newest.size()) return;
        m_newest[index].assign(payload.begin(), payload.end());
        // Compares all pages, not just this one, so a store that returns this page to what was
        // taken still tells while another page differs.
        if (!tell || m_told || m_newest == m_taken) return;
        m_told = true;
    }
    // Posted without the lock: the window may be taking the pages at this moment.
    m_window.PostMessage(platform::window::WM_LINK_STATUS, {});
}

std::vector<std::optional<StatusPages::Page>> StatusPages::Take() {
    std::lock_guard lock(m_mutex);
    m_told = false;
    std::vector<std::optional<Page>> changed(m_newest.size());
    for (size_t i = 0; i < m_newest.size(); ++i) {
        // An empty newest page was never stored since construction or Forget, so it is not handed
        // out.
        if (m_newest[i].empty() || m_newest[i] == m_taken[i]) continue;
        m_taken[i] = m_newest[i];
        changed[i] = m_newest[i];
    }
    return changed;
}

void StatusPages::Forget() {
    std::lock_guard lock(m_mutex);
    std::fill(m_newest.begin(), m_newest.end(), Page{});
    std::fill(m_taken.begin(), m_taken.end(), Page{});
    m_told = false;
}

}  // namespace kivrel::link
