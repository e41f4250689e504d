/*
 * Checks FrameCrc16 three ways: against fixed check values, against the bitwise reference form on
 * random data of several lengths, and by sealing a frame with its CRC, high byte first, so that
 * the whole frame checks to zero and damage to it does not.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "link/FrameCrc16.h"
#include "tests/support/TestFrames.h"

namespace kivrel::link {

using namespace kivrel::tests::support;

namespace {

using test_frames::BitwiseCrc16;

// Passes the string's bytes without the terminator, so "" has length 0.
uint16_t CrcOf(const std::string& text) {
    return FrameCrc16(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

TEST(FrameCrc16, PublishedCheckValues) {
    struct Case {
        std::string input;
        uint16_t crc;
    };
    const Case cases[] = {{"123456789", 0x31C3}, {"abc", 0x9DD6}, {"", 0x0000}};
    for (const Case& c : cases) {
        EXPECT_EQ(CrcOf(c.input), c.crc) << '"' << c.input << '"';
    }
    // A null pointer with a zero length is accepted and gives 0, the same as the empty string.
    EXPECT_EQ(FrameCrc16(nullptr, 0), 0);
}

TEST(FrameCrc16, MatchesBitwiseFormOnRandomData) {
    // The fixed seed gives the same data on every run, so a failing length can be reproduced.
    std::mt19937 rng(1234);
    for (size_t length : {1u, 2u, 13u, 15u, 54u, 333u, 4096u}) {
        std::vector<uint8_t> data(length);
        for (uint8_t& b : data) b = static_cast<uint8_t>(rng());
        EXPECT_EQ(FrameCrc16(data.data(), data.size()), BitwiseCrc16(data.data(), data.size()))
            << "length " << length;
    }
}

// The CRC of bytes 0..51 goes into bytes 52 and 53, high byte first; the CRC of all 54 bytes is
// then 0.
TEST(FrameCrc16, SealedReplyChecksToZeroAndSwappedCrcBytesFail) {
    std::vector<uint8_t> frame(54);
    for (size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<uint8_t>(i * 7 + 3);
    frame[0] = 0x5A;
    frame[1] = 0xEC;
    const uint16_t crc = BitwiseCrc16(frame.data(), 52);
    frame[52] = static_cast<uint8_t>(crc >> 8);
    frame[53] = static_cast<uint8_t>(crc & 0xFF);
    // With two equal bytes the swap would change nothing and the second check could not fail.
    ASSERT_NE(frame[52], frame[53]);
    EXPECT_EQ(FrameCrc16(frame.data(), frame.size()), 0);

    std::swap(frame[52], frame[53]);
    EXPECT_NE(FrameCrc16(frame.data(), frame.size()), 0);
}

// All 15 × 8 = 120 one-bit flips are tried, the two CRC bytes included, and none may check to
// zero.
TEST(FrameCrc16, AnySingleBitErrorIsDetected) {
    std::vector<uint8_t> frame = {0xF3, 0xC7, 0x00, 0x21, 1, 23, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    const uint16_t crc = BitwiseCrc16(frame.data(), 13);
    frame[13] = static_cast<uint8_t>(crc >> 8);
    frame[14] = static_cast<uint8_t>(crc);
    ASSERT_EQ(FrameCrc16(frame.data(), frame.size()), 0);
    for (size_t i = 0; i < frame.size(); ++i) {
        for (int bit = 0; bit < 8; ++bit) {
            std::vector<uint8_t> damaged = frame;
            damaged[i] ^= static_cast<uint8_t>(1 << bit);
            EXPECT_NE(FrameCrc16(damaged.data(), damaged.size()), 0) << "byte " << i << " bit " << bit;
        }
    }
}

}  // namespace

}  // namespace kivrel::link
