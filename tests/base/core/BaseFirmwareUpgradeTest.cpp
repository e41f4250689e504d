// The firmware upgrade of the base window: file kinds and their ports, the start and stop of
// master and slave upgrades, and the library's reports as the window shows them.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/core/BaseParamFile.h"
#include "platform/window/WindowMessages.h"
#include "tests/base/core/BaseEngineFixture.h"
#include "tests/support/PtyPair.h"
#include "tests/support/SampleFirmware.h"
#include "tests/support/TestDataHome.h"
#include "tests/support/TestPortMap.h"
#include "upgrade/IapStatusRecord.h"

namespace kivrel::base::core {

using namespace kivrel::tests::support;

namespace {

constexpr platform::window::ColorRef kBlack = 0x000000;
constexpr platform::window::ColorRef kRed = 0x0000FF;

class BaseUpgradeTest : public BaseEngineTest {
protected:
    void SetUp() override {
        portMap.Register(7, masterDevice.SlavePath(), "0403", "6015");  // MAIN_VID/MAIN_PID defaults
        portMap.Register(9, slaveDevice.SlavePath(), "10c4", "ea60");   // SLAV_VID/SLAV_PID defaults
        StartEngine();
    }
    void TearDown() override { DestroyEngine(); }

    void OpenFirmware(const std::string& name) {
        view.openFileAnswer = dir / name;
        engine->OnButtonClicked(1031);
    }
    void Report(int32_t code, int32_t percent = 0) {
        engine->OnWindowMessage(platform::window::WM_IAP_STATUS,
                                upgrade::iap::MakeStatusRecord(code, percent));
    }
    void ClickUpgrade() { engine->OnButtonClicked(1032); }
    int32_t UpgradePort() const { return engine->FirmwareUpgrade().UpgradePort(); }

