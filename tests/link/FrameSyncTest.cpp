/*
 * FrameSync takes bytes in chunks of any size, waits for its first and then its second sync byte,
 * collects up to the fixed frame length counted with the sync pair, and posts each whole frame to
 * the poster. Its state lasts from one Feed call to the next, so a frame may arrive in pieces. The
 * tests drain the poster after feeding and compare the posts and the state the machine is left in.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "link/FrameSync.h"
#include "platform/window/QueuedMessagePoster.h"

namespace kivrel::link {

namespace {

using Bytes = std::vector<uint8_t>;

// Takes the queued posts oldest first until the queue is empty, so a second Drain sees only what
// was posted after the first.
std::vector<Bytes> Drain(platform::window::QueuedMessagePoster& poster) {
    std::vector<Bytes> frames;
    while (auto posted = poster.TryTakeMessage()) frames.push_back(std::move(posted->block));
    return frames;
}

// A base reply shaped frame: sync pair, then body bytes counting up from first.
Bytes BaseFrame(uint8_t first) {
    // 2 sync bytes plus 52 body bytes make the 54 the fixture expects; first + i wraps past 255,
    // so BaseFrame(100) runs from 100 to 151.
    Bytes frame = {0x5A, 0xEC};
    for (int i = 0; i < 52; ++i) frame.push_back(static_cast<uint8_t>(first + i));
    return frame;
}

Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

class BaseFrameSync : public ::testing::Test {
protected:
    // Narrows the size to the uint32_t Feed takes; the tests' streams stay far below that limit.
    void Feed(const Bytes& bytes) { sync.Feed(bytes.data(), static_cast<uint32_t>(bytes.size())); }

    platform::window::QueuedMessagePoster poster;
    // 54 counts the sync pair, so each post is the whole 54-byte frame, starting with 5A EC.
    FrameSync sync{0x5A, 0xEC, 54, poster};
};

// The second 5A keeps the machine waiting for EC instead of dropping it, and once the frame is
// posted the state goes back to WaitSync1.
TEST_F(BaseFrameSync, RepeatedFirstSyncByteStartsTheFrame) {
    const Bytes body(52, 0x11);
    Feed(Concat({{0x5A, 0x5A, 0xEC}, body}));
    const auto frames = Drain(poster);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0], Concat({{0x5A, 0xEC}, body}));
    EXPECT_EQ(sync.CurrentState(), FrameSync::State::WaitSync1);
}

TEST_F(BaseFrameSync, OtherByteBetweenSyncBytesDropsThePair) {
    // 00 sends the machine back; EC is not a first sync byte, so nothing is collected.
    Feed(Concat({{0x5A, 0x00, 0xEC}, Bytes(52, 0x11)}));
    EXPECT_TRUE(Drain(poster).empty());
    EXPECT_EQ(sync.CurrentState(), FrameSync::State::WaitSync1);
}

TEST_F(BaseFrameSync, ByteAfterAMismatchIsNotRetriedAsFirstSync) {
    // 5A 5B 5A EC: the 5B is not re-examined, the second 5A starts a frame.
    Feed(Concat({{0x5A, 0x5B}, BaseFrame(1)}));
    const auto frames = Drain(poster);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0], BaseFrame(1));
}

// 54 calls of one byte each must post one frame, the same as feeding it in one call.
TEST_F(BaseFrameSync, BytePerCallGivesTheSamePostAsOneCall) {
    for (uint8_t b : BaseFrame(7)) sync.Feed(&b, 1);
    const auto frames = Drain(poster);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0], BaseFrame(7));
}

// The leading 00 13 are skipped; the second frame starts right after the 54th byte of the first.
TEST_F(BaseFrameSync, TwoFramesInOneChunkArePostedInStreamOrder) {
    Feed(Concat({{0x00, 0x13}, BaseFrame(1), BaseFrame(100)}));
    const auto frames = Drain(poster);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0], BaseFrame(1));
    EXPECT_EQ(frames[1], BaseFrame(100));
}

// In Collect the 5A EC at bytes 10 and 11 count as body bytes and do not start a new frame; the
// trailing AA posts nothing.
TEST_F(BaseFrameSync, SyncPairInsideABodyIsData) {
    Bytes frame = BaseFrame(1);
    frame[10] = 0x5A;
    frame[11] = 0xEC;
    Feed(Concat({frame, {0xAA}}));
    const auto frames = Drain(poster);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0], frame);
}

// A null, zero-length call is accepted and keeps the 20 bytes already collected.
TEST_F(BaseFrameSync, FrameSpanningChunksAndEmptyCallsIsCompleted) {
    const Bytes frame = BaseFrame(9);
    Feed(Bytes(frame.begin(), frame.begin() + 20));
    sync.Feed(nullptr, 0);
    EXPECT_TRUE(Drain(poster).empty());
    EXPECT_EQ(sync.CurrentState(), FrameSync::State::Collect);
    Feed(Bytes(frame.begin() + 20, frame.end()));
    const auto frames = Drain(poster);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0], frame);
}

// The static callback form takes the FrameSync as its first argument and feeds it as Feed would.
TEST_F(BaseFrameSync, ReceiveCallbackFeedsTheContext) {
    const Bytes frame = BaseFrame(3);
    FrameSync::Receive(&sync, frame.data(), static_cast<uint32_t>(frame.size()));
    const auto frames = Drain(poster);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0], frame);
}

// The rover form, with sync F3 C7 and 15-byte frames, must ignore the base sync pair.
TEST(RoverFrameSync, CutsFifteenByteFrames) {
    platform::window::QueuedMessagePoster poster;
    FrameSync sync(0xF3, 0xC7, 15, poster);
    const Bytes frame = {0xF3, 0xC7, 0x00, 0x21, 1, 23, 0, 0, 0, 0, 0, 0, 0, 0x12, 0x34};
    // The first F3 waits for C7, the frame's own F3 keeps it waiting, and the trailing F3 leaves
    // the machine in WaitSync2.
    const Bytes stream = Concat({{0x5A, 0xEC, 0xF3}, frame, {0xF3}});
    sync.Feed(stream.data(), static_cast<uint32_t>(stream.size()));
    const auto frames = Drain(poster);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0], frame);
    EXPECT_EQ(sync.CurrentState(), FrameSync::State::WaitSync2);
}

// Random streams salted with sync pairs, fed in random chunk sizes: every post has exactly the
// frame length and starts with the sync pair, and chunking never changes what is posted.
TEST(FrameSyncStream, RandomStreamsPostOnlyWholeFramesWhateverTheChunking) {
    std::mt19937 rng(42);
    for (int round = 0; round < 50; ++round) {
        // Each stream has from 2000 to 4999 bytes.
        Bytes stream(2000 + rng() % 3000);
        for (uint8_t& b : stream) {
            // A quarter of the bytes are sync bytes, so pairs occur often; the random bytes can
            // also be 5A or EC.
            const unsigned pick = rng() % 8;
            b = pick == 0 ? 0x5A : pick == 1 ? 0xEC : static_cast<uint8_t>(rng());
        }

        platform::window::QueuedMessagePoster whole;
        FrameSync wholeSync(0x5A, 0xEC, 54, whole);
        wholeSync.Feed(stream.data(), static_cast<uint32_t>(stream.size()));
        const auto expected = Drain(whole);

        platform::window::QueuedMessagePoster chunked;
        FrameSync chunkedSync(0x5A, 0xEC, 54, chunked);
        for (size_t pos = 0; pos < stream.size();) {
            // Chunks run from 0 to 79 bytes, empty ones included, and min stops the last chunk at
            // the end of the stream.
            const size_t n = std::min<size_t>(rng() % 80, stream.size() - pos);
            chunkedSync.Feed(stream.data() + pos, static_cast<uint32_t>(n));
            pos += n;
        }
        EXPECT_EQ(Drain(chunked), expected) << "round " << round;
        EXPECT_EQ(chunkedSync.CurrentState(), wholeSync.CurrentState());
        // Without at least one frame the comparisons above would pass with nothing checked.
        EXPECT_FALSE(expected.empty());
        for (const Bytes& frame : expected) {
            ASSERT_EQ(frame.size(), 54u);
            EXPECT_EQ(frame[0], 0x5A);
            EXPECT_EQ(frame[1], 0xEC);
        }
    }
}

TEST(FrameSyncStream, TruncatedFramePostsNothingUntilItIsComplete) {
    platform::window::QueuedMessagePoster poster;
    FrameSync sync(0x5A, 0xEC, 54, poster);
    const Bytes frame = BaseFrame(0x20);
    // Every cut from 1 to 53 bytes is tried; each completed frame returns the machine to WaitSync1
    // for the next cut.
    for (size_t cut = 1; cut < frame.size(); ++cut) {
        sync.Feed(frame.data(), static_cast<uint32_t>(cut));
        EXPECT_TRUE(Drain(poster).empty()) << "cut " << cut;
        // The rest of the next stream completes the frame left open: it is never reset.
        sync.Feed(frame.data() + cut, static_cast<uint32_t>(frame.size() - cut));
        const auto frames = Drain(poster);
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_EQ(frames[0], frame);
    }
}

}  // namespace

}  // namespace kivrel::link
