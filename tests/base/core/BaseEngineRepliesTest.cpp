// The reaction to reply frames: the page sequences and the command results.
#include <gtest/gtest.h>

#include "tests/base/core/BaseEngineFixture.h"
#include "tests/support/TestFrames.h"

namespace kivrel::base::core {

using namespace kivrel::tests::support;

using test_frames::SealedBaseReply;

namespace {

// Text colours as the recording view stores them: black for progress and success, red for
// failures.
constexpr platform::window::ColorRef kBlack = 0x000000;
constexpr platform::window::ColorRef kRed = 0x0000FF;

using ReplyTableTest = StartedBaseEngineTest;

TEST_F(ReplyTableTest, StartAsksForTheGeneralPageWithControlsDisabled) {
    EXPECT_EQ(engine->Page(), 0x11);
    EXPECT_EQ(engine->Command(), 0);
    EXPECT_EQ(view.commandCtrlsEnabled, false);
    // Starting shows no status text at all.
    EXPECT_TRUE(view.statusTexts.empty());
}

TEST_F(ReplyTableTest, DownloadDecodesEachPageAndShowsTheSetAtTheEnd) {
    // Bytes 5 to 7 hold 0x01C200 little-endian (115200), and bytes 9 and 10 hold 0x2580 (9600).
    Reply(0x00, 0x11,
          {{0, 1},
           {1, 2},
           {2, 3},
           {3, 1},
           {5, 0x00},
           {6, 0xC2},
           {7, 0x01},
           {9, 0x80},
           {10, 0x25},
           {13, 5},
           {29, 1}});
    EXPECT_EQ(engine->Page(), 0x12);
    // Byte 32 is 0xFB, read as a signed byte: -5.
    Reply(0x00, 0x12, {{0, 100}, {16, 120}, {32, 0xFB}});
    EXPECT_EQ(engine->Page(), 0x13);
    // Bytes 16 and 17 hold 0xFF6A little-endian, read as a signed 16-bit number: -150.
    Reply(0x00, 0x13, {{0, 1}, {16, 0x6A}, {17, 0xFF}});
    EXPECT_EQ(engine->Page(), 0x14);
    // Until the last page the window keeps showing what it showed.
    EXPECT_TRUE(view.shownSets.empty());
    EXPECT_EQ(view.commandCtrlsEnabled, false);

    // Bytes 1 to 4 give 0xC0A8010A little-endian and bytes 5 to 8 give 0xC0A80101.
    Reply(0x00, 0x14,
          {{0, 1}, {1, 0x0A}, {2, 0x01}, {3, 0xA8}, {4, 0xC0}, {5, 0x01}, {6, 0x01}, {7, 0xA8}, {8, 0xC0}});
    ASSERT_EQ(view.shownSets.size(), 1u);
    const BaseParamSet& set = view.shownSets[0].set;
    EXPECT_EQ(set.m_combo_main_com_mode, 1);
    EXPECT_EQ(set.m_combo_other_com_mode, 2);
    EXPECT_EQ(set.m_combo_joystick_mode, 2);
    EXPECT_EQ(set.m_check_netcard_switch, 1);
    EXPECT_EQ(set.m_edit_base_aux_com_baud, 115200);
    EXPECT_EQ(set.m_edit_rover_aux_com_baud, 9600);
    EXPECT_EQ(set.m_combo_sbus_ch_map[0], 5);
    EXPECT_EQ(set.m_check_sbus_ch_rev[0], 1);
    EXPECT_EQ(set.m_edit_sbus_ch_min_pct[0], 100);
    EXPECT_EQ(set.m_edit_sbus_ch_max_pct[0], 120);
    EXPECT_EQ(set.m_edit_sbus_ch_trim_pct[0], -5);
    EXPECT_EQ(set.m_check_sbus_failsafe_flag[0], 1);
    EXPECT_EQ(set.m_edit_sbus_failsafe_data_pct[0], -150);
    EXPECT_EQ(set.m_combo_radio_type, 1);
    EXPECT_EQ(set.m_self_ip_addr, 0xC0A8010Au);
    EXPECT_EQ(set.m_dest_ip_addr, 0xC0A80101u);
    // No page carries a voltage, yet 12000 is shown with the set.
    EXPECT_EQ(view.shownSets[0].voltCalib, 12000);
    EXPECT_EQ(view.commandCtrlsEnabled, true);
    EXPECT_EQ(view.LastStatus(), (configurator::core::StatusText{kBlack, "参数下载成功"}));
    EXPECT_EQ(engine->Page(), 0x21);

    // Then the two status pages in turn, one per echo.
    Reply(0x00, 0x21);
    // Each echo of a status page moves polling to the other page, so the two alternate for as long
    // as replies come.
    EXPECT_EQ(engine->Page(), 0x22);
    Reply(0x00, 0x22);
    EXPECT_EQ(engine->Page(), 0x21);
}

TEST_F(ReplyTableTest, UploadAdvancesOnEachEchoAndEndsWithStatusPolling) {
    CompleteDownload();
    engine->OnEnterKey();
    // Upload sends pages 0x01 to 0x04, each only after the previous one is echoed, with the
    // controls off throughout.
    EXPECT_EQ(engine->Page(), 0x01);
    EXPECT_EQ(view.commandCtrlsEnabled, false);
    EXPECT_EQ(view.LastStatus(), (configurator::core::StatusText{kBlack, "正在上传参数..."}));
    for (uint8_t page : {1, 2, 3}) {
        Reply(0x00, page);
        EXPECT_EQ(engine->Page(), page + 1);
        EXPECT_EQ(view.commandCtrlsEnabled, false);
    }
    Reply(0x00, 0x04);
    EXPECT_EQ(view.LastStatus(), (configurator::core::StatusText{kBlack, "参数上传成功"}));
    EXPECT_EQ(view.commandCtrlsEnabled, true);
    EXPECT_EQ(engine->Page(), 0x21);
}

TEST_F(ReplyTableTest, EchoOfAnotherPageOrABadFrameChangesNothing) {
    // Asking for 0x11: echoes of other pages, a frame failing its CRC, a frame of wrong length.
    std::vector<uint8_t> badCrc = SealedBaseReply(0x02, 0x11);
    // Flipping one bit breaks the frame's seal so that it fails its check.
    badCrc[53] ^= 0x01;
    std::vector<uint8_t> shortFrame = SealedBaseReply(0x02, 0x11);
    shortFrame.pop_back();
    for (std::vector<uint8_t> frame :
         {SealedBaseReply(0x00, 0x12), SealedBaseReply(0x00, 0x14), SealedBaseReply(0x00, 0x21),
          SealedBaseReply(0x00, 0x04), badCrc, shortFrame, std::vector<uint8_t>{}}) {
        engine->OnLinkFrame(frame);
    }
    EXPECT_EQ(engine->Page(), 0x11);
    EXPECT_TRUE(view.statusTexts.empty());
    EXPECT_TRUE(view.shownSets.empty());
    EXPECT_EQ(view.controlTexts.size(), 3u);  // only the captions 1002, 1003 and 1032 were created with
    EXPECT_EQ(view.commandCtrlsEnabled, false);
}

TEST_F(ReplyTableTest, ControlChangeDuringDownloadOrUploadStartsTheUploadAgain) {
    // After the first download page, a parameter control change drops the download and starts an
    // upload at 0x01.
    Reply(0x00, 0x11);
    engine->OnParamControlChanged(1035);
    EXPECT_EQ(engine->Page(), 0x01);
    // A late echo of the abandoned download's page no longer matches and moves nothing.
    Reply(0x00, 0x12);  // the abandoned download
    EXPECT_EQ(engine->Page(), 0x01);
    Reply(0x00, 0x01);
    Reply(0x00, 0x02);
    EXPECT_EQ(engine->Page(), 0x03);
    // A change in the middle of the upload starts it again from page 0x01.
    engine->OnParamControlChanged(1013);
    EXPECT_EQ(engine->Page(), 0x01);
}

TEST_F(ReplyTableTest, RefusedEditStopsTheUploadWithItsMessage) {
    CompleteDownload();
    const size_t statusCount = view.statusTexts.size();
    view.editTexts.minPct[0] = "151";
    engine->OnEnterKey();
    ASSERT_EQ(view.validationFailures.size(), 1u);
    EXPECT_EQ(view.validationFailures[0].message, "Enter an integer between 0 and 150.");
    EXPECT_EQ(view.validationFailures[0].focusId, 1295);  // the last edit read
    // The refused upload never leaves status polling and adds no status text.
    EXPECT_EQ(engine->Page(), 0x21);
    EXPECT_EQ(view.statusTexts.size(), statusCount);
    EXPECT_EQ(view.commandCtrlsEnabled, true);
}

struct ResultCase {
    uint8_t result;
    const char* text;
    platform::window::ColorRef color;
};

// Results 0x02 to 0x06 report success, with 0x05 showing a progress text; the same numbers with
// 0x80 set are failures in red. 0x01 is tested separately because it starts a download.
TEST_F(ReplyTableTest, CommandResultsShowTheirTextClearTheCommandAndEnableControls) {
    const ResultCase cases[] = {
        {0x02, "图传重置成功", kBlack},     {0x03, "电压校准成功", kBlack},
        {0x04, "摇杆零点校准成功", kBlack}, {0x05, "正在进行摇杆行程校准...", kBlack},
        {0x06, "摇杆行程校准成功", kBlack}, {0x81, "参数重置失败", kRed},
        {0x82, "图传重置失败", kRed},       {0x83, "电压校准失败", kRed},
        {0x84, "摇杆零点校准失败", kRed},   {0x85, "摇杆行程校准启动失败", kRed},
        {0x86, "摇杆行程校准失败", kRed},
    };
    for (const ResultCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "result 0x" << std::hex << int(c.result));
        // Each case starts a zero-point command, and any listed result clears it, even one that
        // names another command.
        engine->OnButtonClicked(1004);
        ASSERT_EQ(engine->Command(), 4);
        ASSERT_EQ(view.commandCtrlsEnabled, false);
        // Echo 0x00 matches no page, so only the result byte acts.
        Reply(c.result, 0x00);
        EXPECT_EQ(view.LastStatus(), (configurator::core::StatusText{c.color, c.text}));
        EXPECT_EQ(engine->Command(), 0);
        EXPECT_EQ(view.commandCtrlsEnabled, true);
    }
}

TEST_F(ReplyTableTest, BytesThatCarryNoResultLeaveThePendingCommand) {
    engine->OnButtonClicked(1005);
    // None of these bytes is a result the engine handles, so command 5 stays pending with its
    // progress text.
    for (uint8_t result : {0x00, 0x07, 0x80, 0x87, 0xFF}) Reply(result, 0x00);
    EXPECT_EQ(engine->Command(), 5);
    EXPECT_EQ(view.commandCtrlsEnabled, false);
    EXPECT_EQ(view.LastStatus(), (configurator::core::StatusText{kBlack, "正在启动摇杆行程校准..."}));
}

TEST_F(ReplyTableTest, ParameterResetResultStartsADownloadBeforeTheEchoIsLookedAt) {
    CompleteDownload();
    view.yesNoAnswers = {true};
    engine->OnButtonClicked(1029);
    ASSERT_EQ(engine->Command(), 1);
    // The reply echoes the status page the engine was asking for, but the result has already
    // turned the engine to page 0x11, so the status payload is not shown.
    Reply(0x01, 0x21, {{0, 7}});
    // The newest two texts are the reset success, then the start of the new download.
    const size_t n = view.statusTexts.size();
    ASSERT_GE(n, 2u);
    EXPECT_EQ(view.statusTexts[n - 2], (configurator::core::StatusText{kBlack, "参数重置成功"}));
    EXPECT_EQ(view.statusTexts[n - 1], (configurator::core::StatusText{kBlack, "正在下载参数..."}));
    EXPECT_EQ(engine->Command(), 0);
    EXPECT_EQ(view.commandCtrlsEnabled, false);
    EXPECT_EQ(engine->Page(), 0x11);
    // The status payload byte (7) was not shown, so control 1164 stays empty.
    EXPECT_EQ(view.ControlText(1164), "");

    // A result and the echo of the page asked for in one frame: both are taken.
    engine->OnButtonClicked(1004);
    Reply(0x04, 0x11);
    EXPECT_EQ(engine->Command(), 0);
    // The result cleared command 4, and the echo of 0x11 moved the download on to 0x12.
    EXPECT_EQ(engine->Page(), 0x12);
}

}  // namespace

}  // namespace kivrel::base::core
