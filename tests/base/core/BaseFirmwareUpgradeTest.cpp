// What only the base window's firmware upgrade does: two MCUs named by the file's extension, their
// ports found by USB ids, and the slave's upgrade beside a running link.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "configurator/core/StatusText.h"
#include "tests/base/core/BaseUpgradeHarness.h"

namespace kivrel::base::core {

using namespace kivrel::tests::support;

namespace {

constexpr platform::window::ColorRef kBlack = 0x000000;
constexpr platform::window::ColorRef kRed = 0x0000FF;

class BaseUpgradeTest : public ::testing::Test, protected BaseUpgradeHarness {
protected:
    void SetUp() override { StartWithConverters(); }
};

TEST_F(BaseUpgradeTest, FileExtensionNamesTheMcuAndItsPort) {
    struct Case {
        const char* file;
        const char* status;
        int port;
    };
    const Case cases[] = {
        {"fw.bgsf", "遥控器主控: 固件已打开", 7},
        {"fw.BGSF", "遥控器主控: 固件已打开", 7},
        {"fw.bmcf", "遥控器从机: 固件已打开", 9},
        {"fw.Bmcf", "遥控器从机: 固件已打开", 9},
        // Another kind keeps the last target's name, and no port matches.
        {"fw.bin", "遥控器从机: 固件已打开", -1},
        {"fw", "遥控器从机: 固件已打开", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        OpenFirmware(c.file);
        EXPECT_EQ(view.LastStatus(), (configurator::core::StatusText{kBlack, c.status}));
        EXPECT_EQ(UpgradePort(), c.port);
        EXPECT_EQ(view.enabledControls[1032], true);
    }
}

TEST_F(BaseUpgradeTest, StartFindsTheConverterAgainAfterAReplug) {
    OpenFirmware("fw.bmcf");
    ASSERT_EQ(UpgradePort(), 9);
    // Plugged in again in the other order: the numbers changed hands.
    portMap.Unregister(7);
    portMap.Unregister(9);
    portMap.Register(7, slaveDevice.SlavePath(), "10c4", "ea60");
    portMap.Register(9, masterDevice.SlavePath(), "0403", "6015");
    ClickUpgrade();
    EXPECT_EQ(UpgradePort(), 7);
}

TEST_F(BaseUpgradeTest, FirstFileOfAnotherKindHasNoTargetName) {
    OpenFirmware("firmware.hex");
    EXPECT_EQ(view.LastStatus(), (configurator::core::StatusText{kBlack, ": 固件已打开"}));
    EXPECT_EQ(UpgradePort(), -1);
}

TEST_F(BaseUpgradeTest, ReportsNameTheMcuWhoseUpgradeRuns) {
    OpenFirmware("master.bgsf");
    ClickUpgrade();
    OpenFirmware("slave.bmcf");  // picked for the next start while the master's upgrade runs
    ASSERT_EQ(view.LastStatus(), (configurator::core::StatusText{kBlack, "遥控器从机: 固件已打开"}));

    Report(11, 30);
    EXPECT_EQ(view.LastStatus(), (configurator::core::StatusText{kBlack, "遥控器主控: 正在升级..."}));
    Report(27);
    EXPECT_EQ(view.LastStatus(), (configurator::core::StatusText{kBlack, "遥控器主控: 升级成功!"}));

    ClickUpgrade();
    Report(32);
    EXPECT_EQ(view.LastStatus(), (configurator::core::StatusText{kRed, "遥控器从机: 升级步骤错误!"}));
}

TEST_F(BaseUpgradeTest, SlaveUpgradeLeavesTheLinkPolling) {
    engine->OnButtonClicked(1002);
    CompleteDownload();
    ASSERT_EQ(view.commandCtrlsEnabled, true);
    const size_t shown = view.statusTexts.size();

    OpenFirmware("slave.bmcf");
    ClickUpgrade();

    EXPECT_EQ(view.ControlText(1002), "断开设备");
    EXPECT_EQ(view.commandCtrlsEnabled, true);
    EXPECT_EQ(view.statusTexts.size(), shown + 1);  // only "遥控器从机: 固件已打开"
    EXPECT_EQ(view.ControlText(1032), "停止升级");
    EXPECT_TRUE(dataHome.Backups().empty());
    // The link's port is still open: the controller keeps receiving status requests. Requests
    // for the download written before it completed may still be queued ahead of them.
    bool statusRequested = false;
    for (int frames = 0; frames < 100 && !statusRequested; ++frames) {
        const std::vector<uint8_t> request = masterDevice.ReadFromProgram(56);
        ASSERT_EQ(request.size(), 56u);
        statusRequested = request[5] == 0x21;
    }
    EXPECT_TRUE(statusRequested);
}

}  // namespace

}  // namespace kivrel::base::core
