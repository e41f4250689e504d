// The two status pages as the window shows them, and the error-code tooltip.
#include <gtest/gtest.h>

#include "tests/base/core/BaseEngineFixture.h"

namespace kivrel::base::core {

namespace {

// Checks how the engine turns replies to status pages 0x21 and 0x22 into window text and the error
// tooltip, with no device attached. Each test starts from a finished download, so the engine is
// already asking for page 0x21. The fixture's helper answers that page with chosen bytes, then
// answers 0x22, which leaves the engine on 0x21 again for the next call. Tests then read control
// texts, the error-code box and the tooltip.
class StatusPageTest : public StartedBaseEngineTest {
protected:
    void SetUp() override {
        StartedBaseEngineTest::SetUp();
        CompleteDownload();
        // Every reply to 0x21 below relies on the engine starting on that page.
        ASSERT_EQ(engine->Page(), 0x21);
    }
    // Status page 1 with the given error bytes and button word; page 2 answered after it.
    void StatusPage1(uint8_t errMaster, uint8_t errSlave, uint16_t buttons) {
        // Offsets 6-7 and 8-9 are low-byte-first words shown in thousandths: 0x39,0x30 reads as
        // 12345, shown as "12.345", and 0xFF,0xFF as "65.535". The button word goes low byte first
        // at offsets 11-12.
        Reply(0x00, 0x21,
              {{0, 2},
               {1, 13},
               {2, errMaster},
               {3, 1},
               {4, 20},
               {5, errSlave},
               {6, 0x39},
               {7, 0x30},
               {8, 0xFF},
               {9, 0xFF},
               {10, 87},
               {11, static_cast<uint8_t>(buttons & 0xFF)},
               {12, static_cast<uint8_t>(buttons >> 8)}});
        // Answering 0x22 turns the engine back to 0x21, as the last test checks, so the next call
        // again answers the page asked for.
        Reply(0x00, 0x22);
    }
};

TEST_F(StatusPageTest, PageOneFillsVersionsErrorsVoltagesAndQuality) {
    EXPECT_EQ(engine->ErrorTooltipText(), "无硬件错误");
    StatusPage1(0x03, 0x02, 0xFFFF);
    EXPECT_EQ(view.ControlText(1164), "[2][1]");
    EXPECT_EQ(view.ControlText(1163), "[1.3][2.0]");
    EXPECT_EQ(view.errorCode, (configurator::core::StatusText{0x0000FF, "[0x03][0x02]"}));
    EXPECT_EQ(view.ControlText(1166), "12.345");
    EXPECT_EQ(view.ControlText(1165), "65.535");
    EXPECT_EQ(view.ControlText(1183), "87");
    // Master 0x03 sets two bits and slave 0x02 one, each bit giving its own CRLF-ended line.
    EXPECT_EQ(engine->ErrorTooltipText(),
              "主机晶振错误[LED1]\r\n主机存储错误[LED2]\r\n从机摇杆错误[LED2]\r\n");

    // A set bit with no text still turns the box red, yet leaves the tooltip empty rather than
    // showing the no-error text.
    StatusPage1(0x20, 0x00, 0xFFFF);  // a bit without a text
    EXPECT_EQ(view.errorCode, (configurator::core::StatusText{0x0000FF, "[0x20][0x00]"}));
    EXPECT_EQ(engine->ErrorTooltipText(), "");

    StatusPage1(0x00, 0x00, 0xFFFF);
    EXPECT_EQ(view.errorCode, (configurator::core::StatusText{0x000000, "[0x00][0x00]"}));
    EXPECT_EQ(engine->ErrorTooltipText(), "无硬件错误");
}

TEST_F(StatusPageTest, ButtonBoxIsWrittenOnlyWhenTheWordChanges) {
    // 0xFFFF equals the starting word, so nothing is written.
    StatusPage1(0, 0, 0xFFFF);  // the word the program starts with
    EXPECT_EQ(view.controlTexts.count(1289), 0u);

    StatusPage1(0, 0, 0x0001);
    EXPECT_EQ(view.ControlText(1289),
              "PWR:X      P:O      H:O         L:O\r\n"
              "LSL:O    LSR:O     LB:O    X1(PO):O    Y1(ZI):O\r\n"
              "RSL:O    RSR:O     RB:O    X2(VI):O    Y2(ZO):O");

    view.controlTexts.erase(1289);
    StatusPage1(0, 0, 0x0001);
    EXPECT_EQ(view.controlTexts.count(1289), 0u);

    // Neither disconnecting nor connecting again forgets the word shown last.
    engine->DisconnectLink();
    CompleteDownload();
    StatusPage1(0, 0, 0x0001);
    EXPECT_EQ(view.controlTexts.count(1289), 0u);
}

TEST_F(StatusPageTest, ErrorBytesOutliveADisconnect) {
    StatusPage1(0x10, 0x01, 0xFFFF);
    engine->DisconnectLink();
    EXPECT_EQ(engine->ErrorTooltipText(), "主机图传错误[LED5]\r\n从机晶振错误[LED1]\r\n");
}

TEST_F(StatusPageTest, PageTwoShowsEighteenSignedValues) {
    Reply(0x00, 0x21);
    // Offsets 0-23 hold twelve low-byte-first 16-bit values (0x18,0xFC gives -1000) and 24-29 six
    // signed bytes (0x9C gives -100); left-out offsets read as 0.
    Reply(0x00, 0x22, {{0, 0x18},  {1, 0xFC},  {2, 0xE8},  {3, 0x03},  {6, 0xFF},  {7, 0x7F},  {8, 0x00},
                       {9, 0x80},  {10, 0x01}, {12, 0x02}, {14, 0x03}, {16, 0x04}, {18, 0x05}, {20, 0x06},
                       {22, 0x07}, {24, 0x9C}, {25, 0x64}, {26, 0x7F}, {27, 0x80}, {29, 0xFF}});
    const std::pair<int, const char*> expected[] = {
        {1175, "-1000"}, {1176, "1000"}, {1177, "0"},   {1178, "32767"}, {1179, "-32768"}, {1180, "1"},
        {1167, "2"},     {1168, "3"},    {1169, "4"},   {1170, "5"},     {1171, "6"},      {1174, "7"},
        {1185, "-100"},  {1186, "100"},  {1189, "127"}, {1299, "-128"},  {1300, "0"},      {1301, "-1"},
    };
    for (const auto& [id, text] : expected) EXPECT_EQ(view.ControlText(id), text) << "control " << id;
    EXPECT_EQ(engine->Page(), 0x21);
}

}  // namespace

}  // namespace kivrel::base::core
