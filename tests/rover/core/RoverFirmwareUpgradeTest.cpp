// The rover window's firmware upgrade: the file, the hand-over of the port, stop, and the
// library's reports as the window shows them.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/window/WindowMessages.h"
#include "rover/core/RoverParamFile.h"
#include "tests/rover/core/RoverEngineFixture.h"
#include "tests/support/PtyPair.h"
#include "tests/support/SampleFirmware.h"
#include "tests/support/TestDataHome.h"
#include "tests/support/TestFrames.h"
#include "upgrade/IapStatusRecord.h"

namespace kivrel::rover::core {

using namespace kivrel::tests::support;

using test_frames::SealedRoverReply;

namespace {

constexpr platform::window::ColorRef kBlack = 0x000000;
constexpr platform::window::ColorRef kRed = 0x0000FF;

class RoverUpgradeTest : public RoverEngineFixture {
protected:
    void SetUp() override {
        ports.Register(3, rover.SlavePath());
        StartEngine();
        ASSERT_EQ(engine->ComNumber(), 3);
    }
    // The engine and its upgrade library let go of the port before the device goes away.
    void TearDown() override { engine.reset(); }

    void OpenFirmware(const std::string& name) {
        view.openFileAnswer = dir / name;
        engine->OnButtonClicked(1031);
    }
    void Report(int32_t code, int32_t percent = 0) {
        engine->OnWindowMessage(platform::window::WM_IAP_STATUS,
                                upgrade::iap::MakeStatusRecord(code, percent));
    }
    void ClickUpgrade() { engine->OnButtonClicked(1032); }

