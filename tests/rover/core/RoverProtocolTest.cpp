/*
 * Checks the rover wire format function by function. EncodeRoverRequest builds a request frame.
 * DecodeRoverReply checks a reply and splits it into fields. DecodeRoverParams, DecodeRoverStatus,
 * RoverCommandResultText and RoverErrorText turn payloads and result bytes into values and texts.
 * Expected bytes are written out in full, so a change to field order or byte order fails a
 * comparison.
 */
#include <gtest/gtest.h>

#include <vector>

#include "rover/core/RoverProtocol.h"
#include "tests/support/TestFrames.h"

namespace kivrel::rover::core {

using namespace kivrel::tests::support;

namespace {

using Payload = std::array<uint8_t, 9>;
using test_frames::SealedRoverReply;

// Fills the radio type and both addresses of a default-constructed RoverParams.
RoverParams Params(int32_t radioType, uint32_t self, uint32_t dest) {
    RoverParams p;
    p.m_combo_radio_type = radioType;
    p.m_self_ip_addr = self;
    p.m_dest_ip_addr = dest;
    return p;
}

TEST(RoverRequest, BytesOnTheWire) {
    const RoverParams uploaded = Params(-1, 0x0A000002 /* 10.0.0.2 */, 0xC0A8010A /* 192.168.1.10 */);
    // The same frame object is passed to every call below, so each assertion sees the payload as
    // the previous call left it.
    RoverRequestFrame frame{};

    // Before any upload the payload bytes of a status request are zero.
    EncodeRoverRequest(frame, ROVER_CMD_NONE, 0x21, uploaded);
    // Layout: header A6 B1, command at index 2, page at index 3, payload at indexes 4 to 12, then
    // two check bytes. With page 0x21 the set passed in is not written.
    EXPECT_EQ(frame, (RoverRequestFrame{0xA6, 0xB1, 0x00, 0x21, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                                        0x00, 0x00, 0xB1, 0xCF}));

    // Radio type -1 goes out as 0xFF; both addresses little-endian.
    EncodeRoverRequest(frame, ROVER_CMD_NONE, 0x01, uploaded);
    // Page 0x01 writes the set: type -1 as FF, then self 0x0A000002 as 02 00 00 0A, then dest
    // 0xC0A8010A as 0A 01 A8 C0, each low byte first.
    EXPECT_EQ(frame, (RoverRequestFrame{0xA6, 0xB1, 0x00, 0x01, 0xFF, 0x02, 0x00, 0x00, 0x0A, 0x0A, 0x01,
                                        0xA8, 0xC0, 0xDF, 0xF7}));

    // Later requests keep the uploaded bytes, whatever the set holds now.
    EncodeRoverRequest(frame, ROVER_CMD_RESET_VIDEO, 0x21, RoverParams{});
    // The command byte becomes 0x02. The payload still equals the page-0x01 bytes although an
    // empty set was passed.
    EXPECT_EQ(frame, (RoverRequestFrame{0xA6, 0xB1, 0x02, 0x21, 0xFF, 0x02, 0x00, 0x00, 0x0A, 0x0A, 0x01,
                                        0xA8, 0xC0, 0x46, 0x49}));
    EncodeRoverRequest(frame, ROVER_CMD_NONE, 0x11, RoverParams{});
    EXPECT_EQ(std::vector<uint8_t>(frame.begin() + 4, frame.begin() + 13),
              (std::vector<uint8_t>{0xFF, 0x02, 0x00, 0x00, 0x0A, 0x0A, 0x01, 0xA8, 0xC0}));
}

TEST(RoverRequest, ResetWithUploadPage) {
    RoverRequestFrame frame{};
    // A parameter reset on page 0x01 sends command 0x01 and writes the set: dest 0xC0A80114 goes
    // out as 14 01 A8 C0.
    EncodeRoverRequest(frame, ROVER_CMD_RESET_PARAMS, 0x01, Params(1, 0xC0A8010A, 0xC0A80114));
    EXPECT_EQ(frame, (RoverRequestFrame{0xA6, 0xB1, 0x01, 0x01, 0x01, 0x0A, 0x01, 0xA8, 0xC0, 0x14, 0x01,
                                        0xA8, 0xC0, 0xE6, 0x9A}));
}

TEST(RoverReply, GoodFrameSplitsAndBadCrcIsRefused) {
    const Payload payload = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    std::vector<uint8_t> frame = SealedRoverReply(0x82, 0x11, payload);
    RoverReply reply;
    ASSERT_TRUE(DecodeRoverReply(frame.data(), reply));
    EXPECT_EQ(reply.result, 0x82);
    EXPECT_EQ(reply.pageEcho, 0x11);
    EXPECT_EQ(reply.payload, payload);

    // Swapping the two check bytes keeps their values but not their order, and the decode must
    // refuse it.
    std::swap(frame[13], frame[14]);
    RoverReply untouched;
    // A marker value shows that a refused frame leaves the output reply unwritten.
    untouched.result = 0x55;
    EXPECT_FALSE(DecodeRoverReply(frame.data(), untouched));
    EXPECT_EQ(untouched.result, 0x55);

    std::vector<uint8_t> damaged = SealedRoverReply(0x01, 0x21, payload);
    // Index 6 is the third payload byte; one flipped bit there must fail the check too.
    damaged[6] ^= 0x01;
    EXPECT_FALSE(DecodeRoverReply(damaged.data(), untouched));
}

TEST(RoverCommandResult, TextsAndColours) {
    const struct {
        uint8_t result;
        platform::window::ColorRef color;
        const char* text;
    } cases[] = {{0x01, 0x000000, "参数重置成功"},
                 {0x02, 0x000000, "图传重置成功"},
                 {0x81, 0x0000FF, "参数重置失败"},
                 {0x82, 0x0000FF, "图传重置失败"}};
    for (const auto& c : cases) {
        const auto text = RoverCommandResultText(c.result);
        ASSERT_TRUE(text.has_value()) << int(c.result);
        EXPECT_EQ(text->text, c.text);
        EXPECT_EQ(text->color, c.color);
    }
    // Zero, 0xFF and the neighbours of the four valid codes all give no text, so the mapping is an
    // exact list and not a bit test.
    for (uint8_t none : {0x00, 0x03, 0x05, 0x80, 0x83, 0x85, 0xFF}) {
        EXPECT_FALSE(RoverCommandResultText(none).has_value()) << int(none);
    }
}

TEST(RoverParamsPage, DecodesTypeAndAddresses) {
    // Byte 0 is the type; bytes 1 to 4 and 5 to 8 are the two addresses, low byte first, so 0A 01
    // A8 C0 reads as 0xC0A8010A.
    const RoverParams p = DecodeRoverParams({0x01, 0x0A, 0x01, 0xA8, 0xC0, 0x02, 0x00, 0x00, 0x0A});
    EXPECT_EQ(p, Params(1, 0xC0A8010A, 0x0A000002));
    // The type byte is unsigned: 0xFF names no item and reads as 255.
    EXPECT_EQ(DecodeRoverParams({0xFF, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}), Params(255, 0, 0xFFFFFFFF));
}

TEST(RoverStatusPage, Formats) {
    const struct {
        Payload payload;
        const char *hardware, *firmware, *errorCode;
        platform::window::ColorRef color;
    } cases[] = {
        {{3, 7, 0x00, 9, 9, 9, 9, 9, 9}, "[3]", "[0.7]", "[0x00]", 0x000000},
        {{0, 255, 0x05}, "[0]", "[25.5]", "[0x05]", 0x0000FF},
        {{255, 23, 0x30}, "[255]", "[2.3]", "[0x30]", 0x0000FF},
        {{1, 10, 0xAB}, "[1]", "[1.0]", "[0xAB]", 0x0000FF},
    };
    for (const auto& c : cases) {
        // Only payload bytes 0 to 2 are read. Byte 1 prints as tenths (23 gives "[2.3]", 255 gives
        // "[25.5]"). Byte 2 prints as two upper-case hex digits, black only when zero.
        const RoverStatus s = DecodeRoverStatus(c.payload);
        EXPECT_EQ(s.hardwareVersion, c.hardware);
        EXPECT_EQ(s.firmwareVersion, c.firmware);
        EXPECT_EQ(s.errCode, c.payload[2]);
        EXPECT_EQ(s.errorCode, c.errorCode);
        EXPECT_EQ(s.errorColor, c.color) << c.errorCode;
    }
}

TEST(RoverErrorTooltip, LinesOfBitsZeroToThree) {
    const struct {
        uint8_t err;
        const char* text;
    } cases[] = {
        {0x00, "无硬件错误"},
        {0x05, "晶振错误[LED1]\r\n图传错误[LED3]\r\n"},
        {0x30, ""},
        {0x0A, "存储错误[LED2]\r\n磁感错误[LED4]\r\n"},
        {0xFF, "晶振错误[LED1]\r\n存储错误[LED2]\r\n图传错误[LED3]\r\n磁感错误[LED4]\r\n"},
    };
    // Bits 0 to 3 each add one line ending in CRLF, in bit order. Higher bits add nothing, so 0x30
    // yields an empty string, while zero yields the no-error text.
    for (const auto& c : cases) EXPECT_EQ(RoverErrorText(c.err), c.text) << int(c.err);
}

}  // namespace

}  // namespace kivrel::rover::core
