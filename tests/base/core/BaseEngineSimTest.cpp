// The engine against the simulated remote controller on a pseudo-terminal, found through a
// port map of the test's own.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/window/WindowMessages.h"
#include "sim/serve/SimulatedDevice.h"
#include "tests/base/core/BaseEngineFixture.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TestFrames.h"
#include "tests/support/TestParamSets.h"
#include "tests/support/TestPortMap.h"
#include "tests/support/WaitUntil.h"

namespace kivrel::base::core {

using namespace kivrel::tests::support;

namespace {

constexpr platform::window::ColorRef kBlack = 0x000000;
constexpr platform::window::ColorRef kRed = 0x0000FF;

sim::devices::SimOptions QuietBaseOptions(const std::filesystem::path& portMap) {
    sim::devices::SimOptions options;
    options.portMap = portMap;
    options.seed = 1;
    options.animated = false;  // fixed status values
    return options;
}

class SimEngineTest : public BaseEngineTest {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(sim.Start(error)) << error;
        StartEngine();
    }
    void TearDown() override { DestroyEngine(); }

    bool WaitForStatus(const std::string& text) {
        return owner.PumpUntil([&] { return view.LastStatus().text == text; });
    }
    void ConnectAndDownload() {
        engine->OnButtonClicked(1002);
        ASSERT_EQ(view.LastStatus(),
                  (configurator::core::StatusText{kBlack, "串口打开成功。请确认遥控器已开启。"}));
        ASSERT_EQ(view.ControlText(1002), "断开设备");
        ASSERT_TRUE(WaitForStatus("参数下载成功"));
    }

    // Replies to requests sent before the result was handled still carry it; the next command would
    // take them for its own. Once the device has a request without the command, every request
    // with it is answered; a status value set after that, once shown, proves all answers handled.
    void DrainCommandReplies() {
        ASSERT_TRUE(owner.PumpUntil([&] {
            const std::optional<std::vector<uint8_t>> last = sim.Log().LastRequest();
            return last && (*last)[2] == 0;
        }));
        sim::devices::SimBaseStatus status = sim.Base()->Status();
        status.linkQuality = status.linkQuality == 100 ? 99 : 100;
        sim.Base()->SetStatus(status);
        const std::string shown = std::to_string(status.linkQuality);
        ASSERT_TRUE(owner.PumpUntil([&] { return view.ControlText(1183) == shown; }));
    }

