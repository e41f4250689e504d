/*
 * Checks the 56-byte request frame that EncodeBaseRequest builds, the 54-byte reply that
 * DecodeBaseReply splits, and the helpers that turn reply contents into window text. A request
 * starts with 0x7E 0xC5, then holds the command in byte 2, a 16-bit argument in bytes 3-4, the
 * page in byte 5 and a 48-byte payload in bytes 6-53, and ends with a 2-byte CRC. Whole frames are
 * compared byte for byte. Replies come from SealedBaseReply and must be refused when the CRC
 * fails. The status-page decoders, button text and error tooltip are checked against fixed
 * strings, including every 16-bit voltage value.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "base/core/BaseProtocol.h"
#include "tests/support/TestFrames.h"
#include "tests/support/TestParamSets.h"

namespace kivrel::base::core {

using namespace kivrel::tests::support;

namespace {

using Payload = std::array<uint8_t, 48>;
using test_frames::SealedBaseReply;

// A list whose length is not the frame size is reported as a test failure before the copy.
BaseRequestFrame Expected(std::initializer_list<uint8_t> bytes) {
    BaseRequestFrame frame{};
    EXPECT_EQ(bytes.size(), frame.size());
    std::copy(bytes.begin(), bytes.end(), frame.begin());
    return frame;
}

// With no command and an argument of 0, bytes 2-4 are zero. The status page 0x21 takes nothing
// from the set, so only the two CRC bytes depend on the content.
TEST(BaseRequest, StatusRequestOnAFreshBuffer) {
    BaseRequestFrame frame{};
    EncodeBaseRequest(frame, BASE_CMD_NONE, 0, 0x21, BaseParamSet{});
    EXPECT_EQ(frame,
              Expected({0x7E, 0xC5, 0x00, 0x00, 0x00, 0x21, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xA0, 0x7D}));
}

// The payload starts at frame byte 6: the stick mode shows as 0x04 at byte 8, and bytes 11-14, 00
// C2 01 00, are the base baud 115200 at payload offset 5. Bytes 51-53 are zero, because page 1
// ends at payload byte 44.
TEST(BaseRequest, GeneralUploadPage) {
    BaseRequestFrame frame{};
    EncodeBaseRequest(frame, BASE_CMD_NONE, 0, 0x01, test_sets::DistinctBaseParamSet());
    EXPECT_EQ(frame,
              Expected({0x7E, 0xC5, 0x00, 0x00, 0x00, 0x01, 0x01, 0x02, 0x04, 0x01, 0x00, 0x00, 0xC2, 0x01,
                        0x00, 0x00, 0xE1, 0x00, 0x00, 0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,
                        0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x00, 0x01, 0x00, 0x01, 0x00, 0x01, 0x00,
                        0x01, 0x00, 0x01, 0x00, 0x01, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0x0E, 0xFF}));
}

// The buffer is never cleared: a status request after an upload still carries the video-link page
// in bytes 6-14 and the rest of the failsafe page in bytes 15-53, and the CRC covers them.
TEST(BaseRequest, StatusRequestAfterUploadKeepsTheLastPageBytes) {
    BaseRequestFrame frame{};
    const BaseParamSet set = test_sets::DistinctBaseParamSet();
    // Uploading pages 1 to 4 in turn writes page 4's nine bytes over the start of the failsafe
    // page left in the same buffer.
    for (uint8_t page = 1; page <= 4; ++page) EncodeBaseRequest(frame, BASE_CMD_NONE, 0, page, set);
    // Later pages take nothing from the set.
    EncodeBaseRequest(frame, BASE_CMD_CALIB_VOLTAGE, 12000, 0x21, BaseParamSet{});
    // The command goes in byte 2 as 0x03, and the argument 12000 = 0x2EE0 goes in bytes 3-4 low
    // byte first, as E0 2E. Bytes 22-23, 6A FF, are still channel 0's failsafe value of -150 from
    // page 3.
    EXPECT_EQ(frame,
              Expected({0x7E, 0xC5, 0x03, 0xE0, 0x2E, 0x21, 0x01, 0x0A, 0x01, 0xA8, 0xC0, 0x14, 0x01, 0xA8,
                        0xC0, 0x01, 0x00, 0x00, 0x01, 0x00, 0x00, 0x01, 0x6A, 0xFF, 0x7E, 0xFF, 0x92, 0xFF,
                        0xA6, 0xFF, 0xBA, 0xFF, 0xCE, 0xFF, 0xE2, 0xFF, 0xF6, 0xFF, 0x0A, 0x00, 0x1E, 0x00,
                        0x32, 0x00, 0x46, 0x00, 0x5A, 0x00, 0x6E, 0x00, 0x82, 0x00, 0x96, 0x00, 0x07, 0x78}));
}

TEST(BaseReply, GoodFrameSplitsIntoResultEchoAndPayload) {
    Payload payload{};
    // The values 0xA0+i make any shift of one byte in the split visible.
    for (size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<uint8_t>(0xA0 + i);
    const std::vector<uint8_t> frame = SealedBaseReply(0x85, 0x22, payload);
    // The payload sits at frame bytes 4-51, which leaves bytes 52-53 for the CRC.
    ASSERT_EQ(frame.size(), 54u);
    BaseReply reply;
    ASSERT_TRUE(DecodeBaseReply(frame.data(), reply));
    EXPECT_EQ(reply.result, 0x85);
    EXPECT_EQ(reply.pageEcho, 0x22);
    EXPECT_EQ(reply.payload, payload);
}

// The swapped frame catches a decoder that ignores the CRC byte order, and the flipped payload bit
// catches one that ignores the content. The preset result of 0x77 shows that a refused frame
// writes nothing into the reply.
TEST(BaseReply, DamagedOrSwappedCrcIsRefusedAndLeavesTheReplyAlone) {
    std::vector<uint8_t> swapped = SealedBaseReply(0x01, 0x11, Payload{});
    // If the two CRC bytes were equal, the swap would change nothing.
    ASSERT_NE(swapped[52], swapped[53]);
    std::swap(swapped[52], swapped[53]);
    std::vector<uint8_t> damaged = SealedBaseReply(0x01, 0x11, Payload{});
    damaged[20] ^= 0x40;
    for (const auto& frame : {swapped, damaged}) {
        BaseReply reply;
        reply.result = 0x77;
        EXPECT_FALSE(DecodeBaseReply(frame.data(), reply));
        EXPECT_EQ(reply.result, 0x77);
    }
}

// Results 0x01 to 0x06 are successes shown in black. The same codes with the high bit set, 0x81 to
// 0x86, are failures shown in 0x0000FF, which the test names red.
TEST(BaseCommandResult, TextsAndColours) {
    const platform::window::ColorRef black = 0x000000, red = 0x0000FF;
    const struct {
        uint8_t result;
        platform::window::ColorRef color;
        const char* text;
    } cases[] = {
        {0x01, black, "参数重置成功"},
        {0x02, black, "图传重置成功"},
        {0x03, black, "电压校准成功"},
        {0x04, black, "摇杆零点校准成功"},
        {0x05, black, "正在进行摇杆行程校准..."},
        {0x06, black, "摇杆行程校准成功"},
        {0x81, red, "参数重置失败"},
        {0x82, red, "图传重置失败"},
        {0x83, red, "电压校准失败"},
        {0x84, red, "摇杆零点校准失败"},
        {0x85, red, "摇杆行程校准启动失败"},
        {0x86, red, "摇杆行程校准失败"},
    };
    for (const auto& c : cases) {
        const auto text = BaseCommandResultText(c.result);
        ASSERT_TRUE(text.has_value()) << int(c.result);
        EXPECT_EQ(text->text, c.text);
        EXPECT_EQ(text->color, c.color) << int(c.result);
    }
    // The codes next to both ranges, 0x00, 0x07, 0x80 and 0x87, and the extremes 0x7F and 0xFF get
    // no text at all.
    for (uint8_t none : {0x00, 0x07, 0x7F, 0x80, 0x87, 0xFF}) {
        EXPECT_FALSE(BaseCommandResultText(none).has_value()) << int(none);
    }
}

// Payload bytes of status page 1 (reply frame byte n is payload byte n - 4).
Payload StatusPage1(uint8_t hwMaster, uint8_t fwMaster, uint8_t errMaster, uint8_t hwSlave, uint8_t fwSlave,
                    uint8_t errSlave, uint16_t charge, uint16_t battery, uint8_t quality, uint16_t buttons) {
    // The two voltages and the button word are 16-bit little-endian values.
    Payload p{};
    p[0] = hwMaster;
    p[1] = fwMaster;
    p[2] = errMaster;
    p[3] = hwSlave;
    p[4] = fwSlave;
    p[5] = errSlave;
    p[6] = static_cast<uint8_t>(charge);
    p[7] = static_cast<uint8_t>(charge >> 8);
    p[8] = static_cast<uint8_t>(battery);
    p[9] = static_cast<uint8_t>(battery >> 8);
    p[10] = quality;
    p[11] = static_cast<uint8_t>(buttons);
    p[12] = static_cast<uint8_t>(buttons >> 8);
    for (size_t i = 13; i < p.size(); ++i) p[i] = 0xEE;  // not read
    return p;
}

// The hardware bytes are shown as decimals in brackets, and the firmware as the byte over ten with
// one decimal, so 13 gives 1.3 and 255 gives 25.5. The error code is two-digit hex and turns red
// when either error byte is non-zero. Voltages are millivolts shown as volts with three decimals,
// and 0x3930 = 14640 gives 14.640.
TEST(BaseStatusPage1, Formats) {
    const struct {
        Payload payload;
        const char *hardware, *firmware, *errorCode;
        platform::window::ColorRef errorColor;
        const char *charge, *battery, *quality;
        uint16_t buttons;
    } cases[] = {
        {StatusPage1(2, 13, 0, 3, 20, 0, 12345, 0, 0, 0xFFFF), "[2][3]", "[1.3][2.0]", "[0x00][0x00]",
         0x000000, "12.345", "0.000", "0", 0xFFFF},
        {StatusPage1(255, 255, 0x03, 0, 0, 0x02, 0xFFFF, 4005, 100, 0x0001), "[255][0]", "[25.5][0.0]",
         "[0x03][0x02]", 0x0000FF, "65.535", "4.005", "100", 0x0001},
        {StatusPage1(1, 7, 0x20, 1, 9, 0, 1000, 999, 255, 0x8000), "[1][1]", "[0.7][0.9]", "[0x20][0x00]",
         0x0000FF, "1.000", "0.999", "255", 0x8000},
        {StatusPage1(0, 0, 0, 0, 0, 0xAB, 0x3039, 0x3930, 7, 0x1234), "[0][0]", "[0.0][0.0]", "[0x00][0xAB]",
         0x0000FF, "12.345", "14.640", "7", 0x1234},
    };
    for (const auto& c : cases) {
        const BaseStatusPage1 page = DecodeStatusPage1(c.payload);
        EXPECT_EQ(page.hardwareVersion, c.hardware);
        EXPECT_EQ(page.firmwareVersion, c.firmware);
        EXPECT_EQ(page.errorCode, c.errorCode);
        EXPECT_EQ(page.errorColor, c.errorColor) << c.errorCode;
        EXPECT_EQ(page.errMaster, c.payload[2]);
        EXPECT_EQ(page.errSlave, c.payload[5]);
        EXPECT_EQ(page.chargeVoltage, c.charge);
        EXPECT_EQ(page.batteryVoltage, c.battery);
        EXPECT_EQ(page.linkQuality, c.quality);
        EXPECT_EQ(page.buttons, c.buttons);
    }
}

TEST(BaseStatusPage1, VoltageBytesAreLittleEndian) {
    Payload p{};
    p[6] = 0x39;  // frame bytes 10-11
    p[7] = 0x30;
    // 0x39 + 0x30*256 = 12345 millivolts.
    EXPECT_EQ(DecodeStatusPage1(p).chargeVoltage, "12.345");
}

// The volts text must read as "%.3f" of millivolts / 1000 for every 16-bit value.
TEST(BaseStatusPage1, VoltsMatchThreeDecimalFormattingForEveryValue) {
    // Walks all 65536 millivolt values against snprintf's rounding, and stops at the first
    // mismatch so one fault does not flood the log.
    for (uint32_t mv = 0; mv <= 0xFFFF; ++mv) {
        Payload p{};
        p[8] = static_cast<uint8_t>(mv);  // frame bytes 12-13
        p[9] = static_cast<uint8_t>(mv >> 8);
        char expected[16];
        std::snprintf(expected, sizeof expected, "%.3f", mv / 1000.0);
        const std::string got = DecodeStatusPage1(p).batteryVoltage;
        if (got != expected) {
            ADD_FAILURE() << mv << " shows " << got << ", expected " << expected;
            break;
        }
    }
}

// Status page 2 holds twelve 2-byte signed values at bytes 0-23, low byte first, and six 1-byte
// signed values at 24-29. All of them are returned as decimal text in that order: 18 FC is -1000,
// CC ED is -4660, and 9C alone is -100.
TEST(BaseStatusPage2, SignedValuesInTableOrder) {
    Payload p{};
    const uint8_t sticks[12][2] = {{0x18, 0xFC}, {0xE8, 0x03}, {0x00, 0x80}, {0xFF, 0x7F},
                                   {0xFF, 0xFF}, {0x00, 0x00}, {0x01, 0x00}, {0x00, 0x01},
                                   {0x9C, 0xFF}, {0x64, 0x00}, {0x34, 0x12}, {0xCC, 0xED}};
    for (int i = 0; i < 12; ++i) {
        p[2 * i] = sticks[i][0];
        p[2 * i + 1] = sticks[i][1];
    }
    const uint8_t channels[6] = {0x9C, 0x64, 0x80, 0x7F, 0xFF, 0x00};
    for (int i = 0; i < 6; ++i) p[24 + i] = channels[i];
    for (size_t i = 30; i < p.size(); ++i) p[i] = 0x55;  // not read

    const std::array<std::string, 18> expected = {"-1000", "1000", "-32768", "32767", "-1",   "0",
                                                  "1",     "256",  "-100",   "100",   "4660", "-4660",
                                                  "-100",  "100",  "-128",   "127",   "-1",   "0"};
    EXPECT_EQ(DecodeStatusPage2(p), expected);
}

// A set bit shows X and a clear bit shows O, in three lines with fixed spacing joined by \r\n.
TEST(BaseButtons, WordOneShowsOnlyPowerSet) {
    EXPECT_EQ(ButtonStateText(0x0001),
              "PWR:X      P:O      H:O         L:O\r\n"
              "LSL:O    LSR:O     LB:O    X1(PO):O    Y1(ZI):O\r\n"
              "RSL:O    RSR:O     RB:O    X2(VI):O    Y2(ZO):O");
}

// Each of bits 0-13 must turn exactly its own item from O to X. The bit order follows the list
// below, not the order on screen.
TEST(BaseButtons, EachBitLightsItsOwnItem) {
    const std::string allClear =
        "PWR:O      P:O      H:O         L:O\r\n"
        "LSL:O    LSR:O     LB:O    X1(PO):O    Y1(ZI):O\r\n"
        "RSL:O    RSR:O     RB:O    X2(VI):O    Y2(ZO):O";
    const struct {
        int bit;
        const char* item;
    } cases[] = {{0, "PWR:"},    {1, "LB:"},   {2, "LSL:"},     {3, "LSR:"},    {4, "X1(PO):"},
                 {5, "X2(VI):"}, {6, "P:"},    {7, "H:"},       {8, "L:"},      {9, "RB:"},
                 {10, "RSL:"},   {11, "RSR:"}, {12, "Y1(ZI):"}, {13, "Y2(ZO):"}};
    for (const auto& c : cases) {
        std::string expected = allClear;
        // Items are preceded by a space or a line start, so " P:" never matches inside "PWR:".
        const std::string item = c.item;
        size_t at = expected.find(item + "O");
        while (at != 0 && expected[at - 1] != ' ' && expected[at - 1] != '\n')
            at = expected.find(item + "O", at + 1);
        expected[at + item.size()] = 'X';
        EXPECT_EQ(ButtonStateText(static_cast<uint16_t>(1u << c.bit)), expected) << "bit " << c.bit;
    }
    // Bits 14 and 15 have no item.
    EXPECT_EQ(ButtonStateText(0xC000), allClear);
    EXPECT_EQ(ButtonStateText(0xFFFF),
              "PWR:X      P:X      H:X         L:X\r\n"
              "LSL:X    LSR:X     LB:X    X1(PO):X    Y1(ZI):X\r\n"
              "RSL:X    RSR:X     RB:X    X2(VI):X    Y2(ZO):X");
}

// Each set bit adds one line ending in \r\n, master lines first. Master bits 0-4 and slave bits
// 0-1 have lines, so 0x0C gives the third and fourth master lines. When both bytes are zero, a
// fixed message takes the place of the list. Set bits that have no line, such as master 0x20 or
// slave 0x04, give an empty string.
TEST(BaseErrorTooltip, LinesOfTheSetBits) {
    const struct {
        uint8_t master, slave;
        const char* text;
    } cases[] = {
        {0x00, 0x00, "无硬件错误"},
        {0x03, 0x02, "主机晶振错误[LED1]\r\n主机存储错误[LED2]\r\n从机摇杆错误[LED2]\r\n"},
        {0x20, 0x00, ""},
        {0x00, 0x04, ""},
        {0xFF, 0xFF,
         "主机晶振错误[LED1]\r\n主机存储错误[LED2]\r\n主机摇杆错误[LED3]\r\n主从通信错误[LED4]\r\n"
         "主机图传错误[LED5]\r\n从机晶振错误[LED1]\r\n从机摇杆错误[LED2]\r\n"},
        {0x0C, 0x01, "主机摇杆错误[LED3]\r\n主从通信错误[LED4]\r\n从机晶振错误[LED1]\r\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BaseErrorText(c.master, c.slave), c.text) << int(c.master) << "/" << int(c.slave);
    }
}

}  // namespace

}  // namespace kivrel::base::core
