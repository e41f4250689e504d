/*
 * Checks that frames posted to a QueuedFramePoster come out whole and in posting order, both when
 * posted from another thread and when the queue starts empty.
 */
#include <gtest/gtest.h>

#include <thread>

#include "platform/QueuedFramePoster.h"

namespace {

TEST(QueuedFramePoster, HandsFramesOverInOrderAcrossThreads) {
    QueuedFramePoster poster;
    std::thread reader([&] {
        // Each frame is {i, i+1}, so a lost, repeated or reordered frame fails the comparison
        // below.
        for (uint8_t i = 0; i < 100; ++i) poster.PostFrame({i, static_cast<uint8_t>(i + 1)});
    });
    for (uint8_t i = 0; i < 100; ++i) {
        auto frame = poster.WaitFrame(std::chrono::seconds(10));
        ASSERT_TRUE(frame.has_value());
        EXPECT_EQ(*frame, (std::vector<uint8_t>{i, static_cast<uint8_t>(i + 1)}));
    }
    reader.join();
    EXPECT_FALSE(poster.TryTakeFrame().has_value());
}

TEST(QueuedFramePoster, EmptyQueueGivesNothing) {
    QueuedFramePoster poster;
    EXPECT_FALSE(poster.TryTakeFrame().has_value());
    // On an empty queue a 1 ms wait gives no value.
    EXPECT_FALSE(poster.WaitFrame(std::chrono::milliseconds(1)).has_value());
    poster.PostFrame({7});
    EXPECT_EQ(poster.TryTakeFrame(), std::vector<uint8_t>{7});
}

}  // namespace
