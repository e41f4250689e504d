// The window's poster against floods from worker threads: one wake-up of the window for all that
// is queued, a bounded queue, and only the newest live report, at most once per interval.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <chrono>
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

#include "platform/qt/QtMessagePoster.h"

namespace kivrel::platform::qt {

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr uint32_t kFrame = 1025;
constexpr uint32_t kReport = 1026;
constexpr uint32_t kNotice = 0x0219;

struct Delivered {
    uint32_t message;
    std::vector<uint8_t> block;
    Clock::time_point at;
};

// The window: counts the queued calls that reach it, records what the poster delivers.
class Receiver : public QObject {
public:
    Receiver()
        : poster(this, [this](uint32_t message, std::vector<uint8_t> block) {
              delivered.push_back({message, std::move(block), Clock::now()});
          }) {}

    int wakeUps = 0;
    std::vector<Delivered> delivered;
    QtMessagePoster poster;

protected:
    bool event(QEvent* event) override {
        wakeUps += event->type() == QEvent::MetaCall ? 1 : 0;
        return QObject::event(event);
    }
};

std::vector<uint8_t> Block(int n) { return {static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8)}; }

void PostFromWorker(QtMessagePoster& poster, uint32_t message, int from, int to) {
    std::thread worker([&] {
        for (int n = from; n < to; ++n) poster.PostMessage(message, Block(n));
    });
    worker.join();
}

bool ProcessUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = 5s) {
    const auto deadline = Clock::now() + timeout;
    while (!done()) {
        if (Clock::now() > deadline) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

TEST(QtMessagePosterTest, BlocksQueuedWhileTheWindowIsBusyArriveInOrderOnOneWakeUp) {
    Receiver window;
    PostFromWorker(window.poster, kFrame, 0, 200);
    QCoreApplication::sendPostedEvents(&window, 0);  // what a wait loop's dispatch does
    ASSERT_EQ(window.delivered.size(), 200u);
    for (int n = 0; n < 200; ++n) EXPECT_EQ(window.delivered[static_cast<size_t>(n)].block, Block(n));
    EXPECT_EQ(window.wakeUps, 1);
    EXPECT_EQ(window.poster.QueuedCount(), 0u);
}

TEST(QtMessagePosterTest, AFloodDropsItsOwnOldestBlocksAndKeepsTheOthers) {
    Receiver window;
    const int extra = 100;
    window.poster.PostMessage(kNotice, Block(7));
    PostFromWorker(window.poster, kFrame, 0, static_cast<int>(QtMessagePoster::kMaxQueued) + extra);
    EXPECT_EQ(window.poster.QueuedCount(), QtMessagePoster::kMaxQueued);
    QCoreApplication::sendPostedEvents(&window, 0);
    ASSERT_EQ(window.delivered.size(), QtMessagePoster::kMaxQueued);
    EXPECT_EQ(window.delivered.front().message, kNotice);
    // The oldest frames went; the newest are all there, in order.
    EXPECT_EQ(window.delivered[1].block, Block(extra + 1));
    EXPECT_EQ(window.delivered.back().block,
              Block(static_cast<int>(QtMessagePoster::kMaxQueued) + extra - 1));
}

TEST(QtMessagePosterTest, ANewestOnlyMessageShowsTheNewestAtMostOncePerInterval) {
    Receiver window;
    constexpr auto kInterval = 60ms;
    window.poster.KeepNewestOnly(kReport, kInterval);

    PostFromWorker(window.poster, kReport, 0, 500);
    EXPECT_EQ(window.poster.QueuedCount(), 1u);
    ASSERT_TRUE(ProcessUntil([&] { return window.delivered.size() == 1; }));
    EXPECT_EQ(window.delivered[0].block, Block(499));

    // Reports during the interval wait for its end and do not wake the window one by one.
    const int wakeUps = window.wakeUps;
    PostFromWorker(window.poster, kReport, 500, 1000);
    ASSERT_TRUE(ProcessUntil([&] { return window.delivered.size() == 2; }));
    EXPECT_EQ(window.delivered[1].block, Block(999));
    EXPECT_EQ(window.wakeUps, wakeUps);
    EXPECT_GE(window.delivered[1].at - window.delivered[0].at, kInterval - 1ms);
}

TEST(QtMessagePosterTest, AWaitingNewestBlockStaysAheadOfWhatIsPostedAfterIt) {
    Receiver window;
    window.poster.KeepNewestOnly(kReport, 10s);  // its end never comes within the test
    window.poster.PostMessage(kReport, Block(1));
    ASSERT_TRUE(ProcessUntil([&] { return window.delivered.size() == 1; }));

    window.poster.PostMessage(kReport, Block(2));
    window.poster.PostMessage(kReport, Block(3));
    window.poster.PostMessage(kNotice, Block(4));
    ASSERT_TRUE(ProcessUntil([&] { return window.delivered.size() == 3; }));
    EXPECT_EQ(window.delivered[1].message, kReport);
    EXPECT_EQ(window.delivered[1].block, Block(3));
    EXPECT_EQ(window.delivered[2].message, kNotice);
}

}  // namespace

}  // namespace kivrel::platform::qt