    TestDataHome dataHome;
    PtyPair rover;
};

TEST_F(RoverUpgradeTest, OpeningAFileEnablesTheStartButton) {
    view.openFileAnswer.reset();
    engine->OnButtonClicked(1031);
    EXPECT_TRUE(view.statusTexts.empty());
    EXPECT_TRUE(view.enabledControls.empty());

    for (const char* name : {"air.sgcf", "again.sgcf"}) {
        OpenFirmware(name);
        EXPECT_EQ(view.LastStatus(), (configurator::core::StatusText{kBlack, "天空端固件已打开."}));
        EXPECT_EQ(view.enabledControls[1032], true);
    }
    ASSERT_EQ(view.fileRequests.size(), 3u);
    for (const platform::window::FileRequest& request : view.fileRequests) {
        EXPECT_EQ(request.mode, platform::window::FileDialogMode::Open);
        EXPECT_EQ(request.filter, "Firmware File(*.sgcf)|*.sgcf||");
        EXPECT_EQ(request.defaultExt, "*.*");
        EXPECT_EQ(request.initialName, "");
    }
}

TEST_F(RoverUpgradeTest, ReportsShowTheirTextsWithoutAPrefix) {
    struct Case {
        int32_t code;
        configurator::core::StatusText status;
        const char* caption;
    };
    const Case cases[] = {
        {4, {kRed, "串口打开失败!"}, "开始升级"},  {11, {kBlack, "正在升级..."}, "停止升级"},
        {27, {kBlack, "升级成功!"}, "开始升级"},   {31, {kRed, "设备类型错误!"}, "开始升级"},
        {32, {kRed, "升级步骤错误!"}, "开始升级"},
    };
    OpenFirmware("air.sgcf");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        view.controlTexts[1032] = "停止升级";
        Report(c.code, 10);
        EXPECT_EQ(view.LastStatus(), c.status);
        EXPECT_EQ(view.ControlText(1032), c.caption);
    }
    const size_t shown = view.statusTexts.size();
    view.controlTexts[1032] = "停止升级";
    Report(12, 20);
    EXPECT_EQ(view.statusTexts.size(), shown);
    EXPECT_EQ(view.ControlText(1032), "停止升级");
}

TEST_F(RoverUpgradeTest, ProgressRepaintsOnlyOnAChangedValue) {
    for (int32_t percent : {0, 0, 5, 5, 50, 100}) Report(11, percent);
    EXPECT_EQ(view.progressRepaints, (std::vector<int32_t>{5, 50, 100}));
    EXPECT_EQ(view.statusTexts.size(), 6u);
}

TEST_F(RoverUpgradeTest, StartHandsThePortOverAndDropsThePendingCommand) {
    engine->OnButtonClicked(1002);
    ASSERT_EQ(view.ControlText(1002), "断开设备");
    Feed(SealedRoverReply(0x00, 0x11, {0x01, 0x0A, 0x01, 0xA8, 0xC0, 0x14, 0x01, 0xA8, 0xC0}));
    const std::optional<RoverParams> downloaded = engine->DownloadedParams();
    ASSERT_TRUE(downloaded.has_value());
    view.yesNoAnswers = {true};
    engine->OnButtonClicked(1012);  // a confirmed parameter reset stays pending
    ASSERT_EQ(engine->Command(), 1);
    view.controlTexts[1163] = "V2.3";
    view.progressPercent = 70;

    OpenFirmware("air.sgcf");
    testing::internal::CaptureStderr();
    ClickUpgrade();
    const std::string said = testing::internal::GetCapturedStderr();

    EXPECT_FALSE(engine->IsPortOpen());
    EXPECT_EQ(engine->Command(), 0);
    EXPECT_EQ(engine->Page(), 0x11);
    EXPECT_EQ(view.commandCtrlsEnabled, false);
    EXPECT_EQ(view.ControlText(1002), "连接设备");
    EXPECT_EQ(view.LastStatus(), (configurator::core::StatusText{kBlack, "正在进入升级模式..."}));
    EXPECT_EQ(view.progressRepaints, (std::vector<int32_t>{0}));
    EXPECT_EQ(view.ControlText(1032), "停止升级");
    EXPECT_EQ(view.ControlText(1163), "");
    const std::vector<std::filesystem::path> backups = dataHome.Backups();
    ASSERT_EQ(backups.size(), 1u);
    EXPECT_EQ(backups[0].extension(), ".kvlr");
    EXPECT_NE(said.find(backups[0].string()), std::string::npos) << said;
    RoverParams saved;
    ASSERT_TRUE(ReadParamFile(backups[0], saved));
    EXPECT_EQ(saved, *downloaded);

    // Stop: the status line is cleared, the button turns back, the link stays closed.
    ClickUpgrade();
    EXPECT_EQ(view.LastStatus(), (configurator::core::StatusText{kBlack, ""}));
    EXPECT_EQ(view.ControlText(1032), "开始升级");
    EXPECT_FALSE(engine->IsPortOpen());
    EXPECT_EQ(view.ControlText(1002), "连接设备");
}

TEST_F(RoverUpgradeTest, StatusReplyStillQueuedAtTheStartIsDropped) {
    engine->OnButtonClicked(1002);
    Feed(SealedRoverReply(0x00, 0x11, {0x01, 0x0A, 0x01, 0xA8, 0xC0, 0x14, 0x01, 0xA8, 0xC0}));
    ASSERT_EQ(engine->Page(), 0x21);
    OpenFirmware("air.sgcf");
    ClickUpgrade();

    Feed(SealedRoverReply(0x00, 0x21, {7, 23, 0x01}));  // sent by the rover before its port closed

    EXPECT_EQ(view.ControlText(1163), "");
    EXPECT_EQ(view.ControlText(1164), "");
    EXPECT_EQ(view.errorCode, (configurator::core::StatusText{kBlack, ""}));
}

TEST_F(RoverUpgradeTest, ReportsStillQueuedAtAStopAreDroppedUntilTheNextStart) {
    OpenFirmware("air.sgcf");
    ClickUpgrade();
    ClickUpgrade();
    ASSERT_EQ(view.LastStatus(), (configurator::core::StatusText{kBlack, ""}));
    const std::vector<int32_t> repaints = view.progressRepaints;
    Report(11, 40);  // posted by the library before the stop reached it
    EXPECT_EQ(view.LastStatus(), (configurator::core::StatusText{kBlack, ""}));
    EXPECT_EQ(view.progressRepaints, repaints);

    ClickUpgrade();
    Report(11, 40);
    EXPECT_EQ(view.LastStatus(), (configurator::core::StatusText{kBlack, "正在升级..."}));
    EXPECT_EQ(view.progressPercent, 40);
}

TEST_F(RoverUpgradeTest, StartWithoutADownloadWritesNoBackup) {
    engine->OnButtonClicked(1002);
    ASSERT_EQ(view.ControlText(1002), "断开设备");
    OpenFirmware("air.sgcf");
    ClickUpgrade();
    EXPECT_FALSE(engine->IsPortOpen());
    EXPECT_TRUE(dataHome.Backups().empty());
}

TEST_F(RoverUpgradeTest, LibraryReportsAPortItCannotOpen) {
    WriteSampleFirmware(dir / "air.sgcf", upgrade::FirmwareTarget::Rover);
    OpenFirmware("air.sgcf");
    ports.Unregister(3);  // the adapter is gone by the time the upgrade starts
    ClickUpgrade();
    ASSERT_EQ(view.ControlText(1032), "停止升级");
    // The library's report reaches the window's queue like any posted block.
    ASSERT_TRUE(owner.PumpUntil([&] { return view.ControlText(1032) == "开始升级"; }));
    EXPECT_EQ(view.LastStatus(), (configurator::core::StatusText{kRed, "串口打开失败!"}));
}

// Both MCUs of the remote controller have the rover's chip: only the target tells their firmware
// apart, and the rover window always flashes the rover.
TEST_F(RoverUpgradeTest, AnotherMcusFirmwareIsRefusedBeforeThePortIsTouched) {
    WriteSampleFirmware(dir / "remote.bgsf", upgrade::FirmwareTarget::Master);
    OpenFirmware("remote.bgsf");
    ClickUpgrade();
    ASSERT_TRUE(owner.PumpUntil([&] { return view.ControlText(1032) == "开始升级"; }));
    EXPECT_EQ(view.LastStatus(), (configurator::core::StatusText{kRed, "设备类型错误!"}));
    EXPECT_TRUE(rover.ReadFromProgram(1, std::chrono::milliseconds(100)).empty());
}

}  // namespace

}  // namespace kivrel::rover::core