    TestPortMap portMap;
    sim::serve::SimulatedDevice sim{sim::devices::SimKind::Base, QuietBaseOptions(portMap.Path())};
};

TEST_F(SimEngineTest, ConnectDownloadsTheSetThenPollsBothStatusPagesInTurn) {
    sim::devices::SimBaseDevice::Page general{};
    general[0] = 1;                                           // protocol mode
    general[2] = 3;                                           // stick mode "中国"
    general[5] = 0x00, general[6] = 0xC2, general[7] = 0x01;  // 115200
    general[13] = 4;                                          // channel 0 from DX
    sim.Base()->SetParamPage(1, general);
    sim::devices::SimBaseDevice::Page video{};
    video[0] = 1, video[1] = 0x0A, video[2] = 0x01, video[3] = 0xA8, video[4] = 0xC0;
    sim.Base()->SetParamPage(4, video);
    sim::devices::SimBaseStatus status;
    status.batteryMillivolts = 12345;
    status.masterErrors = 0x01;
    status.buttons = 0x0001;
    status.raw[0] = -1000;
    status.channels[5] = -100;
    sim.Base()->SetStatus(status);

    ConnectAndDownload();
    ASSERT_EQ(view.shownSets.size(), 1u);
    const BaseParamSet& set = view.shownSets[0].set;
    EXPECT_EQ(set.m_combo_main_com_mode, 1);
    EXPECT_EQ(set.m_combo_joystick_mode, 2);
    EXPECT_EQ(set.m_edit_base_aux_com_baud, 115200);
    EXPECT_EQ(set.m_combo_sbus_ch_map[0], 4);
    EXPECT_EQ(set.m_combo_radio_type, 1);
    EXPECT_EQ(set.m_self_ip_addr, 0xC0A8010Au);
    EXPECT_EQ(view.commandCtrlsEnabled, true);

    // The pages asked for, a run of repeats counted once: a request goes out every 20 ms, and it
    // asks for the same page again until the window has handled the echo.
    const auto pageRuns = [&] {
        std::vector<uint8_t> pages;
        for (const std::vector<uint8_t>& request : sim.Log().Requests()) {
            if (pages.empty() || pages.back() != request[5]) pages.push_back(request[5]);
        }
        return pages;
    };
    ASSERT_TRUE(owner.PumpUntil([&] { return pageRuns().size() >= 8 && view.ControlText(1301) == "-100"; }));
    EXPECT_EQ(view.ControlText(1165), "12.345");
    EXPECT_EQ(view.ControlText(1163), "[1.3][2.0]");
    EXPECT_EQ(view.ControlText(1164), "[3][2]");
    EXPECT_EQ(view.errorCode, (configurator::core::StatusText{kRed, "[0x01][0x00]"}));
    EXPECT_EQ(view.ControlText(1175), "-1000");
    EXPECT_EQ(view.ControlText(1289).substr(0, 5), "PWR:X");

    // On the wire: the download pages in order, then 0x21 and 0x22 in turn, one per echo.
    const std::vector<uint8_t> pages = pageRuns();
    EXPECT_EQ(std::vector<uint8_t>(pages.begin(), pages.begin() + 4),
              (std::vector<uint8_t>{0x11, 0x12, 0x13, 0x14}));
    for (size_t i = 4; i < pages.size(); ++i) EXPECT_EQ(pages[i], i % 2 == 0 ? 0x21 : 0x22) << "run " << i;
}

TEST_F(SimEngineTest, ComboChangeUploadsTheFourPages) {
    ConnectAndDownload();
    view.controls.m_combo_joystick_mode = 3;
    view.controls.m_combo_radio_type = 1;
    view.controls.m_combo_main_com_mode = -1;  // no selection
    view.controls.m_self_ip_addr = 0xC0A8010A;
    view.editTexts.minPct[0] = "55";
    view.editTexts.trimPct[1] = "-5";
    view.editTexts.failsafePct[15] = "-150";
    engine->OnParamControlChanged(1035);
    EXPECT_EQ(view.commandCtrlsEnabled, false);
    ASSERT_TRUE(WaitForStatus("参数上传成功"));
    EXPECT_EQ(view.commandCtrlsEnabled, true);

    const sim::devices::SimBaseDevice::Page general = sim.Base()->ParamPage(1);
    EXPECT_EQ(general[0], 0xFF);
    EXPECT_EQ(general[2], 4);
    const sim::devices::SimBaseDevice::Page travel = sim.Base()->ParamPage(2);
    EXPECT_EQ(travel[0], 55);
    EXPECT_EQ(travel[33], 0xFB);
    const sim::devices::SimBaseDevice::Page failsafe = sim.Base()->ParamPage(3);
    EXPECT_EQ(failsafe[46], 0x6A);
    EXPECT_EQ(failsafe[47], 0xFF);
    const sim::devices::SimBaseDevice::Page video = sim.Base()->ParamPage(4);
    EXPECT_EQ(std::vector<uint8_t>(video.begin(), video.begin() + 5),
              (std::vector<uint8_t>{1, 0x0A, 0x01, 0xA8, 0xC0}));

    // Then back to the status pages.
    const size_t polled = sim.Log().PageCount(0x22);
    EXPECT_TRUE(owner.PumpUntil([&] { return sim.Log().PageCount(0x22) > polled; }));
}

// What a tool does without widgets: the downloaded set goes back to the device unchanged, and a
// set shown in the window reaches it field for field.
TEST_F(SimEngineTest, ShownSetsUploadAsTheyWereShown) {
    ConnectAndDownload();
    std::vector<sim::devices::SimBaseDevice::Page> downloaded;
    for (int page = 1; page <= 4; ++page) downloaded.push_back(sim.Base()->ParamPage(page));
    engine->OnEnterKey();
    ASSERT_TRUE(WaitForStatus("参数上传成功"));
    for (int page = 1; page <= 4; ++page)
        EXPECT_EQ(sim.Base()->ParamPage(page), downloaded[page - 1]) << page;

    view.ShowParamSet(test_sets::DistinctBaseParamSet(), 12000);
    engine->OnEnterKey();
    ASSERT_TRUE(WaitForStatus("参数上传成功"));
    engine->OnButtonClicked(1002);
    ConnectAndDownload();
    ASSERT_EQ(view.shownSets.size(), 3u);  // two downloads and the set the test showed
    EXPECT_EQ(view.shownSets[2].set, test_sets::DistinctBaseParamSet());
}

struct SimCommandCase {
    int button;
    const char* done;
    const char* failed;
};

TEST_F(SimEngineTest, EachCommandShowsItsResultAndEnablesTheControls) {
    ConnectAndDownload();
    const SimCommandCase cases[] = {
        {1011, "图传重置成功", "图传重置失败"},
        {1007, "电压校准成功", "电压校准失败"},
        {1004, "摇杆零点校准成功", "摇杆零点校准失败"},
        {1005, "正在进行摇杆行程校准...", "摇杆行程校准启动失败"},
        {1006, "摇杆行程校准成功", "摇杆行程校准失败"},
        {1029, "正在下载参数...", "参数重置失败"},
    };
    for (const bool fail : {false, true}) {
        sim.Device().SetCommandFailureFraction(fail ? 1.0 : 0.0);
        for (const SimCommandCase& c : cases) {
            if (c.button == 1029 && !fail) continue;  // its success starts a download: a test of its own
            SCOPED_TRACE(testing::Message() << c.button << (fail ? " failing" : " succeeding"));
            view.yesNoAnswers = {true};
            engine->OnButtonClicked(c.button);
            EXPECT_EQ(view.commandCtrlsEnabled, c.button == 1029);
            ASSERT_TRUE(WaitForStatus(fail ? c.failed : c.done));
            EXPECT_EQ(view.LastStatus().color, fail ? kRed : kBlack);
            EXPECT_EQ(view.commandCtrlsEnabled, true);
            EXPECT_EQ(engine->Command(), 0);
            ASSERT_NO_FATAL_FAILURE(DrainCommandReplies());
        }
    }
    EXPECT_EQ(sim.Base()->VoltageCalibration(), 12000);
}

TEST_F(SimEngineTest, ParameterResetDownloadsTheFactorySetAgain) {
    ConnectAndDownload();
    sim::devices::SimBaseDevice::Page general = sim.Base()->ParamPage(1);
    general[2] = general[2] == 4 ? 1 : 4;  // a stick mode the factory set does not have
    sim.Base()->SetParamPage(1, general);

    view.yesNoAnswers = {true};
    engine->OnButtonClicked(1029);
    EXPECT_EQ(view.LastStatus(), (configurator::core::StatusText{kBlack, "正在重置参数..."}));
    EXPECT_EQ(view.commandCtrlsEnabled, true);
    const size_t firstText = view.statusTexts.size();
    // The request repeats every 20 ms until its result is handled, so a busy window thread finds
    // several results waiting; each one, in turn, starts the download again.
    ASSERT_TRUE(WaitUntil([&] { return sim.Device().SucceededCount(0x01) >= 2; }));
    ASSERT_TRUE(WaitForStatus("参数下载成功"));
    const size_t resets = sim.Device().SucceededCount(0x01);
    std::vector<configurator::core::StatusText> expected;
    for (size_t i = 0; i < resets; ++i) {
        expected.push_back({kBlack, "参数重置成功"});
        expected.push_back({kBlack, "正在下载参数..."});
    }
    expected.push_back({kBlack, "参数下载成功"});
    const std::vector<configurator::core::StatusText> texts(view.statusTexts.begin() + firstText,
                                                            view.statusTexts.end());
    EXPECT_EQ(texts, expected);
    ASSERT_EQ(view.shownSets.size(), 2u);
    EXPECT_EQ(view.shownSets[1].set.m_combo_joystick_mode,
              sim::devices::SimBaseDevice::DefaultParamPage(1)[2] - 1);
}

// The reader posts each frame to the window; a disconnect clicked meanwhile leaves some in the
// queue, and their results are of a device no longer connected.
// Polling goes on without the window's help: only a change of a shown value wakes it, once for
// both status pages.
TEST_F(SimEngineTest, SteadyStatusPagesLeaveTheWindowAsleep) {
    ConnectAndDownload();
    ASSERT_TRUE(owner.PumpUntil([&] { return !view.ControlText(1175).empty(); }));  // page 2 shown
    std::map<uint32_t, int> delivered;
    loop.SetReceiver([&](uint32_t message, std::vector<uint8_t> block) {
        ++delivered[message];
        engine->OnWindowMessage(message, std::move(block));
    });
    const auto statusRequests = [&] {
        size_t count = 0;
        for (const std::vector<uint8_t>& request : sim.Log().Requests()) count += request[5] >= 0x21;
        return count;
    };
    const size_t before = statusRequests();
    ASSERT_TRUE(owner.PumpUntil([&] { return statusRequests() >= before + 20; }));
    EXPECT_EQ(delivered[platform::window::WM_LINK_FRAME], 0);
    EXPECT_LE(delivered[platform::window::WM_LINK_STATUS], 1);  // one may have been on its way

    sim::devices::SimBaseStatus status = sim.Base()->Status();
    status.linkQuality = status.linkQuality == 100 ? 99 : 100;
    sim.Base()->SetStatus(status);
    const std::string shown = std::to_string(status.linkQuality);
    ASSERT_TRUE(owner.PumpUntil([&] { return view.ControlText(1183) == shown; }));
    const size_t changed = statusRequests();
    ASSERT_TRUE(owner.PumpUntil([&] { return statusRequests() >= changed + 20; }));
    EXPECT_EQ(delivered[platform::window::WM_LINK_FRAME], 0);
    EXPECT_LE(delivered[platform::window::WM_LINK_STATUS], 2);
}

TEST_F(SimEngineTest, FramesQueuedBeforeADisconnectAreDropped) {
    ConnectAndDownload();
    engine->OnButtonClicked(1002);
    ASSERT_EQ(view.ControlText(1002), "连接设备");
    const size_t texts = view.statusTexts.size();

    for (const uint8_t result : {0x02, 0x01}) {  // video reset done; parameter reset done
        engine->OnWindowMessage(platform::window::WM_LINK_FRAME, test_frames::SealedBaseReply(result, 0x11));
    }

    EXPECT_EQ(view.statusTexts.size(), texts);
    EXPECT_EQ(view.commandCtrlsEnabled, false);
    EXPECT_EQ(engine->Page(), 0x11);
}

// The user disconnects and connects again while replies of the old connection still wait in the
// window's queue: they must not act on the new one.
TEST_F(SimEngineTest, FramesQueuedBeforeAQuickReconnectAreDropped) {
    ConnectAndDownload();
    for (const uint8_t result : {0x02, 0x01}) {  // video reset done; parameter reset done
        loop.PostMessage(platform::window::WM_LINK_FRAME, test_frames::SealedBaseReply(result, 0x11));
    }
    engine->OnButtonClicked(1002);
    engine->OnButtonClicked(1002);
    ASSERT_EQ(view.ControlText(1002), "断开设备");
    view.statusTexts.clear();

    ASSERT_TRUE(WaitForStatus("参数下载成功"));
    for (const uint8_t result : {0x02, 0x01}) {
        EXPECT_EQ(
            std::count(view.statusTexts.begin(), view.statusTexts.end(), *BaseCommandResultText(result)), 0)
            << "result " << int(result);
    }
}

TEST_F(SimEngineTest, VoltageCalibrationRefusedAt8000SendsNothing) {
    ConnectAndDownload();
    view.editTexts.voltCalib = "8000";
    engine->OnButtonClicked(1007);
    ASSERT_EQ(view.validationFailures.size(), 1u);
    EXPECT_EQ(view.validationFailures[0].message, "Enter an integer between 9000 and 15000.");
    const size_t sent = sim.Log().TotalCount();
    ASSERT_TRUE(owner.PumpUntil([&] { return sim.Log().TotalCount() >= sent + 10; }));
    EXPECT_EQ(sim.Log().CommandCount(3), 0u);
    EXPECT_EQ(view.LastStatus(), (configurator::core::StatusText{kBlack, "参数下载成功"}));
}

TEST_F(SimEngineTest, ConnectWithoutAMatchingPortFailsInRed) {
    // Settings naming another converter (not the slave MCU's 10C4:EA60, which the simulated
    // controller registers too), then no port at all.
    WriteFileBytes(IniPath(), "[Settings]\nMAIN_VID=1A86\nMAIN_PID=7523\n");
    StartEngine();
    engine->OnButtonClicked(1002);
    EXPECT_EQ(view.LastStatus(), (configurator::core::StatusText{kRed, "串口打开失败!请确认已连接USB。"}));
    EXPECT_EQ(view.statusToolTip,
              "没有 USB ID 为 1a86:7523 的串口 (Setting.ini 中的 MAIN_VID/MAIN_PID); 用 kivrel-ports "
              "可列出现有的串口");
    std::filesystem::remove(IniPath());
    StartEngine();
    sim.Stop();
    view.controlTexts[1164] = "[3][2]";
    view.controlTexts[1163] = "[1.3][2.0]";
    view.errorCode = {kRed, "[0x01][0x00]"};
    engine->OnButtonClicked(1002);
    EXPECT_EQ(view.ControlText(1164), "");  // a connect clears the version and error boxes first
    EXPECT_EQ(view.ControlText(1163), "");
    EXPECT_EQ(view.errorCode, (configurator::core::StatusText{kBlack, ""}));
    EXPECT_EQ(view.LastStatus(), (configurator::core::StatusText{kRed, "串口打开失败!请确认已连接USB。"}));
    EXPECT_EQ(view.ControlText(1002), "连接设备");
    EXPECT_EQ(engine->Page(), 0x11);
    EXPECT_EQ(view.commandCtrlsEnabled, false);
}

TEST_F(SimEngineTest, UploadStartedBeforeConnectingGivesWayToTheDownload) {
    engine->OnEnterKey();
    EXPECT_EQ(view.LastStatus(), (configurator::core::StatusText{kBlack, "正在上传参数..."}));
    EXPECT_EQ(engine->Page(), 0x01);
    ConnectAndDownload();
    EXPECT_EQ(view.commandCtrlsEnabled, true);
    for (uint8_t page : {0x01, 0x02, 0x03, 0x04}) EXPECT_EQ(sim.Log().PageCount(page), 0u);
}

TEST_F(SimEngineTest, SettingsInUpperCaseFindAConverterListedInLowerCase) {
    sim::devices::SimOptions options = QuietBaseOptions(portMap.Path());
    options.vid = "1a86";
    options.pid = "7523";
    sim::serve::SimulatedDevice slave(sim::devices::SimKind::Base, options);
    std::string error;
    ASSERT_TRUE(slave.Start(error)) << error;
    WriteFileBytes(IniPath(), "[Settings]\nMAIN_VID=1A86\nMAIN_PID=7523\n");
    StartEngine();
    engine->OnButtonClicked(1002);
    ASSERT_TRUE(WaitForStatus("参数下载成功"));
    EXPECT_GT(slave.Log().PageCount(0x14), 0u);
    EXPECT_EQ(sim.Log().TotalCount(), 0u);
    DestroyEngine();
}

TEST_F(SimEngineTest, UnplugWhilePollingShowsOneErrorBoxAndTwoClicksReconnect) {
    ConnectAndDownload();
    ASSERT_TRUE(owner.PumpUntil([&] { return sim.Log().PageCount(0x22) >= 2; }));
    sim.Unplug();
    ASSERT_TRUE(owner.PumpUntil([&] { return !owner.ErrorBoxes().empty(); }));
    owner.PumpUntil([] { return false; }, std::chrono::milliseconds(200));  // ticks that find the port closed
    const std::vector<TestOwnerWindow::ErrorBox> boxes = owner.ErrorBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Application Error");
    EXPECT_EQ(boxes[0].text.rfind("WriteFile() Failed with the following error:\r\n", 0), 0u)
        << boxes[0].text;
    EXPECT_EQ(view.ControlText(1002), "断开设备");

    engine->OnButtonClicked(1002);  // the disconnect steps on the closed port
    EXPECT_EQ(view.LastStatus(), (configurator::core::StatusText{kBlack, ""}));
    EXPECT_EQ(view.ControlText(1002), "连接设备");
    EXPECT_EQ(view.commandCtrlsEnabled, false);

    std::string error;
    ASSERT_TRUE(sim.Start(error)) << error;
    ConnectAndDownload();
}

}  // namespace

}  // namespace kivrel::base::core
