#pragma once
#include <array>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

namespace kivrel::sim::devices {

// What a simulated device has received, so tests can check the bytes on the wire. Every
// accessor is thread-safe; the device's runner thread records.
class SimRequestLog {
public:
    /// Runner thread: one request that passed its CRC check.
    void Record(const std::vector<uint8_t>& frame, uint8_t command, uint8_t page);
    /// Runner thread: one request cut from the stream that failed its CRC check.
    void RecordBadCrc();

    /// Any thread.
    size_t TotalCount() const;
    size_t PageCount(uint8_t page) const;
    size_t CommandCount(uint8_t command) const;
    size_t BadCrcCount() const;
    std::optional<std::vector<uint8_t>> LastRequest() const;
    std::optional<std::vector<uint8_t>> LastRequestOfPage(uint8_t page) const;
    /// Any thread: every good request in arrival order (at most the last kKeep).
    std::vector<std::vector<uint8_t>> Requests() const;

    /// Any thread: waits until at least count good requests of page have arrived. False on time-out.
    bool WaitForPageCount(uint8_t page, size_t count, std::chrono::milliseconds timeout) const;
    /// Any thread: waits until at least count good requests in all have arrived. False on time-out.
    bool WaitForTotalCount(size_t count, std::chrono::milliseconds timeout) const;

    // Bounded so that a simulator left running for hours does not grow without end.
    static constexpr size_t kKeep = 4096;

private:
    bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout) const;

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_recorded;
    size_t m_total = 0;
    size_t m_badCrc = 0;
    std::array<size_t, 256> m_pageCounts{};
    std::array<size_t, 256> m_commandCounts{};
    std::array<std::vector<uint8_t>, 256> m_lastOfPage{};
    std::vector<std::vector<uint8_t>> m_requests;  // ring of kKeep, oldest at m_next once full
    size_t m_next = 0;
};

}  // namespace kivrel::sim::devices
