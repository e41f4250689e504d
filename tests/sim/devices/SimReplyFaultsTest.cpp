/*
 * Tests SimReplyFaults, which turns a device's reply frame into what is actually sent. Each fault
 * is switched on alone, at fraction 1.0 or as a flag, to see its exact effect: silence, a spoiled
 * CRC, a wrong page echo, and leading noise. A fraction of 0.3 is then checked over many replies.
 * Noisy output is also run through the link's FrameSync to show that the receiver still recovers
 * the original reply.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "link/FrameSync.h"
#include "platform/window/QueuedMessagePoster.h"
#include "platform/window/WindowMessages.h"
#include "sim/devices/SimReplyFaults.h"
#include "tests/support/TestFrames.h"

namespace kivrel::sim::devices {

using namespace kivrel::tests::support;

using namespace test_frames;

namespace {

// Replies whose payload bytes all differ, so that a moved or changed byte shows.
std::vector<uint8_t> SomeBaseReply(uint8_t page) {
    std::array<uint8_t, 48> payload;
    // The payload starts at frame byte 4, so each payload byte equals its own offset in the reply.
    for (size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<uint8_t>(4 + i);
    return SealedBaseReply(0x00, page, payload);
}

std::vector<uint8_t> SomeRoverReply(uint8_t page) {
    return SealedRoverReply(0x02, page, {1, 2, 3, 4, 5, 6, 7, 8, 9});
}

// Sets a single fraction through a pointer to member and leaves every other option at its default.
SimFaultOptions Only(double SimFaultOptions::*fraction, double value) {
    SimFaultOptions options;
    options.*fraction = value;
    return options;
}

}  // namespace

TEST(SimReplyFaults, NoFaultsPassTheReplyUnchanged) {
    SimReplyFaults faults(SimFaultOptions{}, 1);
    for (const auto& reply : {SomeBaseReply(0x21), SomeRoverReply(0x11)})
        EXPECT_EQ(faults.Apply(reply), reply);
}

TEST(SimReplyFaults, SilenceSendsNothing) {
    SimFaultOptions options;
    options.silent = true;
    SimReplyFaults faults(options, 1);
    EXPECT_TRUE(faults.Apply(SomeBaseReply(0x21)).empty());
    faults.SetSilent(false);
    EXPECT_EQ(faults.Apply(SomeBaseReply(0x21)), SomeBaseReply(0x21));
}

TEST(SimReplyFaults, SilenceFromAPageHoldsFromItsFirstEchoOnUntilSwitchedOff) {
    SimReplyFaults faults(SimFaultOptions{}, 1);
    faults.SetSilentFromPage(0x01);
    // Page 0x14 still passes, because silence starts only with the first reply that echoes page
    // 0x01.
    EXPECT_EQ(faults.Apply(SomeBaseReply(0x14)), SomeBaseReply(0x14));
    EXPECT_TRUE(faults.Apply(SomeBaseReply(0x01)).empty());
    EXPECT_TRUE(faults.Apply(SomeBaseReply(0x21)).empty());
    faults.SetSilent(false);
    EXPECT_EQ(faults.Apply(SomeBaseReply(0x01)), SomeBaseReply(0x01));
}

TEST(SimReplyFaults, BadCrcRepliesFailTheCheckAndDifferOnlyThere) {
    SimReplyFaults faults(Only(&SimFaultOptions::badCrcFraction, 1.0), 1);
    for (const auto& reply : {SomeBaseReply(0x21), SomeRoverReply(0x11)}) {
        const std::vector<uint8_t> sent = faults.Apply(reply);
        ASSERT_EQ(sent.size(), reply.size());
        EXPECT_FALSE(CrcGood(sent));
        // Every byte except the last two matches, so only the CRC is altered.
        EXPECT_TRUE(std::equal(reply.begin(), reply.end() - 2, sent.begin()));
    }
}

TEST(SimReplyFaults, WrongPageRepliesEchoAnotherPageWithAGoodCrc) {
    SimReplyFaults faults(Only(&SimFaultOptions::wrongPageFraction, 1.0), 1);
    for (uint8_t page : {0x01, 0x04, 0x11, 0x14, 0x21, 0x22}) {
        SCOPED_TRACE(int(page));
        const std::vector<uint8_t> sent = faults.Apply(SomeBaseReply(page));
        // The page byte changes, but the CRC is recomputed and the payload is untouched.
        EXPECT_NE(sent[3], page);
        EXPECT_TRUE(CrcGood(sent));
        EXPECT_EQ(ReplyPayload(sent), ReplyPayload(SomeBaseReply(page)));
    }
    EXPECT_NE(faults.Apply(SomeRoverReply(0x21))[3], 0x21);
}

TEST(SimReplyFaults, NoiseComesBeforeTheReplyAndTheSynchronizerSkipsIt) {
    SimReplyFaults faults(Only(&SimFaultOptions::noiseFraction, 1.0), 3);
    platform::window::QueuedMessagePoster poster;
    // The sync bytes 0x5A 0xEC and the length 54 match the base replies built above.
    link::FrameSync sync(0x5A, 0xEC, 54, poster);
    const std::vector<uint8_t> reply = SomeBaseReply(0x22);
    for (int i = 0; i < 50; ++i) {
        const std::vector<uint8_t> sent = faults.Apply(reply);
        ASSERT_GT(sent.size(), reply.size());
        ASSERT_LE(sent.size(), reply.size() + SimReplyFaults::kMaxNoiseBytes);
        EXPECT_TRUE(
            std::equal(reply.begin(), reply.end(), sent.end() - static_cast<std::ptrdiff_t>(reply.size())));
        sync.Feed(sent.data(), static_cast<uint32_t>(sent.size()));
        // Each noisy output yields exactly one posted frame, and it is the original reply.
        EXPECT_EQ(poster.TryTakeMessage(),
                  (platform::window::PostedMessage{platform::window::WM_LINK_FRAME, reply}));
    }
    // The noise never adds a frame of its own.
    EXPECT_FALSE(poster.TryTakeMessage().has_value());
}

TEST(SimReplyFaults, AFractionSpoilsSomeRepliesAndNotOthers) {
    SimReplyFaults faults(Only(&SimFaultOptions::badCrcFraction, 0.3), 11);
    int bad = 0;
    for (int i = 0; i < 1000; ++i) bad += CrcGood(faults.Apply(SomeRoverReply(0x21))) ? 0 : 1;
    // About 300 of 1000 replies are expected to be spoiled, so the window of 200 to 400 allows for
    // chance.
    EXPECT_GT(bad, 200);
    EXPECT_LT(bad, 400);
    // Setting the fraction to zero stops spoiling from the very next reply.
    faults.SetBadCrcFraction(0.0);
    EXPECT_TRUE(CrcGood(faults.Apply(SomeRoverReply(0x21))));
}

}  // namespace kivrel::sim::devices
