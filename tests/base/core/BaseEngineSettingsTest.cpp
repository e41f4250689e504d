// Setting.ini: read once at start, written once at close, only with a close request.
#include <gtest/gtest.h>

#include <string>

#include "platform/profile/Profile.h"
#include "tests/base/core/BaseEngineFixture.h"
#include "tests/support/FileBytes.h"

namespace kivrel::base::core {

using namespace kivrel::tests::support;

namespace {

// Unlike the started fixtures, each test writes the file it wants before calling StartEngine
// itself.
class SettingsTest : public BaseEngineTest {
protected:
    void WriteIni(const std::string& text) { WriteFileBytes(IniPath(), text); }
    // "<missing>" tells an absent key apart from an empty value.
    std::string Key(const char* section, const char* key) {
        return platform::profile::GetPrivateProfileString(section, key, "<missing>", IniPath());
    }
};

TEST_F(SettingsTest, FirstStartInAnEmptyFolderUsesAndWritesTheDefaults) {
    StartEngine();
    EXPECT_EQ(engine->Settings().m_strMainVid, "0403");
    EXPECT_EQ(engine->Settings().m_strMainPid, "6015");
    EXPECT_EQ(engine->Settings().m_strSlavVid, "10C4");
    EXPECT_EQ(engine->Settings().m_strSlavPid, "EA60");
    EXPECT_EQ(engine->Settings().m_strUserVid, "CEEA");
    EXPECT_EQ(engine->Settings().m_strUserPid, "3B5D");
    EXPECT_EQ(view.voltCalibShown, false);
    // Starting does not create the file; only a close request writes it.
    EXPECT_FALSE(std::filesystem::exists(IniPath()));

    engine->OnWindowClosing(configurator::core::WindowCloseKind::CloseBox);
    const std::pair<const char*, const char*> expected[] = {
        {"VOLT_CALIB", "0"},  {"MAIN_VID", "0403"}, {"MAIN_PID", "6015"}, {"SLAV_VID", "10C4"},
        {"SLAV_PID", "EA60"}, {"USER_VID", "CEEA"}, {"USER_PID", "3B5D"},
    };
    // All seven keys are written at close, including defaults that were never in a file.
    for (const auto& [key, value] : expected) EXPECT_EQ(Key("Settings", key), value) << key;
}

TEST_F(SettingsTest, EscapeAndDestructionWithoutCloseRequestWriteNothing) {
    StartEngine();
    engine->OnWindowClosing(configurator::core::WindowCloseKind::Escape);
    DestroyEngine();
    StartEngine();
    DestroyEngine();
    // Neither an Escape close nor destruction without a close request writes the file.
    EXPECT_FALSE(std::filesystem::exists(IniPath()));
}

TEST_F(SettingsTest, VoltCalibDecidesWhetherTheCalibrationIsOffered) {
    // Text with no leading number reads as 0, while " -3" counts as nonzero and offers the
    // calibration.
    const std::pair<const char*, bool> cases[] = {{"0", false}, {"1", true}, {"abc", false}, {" -3", true}};
    for (const auto& [value, shown] : cases) {
        SCOPED_TRACE(value);
        WriteIni(std::string("[Settings]\nVOLT_CALIB=") + value + "\n");
        // Cleared so that each start's own report is seen, not the previous case's.
        view.voltCalibShown.reset();
        StartEngine();
        EXPECT_EQ(view.voltCalibShown, shown);
    }
}

TEST_F(SettingsTest, CloseWritesBackWhatWasReadAndKeepsTheRoverKey) {
    // COM_NUM and the [Other] section are not read by these checks; the close must keep them.
    WriteIni("[Settings]\nCOM_NUM=5\nVOLT_CALIB=7abc\nMAIN_VID=10C4\nMAIN_PID=ea60\n[Other]\nx=1\n");
    StartEngine();
    EXPECT_EQ(view.voltCalibShown, true);
    EXPECT_EQ(engine->Settings().m_strMainVid, "10C4");
    EXPECT_EQ(engine->Settings().m_strMainPid, "ea60");

    // Edits made to the file while the program runs are overwritten at close.
    platform::profile::WritePrivateProfileString("Settings", "MAIN_VID", "AAAA", IniPath());
    engine->OnWindowClosing(configurator::core::WindowCloseKind::CloseBox);
    // "7abc" is written back as 7, the number that was read from it.
    EXPECT_EQ(Key("Settings", "VOLT_CALIB"), "7");
    EXPECT_EQ(Key("Settings", "MAIN_VID"), "10C4");
    EXPECT_EQ(Key("Settings", "MAIN_PID"), "ea60");
    // A key absent from the file is written with its default.
    EXPECT_EQ(Key("Settings", "SLAV_VID"), "10C4");
    EXPECT_EQ(Key("Settings", "COM_NUM"), "5");
    EXPECT_EQ(Key("Other", "x"), "1");
}

TEST_F(SettingsTest, RefusedEditAtCloseShowsItsMessageAndSavesAnyway) {
    StartEngine();
    // "x" is not an integer, so validation at close fails.
    view.editTexts.trimPct[4] = "x";
    engine->OnWindowClosing(configurator::core::WindowCloseKind::CloseBox);
    ASSERT_EQ(view.validationFailures.size(), 1u);
    EXPECT_EQ(view.validationFailures[0].message, "Enter an integer.");
    // The settings are written even though the edit was refused.
    EXPECT_EQ(Key("Settings", "USER_PID"), "3B5D");
}

TEST_F(SettingsTest, QuitSignalWithARefusedEditSavesWithoutABox) {
    StartEngine();
    view.editTexts.trimPct[4] = "x";
    engine->OnWindowClosing(configurator::core::WindowCloseKind::QuitSignal);
    EXPECT_TRUE(view.validationFailures.empty());  // nobody may be there to answer it
    EXPECT_EQ(Key("Settings", "USER_PID"), "3B5D");
}

TEST_F(SettingsTest, ClosingTwiceAndThenDestroyingIsHarmless) {
    StartEngine();
    engine->OnWindowClosing(configurator::core::WindowCloseKind::Escape);
    engine->OnWindowClosing(
        configurator::core::WindowCloseKind::CloseBox);  // already closed: nothing more happens
    DestroyEngine();
    // The first close was Escape, so the later close request and the destruction still leave no
    // file.
    EXPECT_FALSE(std::filesystem::exists(IniPath()));
}

}  // namespace

}  // namespace kivrel::base::core
