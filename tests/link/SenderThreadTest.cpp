#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "link/SenderThread.h"
#include "tests/support/TestOwnerWindow.h"
#include "tests/support/WaitUntil.h"

namespace kivrel::link {

using namespace kivrel::tests::support;

using namespace std::chrono_literals;

namespace {

using Clock = std::chrono::steady_clock;

TEST(SenderThreadTest, TicksArriveUntilStopped) {
    SenderThread sender;
    std::atomic<int> ticks{0};
    ASSERT_TRUE(sender.Start(20ms, [&] { ++ticks; }));
    EXPECT_TRUE(WaitUntil([&] { return ticks.load() >= 5; }));
    EXPECT_TRUE(sender.Running());
    sender.Stop(nullptr);
    EXPECT_FALSE(sender.Running());
    const int stopped = ticks.load();
    std::this_thread::sleep_for(60ms);
    EXPECT_EQ(ticks.load(), stopped);
}

TEST(SenderThreadTest, RejectsBadStarts) {
    SenderThread sender;
    EXPECT_FALSE(sender.Start(0ms, [] {}));
    EXPECT_FALSE(sender.Start(20ms, nullptr));
    ASSERT_TRUE(sender.Start(20ms, [] {}));
    EXPECT_FALSE(sender.Start(20ms, [] {}));  // already running
    sender.Stop(nullptr);
    EXPECT_TRUE(sender.Start(20ms, [] {}));  // a stopped sender starts again
}

TEST(SenderThreadTest, TicksDuringASlowTickMergeIntoOne) {
    SenderThread sender;
    std::mutex mutex;
    std::vector<Clock::time_point> starts;
    Clock::time_point slowTickEnd;
    ASSERT_TRUE(sender.Start(10ms, [&] {
        std::lock_guard lock(mutex);
        starts.push_back(Clock::now());
        if (starts.size() == 1) {
            std::this_thread::sleep_for(200ms);  // about 20 periods fall into this tick
            slowTickEnd = Clock::now();
        }
    }));
    ASSERT_TRUE(WaitUntil([&] {
        std::lock_guard lock(mutex);
        return starts.size() >= 6;
    }));
    sender.Stop(nullptr);
    // Catching up would fire the missed ticks back to back; merged, one follows at once and the
    // next waits for the timer (a grid point may fall right after the slow tick: allow two).
    int burst = 0;
    for (size_t i = 1; i < starts.size(); ++i) burst += starts[i] - slowTickEnd < 2ms ? 1 : 0;
    EXPECT_GE(burst, 1);
    EXPECT_LE(burst, 2);
}

TEST(SenderThreadTest, TicksDuringASlowTickAreSkippedWhenAsked) {
    SenderThread sender;
    sender.SkipLateTicks();
    std::mutex mutex;
    std::vector<Clock::time_point> starts;
    const Clock::time_point started = Clock::now();  // the grid starts at the Start call, not before
    ASSERT_TRUE(sender.Start(100ms, [&] {
        std::lock_guard lock(mutex);
        starts.push_back(Clock::now());
        if (starts.size() == 1) std::this_thread::sleep_for(250ms);  // grid points 1 and 2 fall into it
    }));
    ASSERT_TRUE(WaitUntil([&] {
        std::lock_guard lock(mutex);
        return starts.size() >= 2;
    }));
    sender.Stop(nullptr);
    // Merged, the second tick would follow the slow one at once, 250 ms after the first; skipped,
    // it waits for grid point 3 (or a later one, should the slow tick overrun that too). The grid
    // is the timer's: the first tick itself may start late on a busy machine.
    EXPECT_GE(starts[1] - started, 300ms);
}

TEST(SenderThreadTest, KillTimerStopsTicksButNotTheThread) {
    SenderThread sender;
    std::atomic<int> ticks{0};
    ASSERT_TRUE(sender.Start(10ms, [&] { ++ticks; }));
    ASSERT_TRUE(WaitUntil([&] { return ticks.load() >= 2; }));
    sender.KillTimer();
    std::this_thread::sleep_for(20ms);  // a tick already under way may still finish
    const int killed = ticks.load();
    std::this_thread::sleep_for(80ms);
    EXPECT_EQ(ticks.load(), killed);
    EXPECT_TRUE(sender.Running());
    sender.Stop(nullptr);
    EXPECT_FALSE(sender.Running());
}

TEST(SenderThreadTest, AStoppedTimerSleepsUntilRestarted) {
    SenderThread sender;
    std::atomic<int> ticks{0};
    ASSERT_TRUE(sender.Start(
        10ms, [&] { ++ticks; }, /*timerStopped=*/true));
    EXPECT_TRUE(WaitUntil([&] { return sender.Running(); }));
    EXPECT_FALSE(sender.TimerRunning());  // no expiration is due, so the thread cannot wake
    sender.RestartTimer();
    EXPECT_TRUE(sender.TimerRunning());
    EXPECT_TRUE(WaitUntil([&] { return ticks.load() >= 2; }));
    sender.KillTimer();
    EXPECT_FALSE(sender.TimerRunning());
    sender.Stop(nullptr);
    EXPECT_FALSE(sender.Running());
}

TEST(SenderThreadTest, ExitWinsOverAPendingTickAndStopKeepsTheWindowResponsive) {
    TestOwnerWindow window;  // made on this thread, which is therefore the window thread
    SenderThread sender;
    std::atomic<int> ticks{0};
    std::promise<void> dispatched;
    std::shared_future<void> dispatchedFuture = dispatched.get_future().share();
    std::atomic<bool> releasedByDispatch{false};
    ASSERT_TRUE(sender.Start(5ms, [&] {
        if (++ticks == 1) releasedByDispatch = dispatchedFuture.wait_for(5s) == std::future_status::ready;
    }));
    ASSERT_TRUE(WaitUntil([&] { return ticks.load() == 1; }));
    std::this_thread::sleep_for(30ms);  // the timer is ready again while the first tick still runs
    // The first dispatch happens after the exit event is set: from then on both are ready.
    window.onDispatch = [&, once = std::make_shared<std::once_flag>()] {
        std::call_once(*once, [&] { dispatched.set_value(); });
    };
    sender.Stop(&window);
    EXPECT_TRUE(releasedByDispatch);
    EXPECT_EQ(ticks.load(), 1);
    EXPECT_FALSE(sender.Running());
}

}  // namespace

}  // namespace kivrel::link
