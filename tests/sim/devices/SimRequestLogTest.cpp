/*
 * Checks SimRequestLog's bounded history and its counters. Recording more than kKeep frames keeps
 * only the newest kKeep, in arrival order, while the total and per-page counts go on counting
 * every record. The wait calls block until a count is reached by another thread's records, or
 * return false at their time-out.
 */
#include <gtest/gtest.h>

#include <thread>

#include "sim/devices/SimRequestLog.h"

namespace kivrel::sim::devices {

using namespace std::chrono_literals;

namespace {

// Encodes n into three little-endian bytes so each recorded frame is distinct and carries its
// index; Frame(0x010203) is {0x03, 0x02, 0x01}.
std::vector<uint8_t> Frame(size_t n) {
    return {static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(n >> 16)};
}

}  // namespace

TEST(SimRequestLog, KeepsTheNewestRequestsInArrivalOrder) {
    SimRequestLog log;
    const size_t total = SimRequestLog::kKeep + 3;
    // Pages alternate between 0x21 and 0x22 by the parity of n, so the two page counts must add up
    // to total.
    for (size_t n = 0; n < total; ++n) log.Record(Frame(n), 0, static_cast<uint8_t>(0x21 + n % 2));

    const auto kept = log.Requests();
    ASSERT_EQ(kept.size(), SimRequestLog::kKeep);
    // With kKeep + 3 records, frames 0 to 2 are dropped, so kept[i] is Frame(i + 3).
    EXPECT_EQ(kept.front(), Frame(3));
    EXPECT_EQ(kept.back(), Frame(total - 1));
    for (size_t i = 1; i < kept.size(); ++i) ASSERT_EQ(kept[i], Frame(i + 3));
    EXPECT_EQ(log.LastRequest(), Frame(total - 1));
    EXPECT_EQ(log.TotalCount(), total);
    EXPECT_EQ(log.PageCount(0x21) + log.PageCount(0x22), total);
}

TEST(SimRequestLog, WaitReturnsOnceTheCountIsReachedOrTimesOut) {
    SimRequestLog log;
    // Nothing is recorded yet, so this wait must run out and return false.
    EXPECT_FALSE(log.WaitForPageCount(0x11, 1, 20ms));
    std::thread runner([&] {
        for (size_t n = 0; n < 3; ++n) {
            std::this_thread::sleep_for(5ms);
            log.Record(Frame(n), 0, 0x11);
        }
    });
    EXPECT_TRUE(log.WaitForPageCount(0x11, 3, 5s));
    EXPECT_TRUE(log.WaitForTotalCount(3, 5s));
    runner.join();
    // Only three records were made, so a fourth never arrives.
    EXPECT_FALSE(log.WaitForTotalCount(4, 20ms));
}

}  // namespace kivrel::sim::devices
