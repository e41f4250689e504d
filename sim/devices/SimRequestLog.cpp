/*
 * Every recorded request updates counters and a per-page last copy under one mutex, then wakes
 * waiters on m_recorded. Whole frames are kept in a ring of kKeep slots: m_next is the slot
 * written next, which once the ring is full is also the oldest. The wait functions check their
 * predicate under the same mutex, so they see each Record either not at all or in full.
 */
#include "sim/devices/SimRequestLog.h"

namespace kivrel::sim::devices {

void SimRequestLog::Record(const std::vector<uint8_t>& frame, uint8_t command, uint8_t page) {
    {
        std::lock_guard lock(m_mutex);
        ++m_total;
        ++m_pageCounts[page];
        ++m_commandCounts[command];
        m_lastOfPage[page] = frame;
        if (m_requests.size() < kKeep) {
            m_requests.push_back(frame);
        } else {
            m_requests[m_next] = frame;
        }
        m_next = (m_next + 1) % kKeep;
    }
    // Notified after the lock is released, so the woken waiters do not block on it straight away.
    m_recorded.notify_all();
}

void SimRequestLog::RecordBadCrc() {
    std::lock_guard lock(m_mutex);
    ++m_badCrc;
}

size_t SimRequestLog::TotalCount() const {
    std::lock_guard lock(m_mutex);
    return m_total;
}

size_t SimRequestLog::PageCount(uint8_t page) const {
    std::lock_guard lock(m_mutex);
    return m_pageCounts[page];
}

size_t SimRequestLog::CommandCount(uint8_t command) const {
    std::lock_guard lock(m_mutex);
    return m_commandCounts[command];
}

size_t SimRequestLog::BadCrcCount() const {
    std::lock_guard lock(m_mutex);
    return m_badCrc;
}

std::optional<std::vector<uint8_t>> SimRequestLog::LastRequest() const {
    std::lock_guard lock(m_mutex);
    if (m_requests.empty()) return std::nullopt;
    // Example: after 3 records m_next is 3 and this reads slot 2; after 4097 records m_next is 1
    // and it reads slot 0, the newest.
    return m_requests[(m_next + kKeep - 1) % kKeep];
}

std::optional<std::vector<uint8_t>> SimRequestLog::LastRequestOfPage(uint8_t page) const {
    std::lock_guard lock(m_mutex);
    // The page count tells a page never seen apart from one whose last-frame slot is merely empty.
    if (m_pageCounts[page] == 0) return std::nullopt;
    return m_lastOfPage[page];
}

std::vector<std::vector<uint8_t>> SimRequestLog::Requests() const {
    std::lock_guard lock(m_mutex);
    if (m_requests.size() < kKeep) return m_requests;
    // Full ring: the oldest run from m_next to the end, then the wrapped start up to m_next.
    std::vector<std::vector<uint8_t>> ordered(m_requests.begin() + static_cast<std::ptrdiff_t>(m_next),
                                              m_requests.end());
    ordered.insert(ordered.end(), m_requests.begin(),
                   m_requests.begin() + static_cast<std::ptrdiff_t>(m_next));
    return ordered;
}

bool SimRequestLog::WaitForPageCount(uint8_t page, size_t count, std::chrono::milliseconds timeout) const {
    return WaitFor([&] { return m_pageCounts[page] >= count; }, timeout);
}

bool SimRequestLog::WaitForTotalCount(size_t count, std::chrono::milliseconds timeout) const {
    return WaitFor([&] { return m_total >= count; }, timeout);
}

bool SimRequestLog::WaitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(m_mutex);
    return m_recorded.wait_for(lock, timeout, done);
}

}  // namespace kivrel::sim::devices
