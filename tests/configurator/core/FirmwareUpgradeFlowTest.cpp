// The firmware upgrade as both programs run it: the file dialog, the hand-over of the link's port
// with its backup, stop, and the library's reports in the status line, the button and the bar.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "base/core/BaseParamFile.h"
#include "configurator/core/StatusText.h"
#include "platform/window/WindowMessages.h"
#include "rover/core/RoverParamFile.h"
#include "tests/base/core/BaseUpgradeHarness.h"
#include "tests/rover/core/RoverUpgradeHarness.h"
#include "tests/support/EnglishTexts.h"
#include "tests/support/SampleFirmware.h"
#include "tests/support/TestFrames.h"

namespace kivrel::configurator::core {

using namespace kivrel::tests::support;

namespace {

constexpr platform::window::ColorRef kBlack = 0x000000;
constexpr platform::window::ColorRef kRed = 0x0000FF;

// What a program shows and keeps, as the tests expect it.
struct Expected {
    const char* file;  // a firmware file of the program's MCU
    upgrade::FirmwareTarget target;
    const char* fileFilter;
    const char* opened;     // the status line once the file is opened
    const char* prefix;     // before each report's text: the running MCU's name
    const char* afterStop;  // the status line after a stop
    const char* backupExtension;
    int resetParamsButton;  // a command that stays pending until the device answers
};

// The remote controller's row, then the rover's.
constexpr Expected kPrograms[] = {
    {"master.bgsf", upgrade::FirmwareTarget::Master, "Firmware File(*.bgsf;*.bmcf)|*.bgsf;*.bmcf||",
     "遥控器主控: 固件已打开", "遥控器主控: ", "遥控器主控: 正在进入升级模式...", ".kvlm", 1029},
    {"air.sgcf", upgrade::FirmwareTarget::Rover, "Firmware File(*.sgcf)|*.sgcf||", "天空端固件已打开.", "",
     "", ".kvlr", 1012},
};

// The remote controller's master MCU, whose converter is the link's port.
struct BaseProgram : base::core::BaseUpgradeHarness {
    using ParamSet = base::core::BaseParamSet;
    static constexpr const Expected& kExpected = kPrograms[0];

    /// Connects and downloads a set other than the empty one.
    void ConnectAndDownload() {
        engine->OnButtonClicked(1002);
        Reply(0x00, 0x11, {{0, 1}, {1, 1}, {2, 3}});
        for (uint8_t page : {0x12, 0x13, 0x14}) Reply(0x00, page);
    }
    void Start() { StartWithConverters(); }
    std::optional<ParamSet> Downloaded() const { return engine->DownloadedParamSet(); }
    void UnplugDevice() { portMap.Unregister(7); }
    static bool ReadBackup(const std::filesystem::path& path, ParamSet& set) {
        return base::core::ReadParamFile(path, set);
    }
};

// The rover, on the port of its port box.
struct RoverProgram : rover::core::RoverUpgradeHarness {
    using ParamSet = rover::core::RoverParams;
    static constexpr const Expected& kExpected = kPrograms[1];

    void ConnectAndDownload() {
        engine->OnButtonClicked(1002);
        Feed(test_frames::SealedRoverReply(0x00, 0x11,
                                           {0x01, 0x0A, 0x01, 0xA8, 0xC0, 0x14, 0x01, 0xA8, 0xC0}));
    }
    void Start() { StartOnCom3(); }
    std::optional<ParamSet> Downloaded() const { return engine->DownloadedParams(); }
    void UnplugDevice() { ports.Unregister(3); }
    static bool ReadBackup(const std::filesystem::path& path, ParamSet& params) {
        return rover::core::ReadParamFile(path, params);
    }
};

template <class Program>
class FirmwareUpgradeFlowTest : public ::testing::Test, protected Program {
protected:
    void SetUp() override { this->Start(); }

