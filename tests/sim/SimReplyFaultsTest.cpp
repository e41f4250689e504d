/*
 * Checks SimReplyFaults one fault kind at a time. Replies are built and sealed with the test's own
 * CRC, passed through Apply, and compared with what came out. The noise test also feeds the output
 * through a real FrameSync to show the added bytes are skipped.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "link/FrameSync.h"
#include "platform/QueuedFramePoster.h"
#include "sim/lib/SimReplyFaults.h"
#include "tests/sim/SimTestFrames.h"

using namespace sim_test;

namespace {

std::vector<uint8_t> BaseReply(uint8_t page) {
    // 54 bytes: byte 2 stays 0, the page goes in byte 3, bytes 4 to 51 hold their own index so any
    // moved or changed payload byte shows, and Seal fills the last two.
    std::vector<uint8_t> reply(54, 0);
    reply[0] = 0x5A;
    reply[1] = 0xEC;
    reply[3] = page;
    for (size_t i = 4; i < 52; ++i) reply[i] = static_cast<uint8_t>(i);
    Seal(reply);
    return reply;
}

std::vector<uint8_t> RoverReply(uint8_t page) {
    std::vector<uint8_t> reply = {0xF3, 0xC7, 0x02, page, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0};
    Seal(reply);
    return reply;
}

// Default options with exactly one fraction set through a pointer to member, e.g.
// Only(&SimFaultOptions::noiseFraction, 1.0).
SimFaultOptions Only(double SimFaultOptions::*fraction, double value) {
    SimFaultOptions options;
    options.*fraction = value;
    return options;
}

}  // namespace

TEST(SimReplyFaults, NoFaultsPassTheReplyUnchanged) {
    SimReplyFaults faults(SimFaultOptions{}, 1);
    for (const auto& reply : {BaseReply(0x21), RoverReply(0x11)}) EXPECT_EQ(faults.Apply(reply), reply);
}

TEST(SimReplyFaults, SilenceSendsNothing) {
    SimFaultOptions options;
    options.silent = true;
    SimReplyFaults faults(options, 1);
    EXPECT_TRUE(faults.Apply(BaseReply(0x21)).empty());
    faults.SetSilent(false);
    EXPECT_EQ(faults.Apply(BaseReply(0x21)), BaseReply(0x21));
}

TEST(SimReplyFaults, BadCrcRepliesFailTheCheckAndDifferOnlyThere) {
    SimReplyFaults faults(Only(&SimFaultOptions::badCrcFraction, 1.0), 1);
    for (const auto& reply : {BaseReply(0x21), RoverReply(0x11)}) {
        const std::vector<uint8_t> sent = faults.Apply(reply);
        ASSERT_EQ(sent.size(), reply.size());
        EXPECT_FALSE(CrcGood(sent));
        // Compares all but the last two bytes, so only the CRC may differ.
        EXPECT_TRUE(std::equal(reply.begin(), reply.end() - 2, sent.begin()));
    }
}

TEST(SimReplyFaults, WrongPageRepliesEchoAnotherPageWithAGoodCrc) {
    SimReplyFaults faults(Only(&SimFaultOptions::wrongPageFraction, 1.0), 1);
    for (uint8_t page : {0x01, 0x04, 0x11, 0x14, 0x21, 0x22}) {
        SCOPED_TRACE(int(page));
        const std::vector<uint8_t> sent = faults.Apply(BaseReply(page));
        EXPECT_NE(sent[3], page);
        EXPECT_TRUE(CrcGood(sent));
        EXPECT_EQ(ReplyPayload(sent), ReplyPayload(BaseReply(page)));
    }
    // The shorter RoverReply frame must get a different page too.
    EXPECT_NE(faults.Apply(RoverReply(0x21))[3], 0x21);
}

TEST(SimReplyFaults, NoiseComesBeforeTheReplyAndTheSynchronizerSkipsIt) {
    SimReplyFaults faults(Only(&SimFaultOptions::noiseFraction, 1.0), 3);
    QueuedFramePoster poster;
    FrameSync sync(0x5A, 0xEC, 54, poster);
    const std::vector<uint8_t> reply = BaseReply(0x22);
    for (int i = 0; i < 50; ++i) {
        const std::vector<uint8_t> sent = faults.Apply(reply);
        ASSERT_GT(sent.size(), reply.size());
        // Noise adds at least one and at most kMaxNoiseBytes bytes, all before the untouched
        // reply.
        ASSERT_LE(sent.size(), reply.size() + SimReplyFaults::kMaxNoiseBytes);
        EXPECT_TRUE(
            std::equal(reply.begin(), reply.end(), sent.end() - static_cast<std::ptrdiff_t>(reply.size())));
        sync.Feed(sent.data(), static_cast<uint32_t>(sent.size()));
        // The synchronizer must post exactly the reply: the noise neither yields a frame of its
        // own nor spoils the real one.
        EXPECT_EQ(poster.TryTakeFrame(), reply);
    }
    EXPECT_FALSE(poster.TryTakeFrame().has_value());
}

TEST(SimReplyFaults, AFractionSpoilsSomeRepliesAndNotOthers) {
    SimReplyFaults faults(Only(&SimFaultOptions::badCrcFraction, 0.3), 11);
    int bad = 0;
    for (int i = 0; i < 1000; ++i) bad += CrcGood(faults.Apply(RoverReply(0x21))) ? 0 : 1;
    // At 0.3 over 1000 replies about 300 are expected; 200 to 400 leaves room for chance.
    EXPECT_GT(bad, 200);
    EXPECT_LT(bad, 400);
    faults.SetBadCrcFraction(0.0);
    EXPECT_TRUE(CrcGood(faults.Apply(RoverReply(0x21))));
}
