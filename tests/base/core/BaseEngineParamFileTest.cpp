// Opening and saving parameter files from the window's two buttons.
#include <gtest/gtest.h>

#include <string>

#include "platform/profile/Profile.h"
#include "tests/base/core/BaseEngineFixture.h"
#include "tests/support/FileBytes.h"

namespace kivrel::base::core {

using namespace kivrel::tests::support;

namespace {

// Text colours as the recording view stores them: black for success, red for failures.
constexpr platform::window::ColorRef kBlack = 0x000000;
constexpr platform::window::ColorRef kRed = 0x0000FF;

using ParamFileTest = StartedBaseEngineTest;

TEST_F(ParamFileTest, OpenShowsTheFileAndRemembersItsName) {
    const std::filesystem::path file = dir / "hand edited.kvlm";
    // CRLF line ends, a 0x-prefixed hex address and an upper-case key with spaces around it and
    // the value are all accepted when reading.
    WriteFileBytes(file,
                   "[Param]\r\nm_combo_joystick_mode=1\r\nm_self_ip_addr=0xc0a8010a\r\n"
                   " M_EDIT_SBUS_CH_TRIM_PCT[3] = -5 \r\n");
    view.openFileAnswer = file;
    engine->OnButtonClicked(1033);
    ASSERT_EQ(view.shownSets.size(), 1u);
    EXPECT_EQ(view.shownSets[0].set.m_combo_joystick_mode, 1);
    EXPECT_EQ(view.shownSets[0].set.m_self_ip_addr, 0xC0A8010Au);
    EXPECT_EQ(view.shownSets[0].set.m_edit_sbus_ch_trim_pct[3], -5);
    // The file holds no voltage, yet 12000 is shown with the set.
    EXPECT_EQ(view.shownSets[0].voltCalib, 12000);
    EXPECT_EQ(view.LastStatus(), (configurator::core::StatusText{kBlack, "参数文件打开成功"}));
    // The link is not touched: no upload, the controls as they were.
    EXPECT_EQ(engine->Page(), 0x11);
    EXPECT_EQ(view.commandCtrlsEnabled, false);

    view.openFileAnswer.reset();  // cancelled: nothing changes, the name stays
    engine->OnButtonClicked(1033);
    engine->OnButtonClicked(1033);
    // The dialog proposes no name before the first open, then the last opened name, and a cancel
    // does not clear it.
    EXPECT_EQ(view.FileDialogNames(platform::window::FileDialogMode::Open),
              (std::vector<std::string>{"", "hand edited.kvlm", "hand edited.kvlm"}));
    EXPECT_EQ(view.shownSets.size(), 1u);
}

TEST_F(ParamFileTest, SaveWritesTheValidatedAndCollectedSetAndOpensAgainUnchanged) {
    // Extreme and negative values test the round trip: -125 trim, INT32_MIN baud and -1 in a
    // channel map.
    view.editTexts.trimPct[2] = "-125";
    view.editTexts.baseAuxBaud = "-2147483648";
    view.controls.m_self_ip_addr = 0xC0A8010A;
    view.controls.m_combo_sbus_ch_map[15] = -1;
    const std::filesystem::path file = dir / "saved.kvlm";
    view.saveFileAnswer = file;
    const size_t statusCount = view.statusTexts.size();
    engine->OnButtonClicked(1034);
    EXPECT_EQ(view.statusTexts.size(), statusCount);  // a save says nothing when it works
    // The address is written as upper-case hex without a 0x prefix.
    EXPECT_EQ(platform::profile::GetPrivateProfileString("Param", "m_self_ip_addr", "", file), "C0A8010A");
    EXPECT_EQ(platform::profile::GetPrivateProfileString("Param", "m_edit_sbus_ch_trim_pct[2]", "", file),
              "-125");
    EXPECT_EQ(platform::profile::GetPrivateProfileString("Param", "m_combo_sbus_ch_map[15]", "", file), "-1");

    view.openFileAnswer = file;
    engine->OnButtonClicked(1033);
    ASSERT_EQ(view.shownSets.size(), 1u);
    // A default set with the four edited fields: every other field must come back from the file
    // unchanged.
    BaseParamSet expected;
    expected.m_edit_sbus_ch_trim_pct[2] = -125;
    expected.m_edit_base_aux_com_baud = INT32_MIN;
    expected.m_self_ip_addr = 0xC0A8010A;
    expected.m_combo_sbus_ch_map[15] = -1;
    EXPECT_EQ(view.shownSets[0].set, expected);
    EXPECT_EQ(view.FileDialogNames(platform::window::FileDialogMode::Open).back(), "saved.kvlm");
}

TEST_F(ParamFileTest, RefusedEditStopsTheSaveBeforeTheDialog) {
    // 151 is out of range, so the save stops before its dialog opens and no file is written.
    view.editTexts.failsafePct[0] = "151";
    view.saveFileAnswer = dir / "never.kvlm";
    engine->OnButtonClicked(1034);
    EXPECT_EQ(view.validationFailures.size(), 1u);
    EXPECT_TRUE(view.FileDialogNames(platform::window::FileDialogMode::Save).empty());
    EXPECT_FALSE(std::filesystem::exists(dir / "never.kvlm"));
}

TEST_F(ParamFileTest, FileThatCannotBeReadIsReportedInRedAndChangesNothing) {
    // A folder with the file's name cannot be read as a file.
    std::filesystem::create_directory(dir / "folder.kvlm");
    view.openFileAnswer = dir / "folder.kvlm";
    engine->OnButtonClicked(1033);
    EXPECT_EQ(view.LastStatus(), (configurator::core::StatusText{kRed, "参数文件打开失败!"}));
    EXPECT_TRUE(view.shownSets.empty());
}

TEST_F(ParamFileTest, FileThatCannotBeWrittenIsReportedInRed) {
    WriteFileBytes(dir / "plain file", "x");
    // The path runs through a regular file, so the file cannot be created.
    view.saveFileAnswer = dir / "plain file" / "p.kvlm";  // a folder that is a file
    engine->OnButtonClicked(1034);
    EXPECT_EQ(view.LastStatus(), (configurator::core::StatusText{kRed, "参数文件保存失败!"}));

    // A later save that works must not be left reading as the failure.
    view.saveFileAnswer = dir / "p.kvlm";
    engine->OnButtonClicked(1034);
    EXPECT_TRUE(std::filesystem::exists(dir / "p.kvlm"));
    // After a failed save, a save that works replaces the red text with an empty black one.
    EXPECT_EQ(view.LastStatus(), (configurator::core::StatusText{kBlack, ""}));

    // A save after another text leaves that text alone, as a save always did.
    view.ShowStatusText(kBlack, "参数下载成功");
    engine->OnButtonClicked(1034);
    // When the newest text is not a save failure, a successful save leaves it in place.
    EXPECT_EQ(view.LastStatus(), (configurator::core::StatusText{kBlack, "参数下载成功"}));
}

}  // namespace

}  // namespace kivrel::base::core