    TestDataHome dataHome;
    TestPortMap portMap;
    PtyPair masterDevice;
    PtyPair slaveDevice;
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

TEST_F(BaseUpgradeTest, CancelledFirmwareDialogChangesNothing) {
    view.openFileAnswer.reset();
    engine->OnButtonClicked(1031);
    ASSERT_EQ(view.fileRequests.size(), 1u);
    const platform::window::FileRequest& request = view.fileRequests[0];
    EXPECT_EQ(request.mode, platform::window::FileDialogMode::Open);
    EXPECT_EQ(request.filter, "Firmware File(*.bgsf;*.bmcf)|*.bgsf;*.bmcf||");
    EXPECT_EQ(request.defaultExt, "*.*");
    EXPECT_EQ(request.initialName, "");
    EXPECT_TRUE(view.statusTexts.empty());
    EXPECT_TRUE(view.enabledControls.empty());
}

TEST_F(BaseUpgradeTest, EndReportsShowTheirTextAndTurnTheButtonBack) {
    struct Case {
        int32_t code;
        configurator::core::StatusText status;
    };
    const Case cases[] = {
        {4, {kRed, "遥控器主控: 串口打开失败!"}},
        {27, {kBlack, "遥控器主控: 升级成功!"}},
        {31, {kRed, "遥控器主控: 设备类型错误!"}},
        {32, {kRed, "遥控器主控: 升级步骤错误!"}},
    };
    OpenFirmware("fw.bgsf");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        ClickUpgrade();
        ASSERT_EQ(view.ControlText(1032), "停止升级");
        Report(c.code);
        EXPECT_EQ(view.LastStatus(), c.status);
        EXPECT_EQ(view.ControlText(1032), "开始升级");
    }
}

TEST_F(BaseUpgradeTest, OtherCodesAndShortRecordsChangeNothing) {
    OpenFirmware("fw.bmcf");
    view.controlTexts[1032] = "停止升级";
    const size_t shown = view.statusTexts.size();
    for (int32_t code : {0, 12, 26, 28, 33, -1}) Report(code, 40);
    engine->OnWindowMessage(platform::window::WM_IAP_STATUS,
                            std::vector<uint8_t>(27, 0x0B));  // too short for the percentage
    engine->OnWindowMessage(platform::window::WM_IAP_STATUS, {});
    EXPECT_EQ(view.statusTexts.size(), shown);
    EXPECT_EQ(view.ControlText(1032), "停止升级");
    EXPECT_TRUE(view.progressRepaints.empty());
}

TEST_F(BaseUpgradeTest, ProgressRepaintsOnlyOnAChangedValue) {
    OpenFirmware("fw.bmcf");
    ClickUpgrade();
    const size_t shown = view.statusTexts.size();
    for (int32_t percent : {0, 0, 5, 5, 50, 100}) Report(11, percent);
    EXPECT_EQ(view.progressRepaints, (std::vector<int32_t>{5, 50, 100}));
    EXPECT_EQ(view.progressPercent, 100);
    ASSERT_EQ(view.statusTexts.size(), shown + 6);
    EXPECT_EQ(view.LastStatus(), (configurator::core::StatusText{kBlack, "遥控器从机: 正在升级..."}));
    EXPECT_EQ(view.ControlText(1032), "停止升级");
}

TEST_F(BaseUpgradeTest, ReportsStillQueuedAtAStopAreDroppedUntilTheNextStart) {
    OpenFirmware("fw.bmcf");
    ClickUpgrade();
    ClickUpgrade();
    ASSERT_EQ(view.ControlText(1032), "开始升级");
    const size_t shown = view.statusTexts.size();
    const std::vector<int32_t> repaints = view.progressRepaints;
    Report(11, 40);  // posted by the library before the stop reached it
    EXPECT_EQ(view.statusTexts.size(), shown);
    EXPECT_EQ(view.progressRepaints, repaints);

    ClickUpgrade();
    Report(11, 40);
    EXPECT_EQ(view.LastStatus(), (configurator::core::StatusText{kBlack, "遥控器从机: 正在升级..."}));
    EXPECT_EQ(view.progressPercent, 40);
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

TEST_F(BaseUpgradeTest, MasterUpgradeDisconnectsTheLinkAndKeepsTheDownloadedSet) {
    engine->OnButtonClicked(1002);
    ASSERT_EQ(view.ControlText(1002), "断开设备");
    Reply(0x00, 0x11, {{0, 1}, {1, 1}, {2, 3}});
    for (uint8_t page : {0x12, 0x13, 0x14}) Reply(0x00, page);
    const std::optional<BaseParamSet> downloaded = engine->DownloadedParamSet();
    ASSERT_TRUE(downloaded.has_value());
    ASSERT_NE(*downloaded, BaseParamSet{});
    view.yesNoAnswers = {true};
    engine->OnButtonClicked(1029);  // a pending parameter reset
    ASSERT_EQ(engine->Command(), 1);
    view.controlTexts[1163] = "V1.2/V1.0";
    view.progressPercent = 40;  // left by an earlier upgrade

    OpenFirmware("master.bgsf");
    testing::internal::CaptureStderr();
    ClickUpgrade();
    const std::string said = testing::internal::GetCapturedStderr();

    EXPECT_EQ(view.ControlText(1002), "连接设备");
    EXPECT_EQ(engine->Command(), 0);
    EXPECT_EQ(engine->Page(), 0x11);
    EXPECT_EQ(view.commandCtrlsEnabled, false);
    EXPECT_EQ(view.LastStatus(), (configurator::core::StatusText{kBlack, "遥控器主控: 正在进入升级模式..."}));
    EXPECT_EQ(view.progressRepaints, (std::vector<int32_t>{0}));
    EXPECT_EQ(view.ControlText(1032), "停止升级");
    EXPECT_EQ(view.ControlText(1163), "");
    const std::vector<std::filesystem::path> backups = dataHome.Backups();
    ASSERT_EQ(backups.size(), 1u);
    EXPECT_EQ(backups[0].extension(), ".kvlm");
    EXPECT_NE(said.find(backups[0].string()), std::string::npos) << said;
    BaseParamSet saved;
    ASSERT_TRUE(ReadParamFile(backups[0], saved));
    EXPECT_EQ(saved, *downloaded);

    // Stopping turns the button back at once and leaves the status line and the link as they are.
    ClickUpgrade();
    EXPECT_EQ(view.ControlText(1032), "开始升级");
    EXPECT_EQ(view.LastStatus(), (configurator::core::StatusText{kBlack, "遥控器主控: 正在进入升级模式..."}));
    EXPECT_EQ(view.ControlText(1002), "连接设备");
}

TEST_F(BaseUpgradeTest, MasterUpgradeWithoutADownloadWritesNoBackup) {
    engine->OnButtonClicked(1002);
    ASSERT_EQ(view.ControlText(1002), "断开设备");
    OpenFirmware("master.bgsf");
    ClickUpgrade();
    EXPECT_EQ(view.ControlText(1002), "连接设备");
    EXPECT_TRUE(dataHome.Backups().empty());
    EXPECT_TRUE(view.progressRepaints.empty());  // the bar already showed 0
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

TEST_F(BaseUpgradeTest, LibraryReportsAPortItCannotOpen) {
    WriteSampleFirmware(dir / "slave.bmcf", upgrade::FirmwareTarget::Slave);
    OpenFirmware("slave.bmcf");
    portMap.Unregister(9);  // the converter is gone by the time the upgrade starts
    ClickUpgrade();
    ASSERT_EQ(view.ControlText(1032), "停止升级");
    // The library's report reaches the window's queue like any posted block.
    ASSERT_TRUE(owner.PumpUntil([&] { return view.ControlText(1032) == "开始升级"; }));
    EXPECT_EQ(view.LastStatus(), (configurator::core::StatusText{kRed, "遥控器从机: 串口打开失败!"}));
    EXPECT_EQ(view.ControlText(1032), "开始升级");
}

}  // namespace

}  // namespace kivrel::base::core