    /// The program's status text of a report: its running MCU's name, then the text.
    static StatusText Shown(platform::window::ColorRef color, const std::string& text) {
        return {color, Program::kExpected.prefix + text};
    }
};

using Programs = ::testing::Types<BaseProgram, RoverProgram>;
TYPED_TEST_SUITE(FirmwareUpgradeFlowTest, Programs);

TYPED_TEST(FirmwareUpgradeFlowTest, DialogOffersTheProgramsFilesAndAChoiceEnablesStart) {
    this->view.openFileAnswer.reset();
    this->engine->OnButtonClicked(1031);
    EXPECT_TRUE(this->view.statusTexts.empty());
    EXPECT_TRUE(this->view.enabledControls.empty());

    for (int opened = 0; opened < 2; ++opened) {
        this->OpenFirmware(TypeParam::kExpected.file);
        EXPECT_EQ(this->view.LastStatus(), (StatusText{kBlack, TypeParam::kExpected.opened}));
        EXPECT_EQ(this->view.enabledControls[1032], true);
    }
    ASSERT_EQ(this->view.fileRequests.size(), 3u);
    for (const platform::window::FileRequest& request : this->view.fileRequests) {
        EXPECT_EQ(request.mode, platform::window::FileDialogMode::Open);
        EXPECT_EQ(request.filter, TypeParam::kExpected.fileFilter);
        EXPECT_EQ(request.defaultExt, "*.*");
        EXPECT_EQ(request.initialName, "");
    }
}

TYPED_TEST(FirmwareUpgradeFlowTest, ReportsShowTheirTextsAndEndReportsTurnTheButtonBack) {
    struct Case {
        int32_t code;
        platform::window::ColorRef color;
        const char* text;
        const char* caption;
    };
    const Case cases[] = {
        {4, kRed, "串口打开失败!", "开始升级"},  {11, kBlack, "正在升级...", "停止升级"},
        {27, kBlack, "升级成功!", "开始升级"},   {31, kRed, "设备类型错误!", "开始升级"},
        {32, kRed, "升级步骤错误!", "开始升级"},
    };
    this->OpenFirmware(TypeParam::kExpected.file);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        if (this->view.ControlText(1032) == "开始升级") this->ClickUpgrade();
        ASSERT_EQ(this->view.ControlText(1032), "停止升级");
        this->Report(c.code, 10);
        EXPECT_EQ(this->view.LastStatus(), this->Shown(c.color, c.text));
        EXPECT_EQ(this->view.ControlText(1032), c.caption);
    }
}

// In English each program shows the reports of its own texts, and the button still toggles by its
// caption.
TYPED_TEST(FirmwareUpgradeFlowTest, ReportsAndButtonInEnglish) {
    const EnglishTexts english;
    this->view.controlTexts[1032] = "Upgrade";  // as the English template creates it
    struct Case {
        int32_t code;
        const char* baseText;
        const char* roverText;
        const char* caption;
    };
    const Case cases[] = {
        {4, "Controller master: could not open the serial port!", "Could not open the serial port!",
         "Upgrade"},
        {11, "Controller master: upgrading...", "Upgrading...", "Stop"},
        {27, "Controller master: upgrade succeeded!", "Upgrade succeeded!", "Upgrade"},
        {31, "Controller master: wrong device type!", "Wrong device type!", "Upgrade"},
        {32, "Controller master: upgrade step failed!", "Upgrade step failed!", "Upgrade"},
    };
    const bool base = std::is_same_v<TypeParam, BaseProgram>;
    this->OpenFirmware(TypeParam::kExpected.file);
    EXPECT_EQ(this->view.LastStatus().text,
              base ? "Controller master: firmware opened" : "Rover firmware opened.");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        if (this->view.ControlText(1032) == "Upgrade") this->ClickUpgrade();
        ASSERT_EQ(this->view.ControlText(1032), "Stop");
        this->Report(c.code, 10);
        EXPECT_EQ(this->view.LastStatus().text, base ? c.baseText : c.roverText);
        EXPECT_EQ(this->view.ControlText(1032), c.caption);
    }
}

TYPED_TEST(FirmwareUpgradeFlowTest, OtherCodesAndShortRecordsChangeNothing) {
    this->OpenFirmware(TypeParam::kExpected.file);
    this->ClickUpgrade();
    const std::vector<StatusText> shown = this->view.statusTexts;
    for (int32_t code : {0, 12, 26, 28, 33, -1}) this->Report(code, 40);
    this->engine->OnWindowMessage(platform::window::WM_IAP_STATUS,
                                  std::vector<uint8_t>(27, 0x0B));  // too short for the percentage
    this->engine->OnWindowMessage(platform::window::WM_IAP_STATUS, {});
    EXPECT_EQ(this->view.statusTexts, shown);
    EXPECT_EQ(this->view.ControlText(1032), "停止升级");
    EXPECT_TRUE(this->view.progressRepaints.empty());
}

TYPED_TEST(FirmwareUpgradeFlowTest, ProgressRepaintsOnlyOnAChangedValue) {
    this->OpenFirmware(TypeParam::kExpected.file);
    this->ClickUpgrade();
    const size_t shown = this->view.statusTexts.size();
    for (int32_t percent : {0, 0, 5, 5, 50, 100}) this->Report(11, percent);
    EXPECT_EQ(this->view.progressRepaints, (std::vector<int32_t>{5, 50, 100}));
    EXPECT_EQ(this->view.progressPercent, 100);
    EXPECT_EQ(this->view.statusTexts.size(), shown + 6);
    EXPECT_EQ(this->view.LastStatus(), this->Shown(kBlack, "正在升级..."));
}

