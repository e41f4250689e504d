/*
 * Checks the queued message poster as a hand-over between threads: a worker posts while the test
 * thread waits for each message, which must arrive whole and in posting order; an empty queue
 * yields nothing to a take or a short wait.
 */
#include <gtest/gtest.h>

#include <thread>

#include "platform/window/QueuedMessagePoster.h"

namespace kivrel::platform::window {

namespace {

TEST(QueuedMessagePoster, HandsMessagesOverInOrderAcrossThreads) {
    QueuedMessagePoster poster;
    std::thread worker([&] {
        // i % 2 alternates the id between 1025 and 1026, so out-of-order delivery shows.
        for (uint8_t i = 0; i < 100; ++i) poster.PostMessage(1025u + i % 2, {i, static_cast<uint8_t>(i + 1)});
    });
    for (uint8_t i = 0; i < 100; ++i) {
        auto posted = poster.WaitMessage(std::chrono::seconds(10));
        ASSERT_TRUE(posted.has_value());
        EXPECT_EQ(*posted, (PostedMessage{1025u + i % 2, {i, static_cast<uint8_t>(i + 1)}}));
    }
    worker.join();
    EXPECT_FALSE(poster.TryTakeMessage().has_value());
}

TEST(QueuedMessagePoster, EmptyQueueGivesNothing) {
    QueuedMessagePoster poster;
    EXPECT_FALSE(poster.TryTakeMessage().has_value());
    EXPECT_FALSE(poster.WaitMessage(std::chrono::milliseconds(1)).has_value());
    poster.PostMessage(1124, {7});
    EXPECT_EQ(poster.TryTakeMessage(), (PostedMessage{1124, {7}}));
}

}  // namespace

}  // namespace kivrel::platform::window
