// The port box and the COM_NUM key of the Setting.ini that both programs share.
#include <gtest/gtest.h>

#include "platform/profile/Profile.h"
#include "tests/rover/core/RoverEngineFixture.h"
#include "tests/support/FileBytes.h"

namespace kivrel::rover::core {

using namespace kivrel::tests::support;

namespace {

// Both ports are only map entries and are listed whether or not the device exists. As strings they
// sort COM10 before COM3, so index 0 is COM10 and index 1 is COM3.
class RoverPortSettingsTest : public RoverEngineFixture {
protected:
    // Map entries are listed whether or not their device exists; these are never opened.
    void SetUp() override {
        ports.Register(3, "/dev/kivrel-test-absent-3");
        ports.Register(10, "/dev/kivrel-test-absent-10");
    }

    std::string StoredComNum() const {
        // The "<missing>" default distinguishes a missing COM_NUM key from any stored value.
        return platform::profile::GetPrivateProfileString("Settings", "COM_NUM", "<missing>", IniPath());
    }
};

TEST_F(RoverPortSettingsTest, StoredIndexSelectsAnEntryOfTheSortedList) {
    struct Case {
        const char* fileText;  // nullptr: no Setting.ini
        int selected;
        int comNumber;
        const char* writtenAtClose;
    };
    // Leading digits are read, so " 1st" gives 1 and "COM3" gives 0. A missing file or key also
    // gives 0, which selects COM10.
    const Case cases[] = {
        {nullptr, 0, 10, "0"},
        {"[Settings]\r\nCOM_NUM=1\r\n", 1, 3, "1"},
        {"[Settings]\r\nCOM_NUM= 1st\r\n", 1, 3, "1"},
        {"[Settings]\r\nVOLT_CALIB=0\r\n", 0, 10, "0"},
        // Out of range: nothing selected, and minus one is kept for later starts.
        {"[Settings]\r\nCOM_NUM=2\r\n", -1, 0, "-1"},
        {"[Settings]\r\nCOM_NUM=-1\r\n", -1, 0, "-1"},
        {"[Settings]\r\nCOM_NUM=COM3\r\n", 0, 10, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileText ? c.fileText : "no file");
        // Each case starts without the previous case's Setting.ini, which the close at the end of
        // that case wrote.
        std::filesystem::remove(IniPath());
        if (c.fileText) WriteFileBytes(IniPath(), c.fileText);

        StartEngine();
        EXPECT_EQ(view.portEntries, (std::vector<std::string>{"COM10", "COM3"}));
        EXPECT_EQ(view.selectedPort, c.selected);
        EXPECT_EQ(engine->ComNumber(), c.comNumber);

        // CloseBox saves the index, while Escape, as CloseWithoutSaveWritesNothing shows, writes
        // nothing.
        engine->OnWindowClosing(configurator::core::WindowCloseKind::CloseBox);
        EXPECT_EQ(StoredComNum(), c.writtenAtClose);
    }
}

TEST_F(RoverPortSettingsTest, SaveKeepsTheBaseProgramsKeysByteForByte) {
    const std::string before =
        "; shared by both configurators\r\n"
        "[Settings]\r\n"
        "VOLT_CALIB=1\r\n"
        "MAIN_VID=0403\r\n"
        "MAIN_PID=6015\r\n"
        "COM_NUM=1\r\n"
        "SLAV_VID=10C4\r\n"
        "SLAV_PID=EA60\r\n"
        "USER_VID=CEEA\r\n"
        "USER_PID=3B5D\r\n"
        "\r\n"
        "[Other]\r\n"
        "COM_NUM=7\r\n";
    WriteFileBytes(IniPath(), before);
    StartEngine();
    view.selectedPort = 0;  // the user picks COM10
    engine->OnPortSelectionChanged();
    ASSERT_EQ(engine->ComNumber(), 10);

    engine->OnWindowClosing(configurator::core::WindowCloseKind::CloseBox);

    std::string after = before;
    // Only the value in [Settings] changes, from 1 to 0: the 9 characters of "COM_NUM=1". The
    // comment, the other keys and [Other]'s COM_NUM=7 stay byte for byte.
    after.replace(after.find("COM_NUM=1"), 9, "COM_NUM=0");
    EXPECT_EQ(ReadFileBytes(IniPath()), after);
}

TEST_F(RoverPortSettingsTest, CloseWithoutSaveWritesNothing) {
    StartEngine();
    engine->OnWindowClosing(configurator::core::WindowCloseKind::Escape);
    EXPECT_FALSE(std::filesystem::exists(IniPath()));
}

TEST_F(RoverPortSettingsTest, DropDownRereadsThePortsAndSelectsTheStoredIndexAgain) {
    struct Case {
        const char* stored;
        int removedPort;
        std::vector<std::string> entries;
        int selected;
        int comNumber;
    };
    const Case cases[] = {
        // The same index now names another port ...
        {"0", 10, {"COM3"}, 0, 3},
        // ... or nothing at all.
        {"1", 10, {"COM3"}, -1, 0},
        {"0", 3, {"COM10"}, 0, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "COM_NUM=" << c.stored << ", COM" << c.removedPort << " removed");
        WriteFileBytes(IniPath(), std::string("[Settings]\r\nCOM_NUM=") + c.stored + "\r\n");
        // SetUp registers both ports again, undoing the previous case's removal.
        SetUp();
        StartEngine();
        // The port is removed after start, so only the drop-down's reread sees the shorter list.
        ports.Unregister(c.removedPort);

        engine->OnPortDropDown();

        EXPECT_EQ(view.portEntries, c.entries);
        EXPECT_EQ(view.selectedPort, c.selected);
        EXPECT_EQ(engine->ComNumber(), c.comNumber);
        // The index follows the selection, so it is -1 when the stored index is past the end of
        // the new list.
        EXPECT_EQ(engine->ComIndex(), c.selected);
    }
}

TEST_F(RoverPortSettingsTest, ChangingThePortWhileDisconnectedOnlyTakesTheNewNumber) {
    StartEngine();
    const size_t textsBefore = view.statusTexts.size();
    view.selectedPort = 1;

    engine->OnPortSelectionChanged();

    EXPECT_EQ(engine->ComNumber(), 3);
    EXPECT_EQ(engine->ComIndex(), 1);
    // While disconnected, a port change adds no status text and only takes the new number.
    EXPECT_EQ(view.statusTexts.size(), textsBefore);
    EXPECT_EQ(view.Text(1002), "连接设备");
}

TEST_F(RoverPortSettingsTest, NoPortsMeansNoSelectionAndAFailedConnect) {
    ports.Unregister(3);
    ports.Unregister(10);
    StartEngine();
    EXPECT_TRUE(view.portEntries.empty());
    EXPECT_EQ(engine->ComNumber(), 0);

    engine->OnButtonClicked(1002);

    // With no port selected, the number is 0, so opening fails with a red status and the caption
    // stays on connect.
    EXPECT_EQ(view.LastStatus(), (configurator::core::StatusText{0x0000FF, "串口打开失败!"}));
    EXPECT_EQ(view.Text(1002), "连接设备");
}

}  // namespace

}  // namespace kivrel::rover::core
