/*
 * Checks LoadBaseSettings and SaveBaseSettings on the [Settings] section of Setting.ini. A load
 * must open the file exactly once and fill a BaseSettings. A FIFO in its place must give the
 * defaults without blocking and refuse the save. A read-only file must stay byte for byte as it
 * was when an ordinary user saves over it.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "base/core/BaseSettings.h"
#include "tests/support/FileBytes.h"
#include "tests/support/OpenCounter.h"
#include "tests/support/RunInChild.h"
#include "tests/support/TempDir.h"

namespace kivrel::base::core {

using namespace kivrel::tests::support;

namespace {

// The three id values all differ, so a key read into the wrong field shows up in the comparison.
const std::string kSettingIni =
    "[Settings]\r\nCOM_NUM=3\r\nVOLT_CALIB=1\r\nMAIN_VID=AAAA\r\nMAIN_PID=BBBB\r\nSLAV_VID=CCCC\r\n";

BaseSettings Expected() {
    BaseSettings settings;
    settings.m_nShowVoltCalib = 1;
    settings.m_strMainVid = "AAAA";
    settings.m_strMainPid = "BBBB";
    settings.m_strSlavVid = "CCCC";
    return settings;
}

TEST(BaseSettingsTest, LoadReadsTheFileOnce) {
    TempDir dir;
    WriteFileBytes(dir / "Setting.ini", kSettingIni);
    OpenCounter opens(dir / "Setting.ini");
    EXPECT_EQ(LoadBaseSettings(dir / "Setting.ini"), Expected());
    // Exactly one open of the file is allowed during the whole load.
    EXPECT_EQ(opens.Take(), 1);
}

// Setting.ini replaced by a FIFO: the program starts with the defaults instead of hanging, and the
// save at close fails without touching it.
TEST(BaseSettingsTest, FifoGivesTheDefaultsWithoutWaiting) {
    TempDir dir;
    // A FIFO with no writer would block a plain open; this is why the calls run in a child with a
    // five-second limit.
    ASSERT_EQ(mkfifo((dir / "Setting.ini").c_str(), 0600), 0);
    const int outcome = RunInChild(
        [&] {
            if (!(LoadBaseSettings(dir / "Setting.ini") == BaseSettings{})) return 1;
            return SaveBaseSettings(Expected(), dir / "Setting.ini") ? 2 : 0;
        },
        std::chrono::seconds(5));
    EXPECT_EQ(outcome, 0) << "-1: hung";
}

TEST(BaseSettingsTest, ReadOnlySettingIniIsNotOverwritten) {
    TempDir dir;
    WriteFileBytes(dir / "Setting.ini", kSettingIni);
    GiveToOrdinaryUser(dir.Path());
    // The ordinary user only has read permission, and the permission bits stop it from writing.
    std::filesystem::permissions(dir / "Setting.ini", std::filesystem::perms::owner_read);
    EXPECT_EQ(
        RunAsOrdinaryUser([&] { return SaveBaseSettings(BaseSettings{}, dir / "Setting.ini") ? 1 : 0; }), 0);
    EXPECT_EQ(ReadFileBytes(dir / "Setting.ini"), kSettingIni);
}

}  // namespace

}  // namespace kivrel::base::core