TYPED_TEST(FirmwareUpgradeFlowTest, ReportsStillQueuedAtAStopAreDroppedUntilTheNextStart) {
    this->OpenFirmware(TypeParam::kExpected.file);
    this->ClickUpgrade();
    this->ClickUpgrade();
    ASSERT_EQ(this->view.ControlText(1032), "开始升级");
    const size_t shown = this->view.statusTexts.size();
    const std::vector<int32_t> repaints = this->view.progressRepaints;
    this->Report(11, 40);  // posted by the library before the stop reached it
    this->Report(27);
    EXPECT_EQ(this->view.statusTexts.size(), shown);
    EXPECT_EQ(this->view.progressRepaints, repaints);

    this->ClickUpgrade();
    this->Report(11, 40);
    EXPECT_EQ(this->view.LastStatus(), this->Shown(kBlack, "正在升级..."));
    EXPECT_EQ(this->view.progressPercent, 40);
}

TYPED_TEST(FirmwareUpgradeFlowTest, StartHandsTheLinksPortOverAndBacksUpTheDownload) {
    this->ConnectAndDownload();
    ASSERT_EQ(this->view.ControlText(1002), "断开设备");
    const std::optional<typename TypeParam::ParamSet> downloaded = this->Downloaded();
    ASSERT_TRUE(downloaded.has_value());
    ASSERT_NE(*downloaded, typename TypeParam::ParamSet{});
    this->view.yesNoAnswers = {true};
    this->engine->OnButtonClicked(TypeParam::kExpected.resetParamsButton);  // a confirmed reset stays pending
    ASSERT_EQ(this->engine->Command(), 1);
    this->view.controlTexts[1163] = "V1.2";
    this->view.progressPercent = 40;  // left by an earlier upgrade

    this->OpenFirmware(TypeParam::kExpected.file);
    testing::internal::CaptureStderr();
    this->ClickUpgrade();
    const std::string said = testing::internal::GetCapturedStderr();

    EXPECT_FALSE(this->engine->IsPortOpen());
    EXPECT_EQ(this->view.ControlText(1002), "连接设备");
    EXPECT_EQ(this->engine->Command(), 0);
    EXPECT_EQ(this->engine->Page(), 0x11);
    EXPECT_EQ(this->view.commandCtrlsEnabled, false);
    EXPECT_EQ(this->view.LastStatus(), this->Shown(kBlack, "正在进入升级模式..."));
    EXPECT_EQ(this->view.progressRepaints, (std::vector<int32_t>{0}));
    EXPECT_EQ(this->view.ControlText(1032), "停止升级");
    EXPECT_EQ(this->view.ControlText(1163), "");
    const std::vector<std::filesystem::path> backups = this->dataHome.Backups();
    ASSERT_EQ(backups.size(), 1u);
    EXPECT_EQ(backups[0].extension(), TypeParam::kExpected.backupExtension);
    EXPECT_NE(said.find(backups[0].string()), std::string::npos) << said;
    typename TypeParam::ParamSet saved{};
    ASSERT_TRUE(TypeParam::ReadBackup(backups[0], saved));
    EXPECT_EQ(saved, *downloaded);

    // A stop turns the button back at once and leaves the link closed.
    this->ClickUpgrade();
    EXPECT_EQ(this->view.ControlText(1032), "开始升级");
    EXPECT_EQ(this->view.LastStatus(), (StatusText{kBlack, TypeParam::kExpected.afterStop}));
    EXPECT_FALSE(this->engine->IsPortOpen());
    EXPECT_EQ(this->view.ControlText(1002), "连接设备");
}

TYPED_TEST(FirmwareUpgradeFlowTest, StartWithoutADownloadWritesNoBackup) {
    this->engine->OnButtonClicked(1002);
    ASSERT_EQ(this->view.ControlText(1002), "断开设备");
    this->OpenFirmware(TypeParam::kExpected.file);
    this->ClickUpgrade();
    EXPECT_FALSE(this->engine->IsPortOpen());
    EXPECT_TRUE(this->dataHome.Backups().empty());
    EXPECT_TRUE(this->view.progressRepaints.empty());  // the bar already showed 0
}

TYPED_TEST(FirmwareUpgradeFlowTest, LibraryReportsAPortItCannotOpen) {
    WriteSampleFirmware(this->dir / TypeParam::kExpected.file, TypeParam::kExpected.target);
    this->OpenFirmware(TypeParam::kExpected.file);
    this->UnplugDevice();  // gone by the time the upgrade starts
    this->ClickUpgrade();
    ASSERT_EQ(this->view.ControlText(1032), "停止升级");
    // The library's report reaches the window's queue like any posted block.
    ASSERT_TRUE(this->owner.PumpUntil([&] { return this->view.ControlText(1032) == "开始升级"; }));
    EXPECT_EQ(this->view.LastStatus(), this->Shown(kRed, "串口打开失败!"));
}

}  // namespace

}  // namespace kivrel::configurator::core
