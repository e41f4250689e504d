/*
 * Tests GamepadViewer through GamepadViewerHarness with a FakeUsbBackend. OnBnClickedGamepadView
 * switches viewing on and off, and input reports reach the label as hex text once PumpUntil
 * delivers their messages. An output thread sends a fixed 32-byte report while the device is open,
 * and device-change notices reopen a lost gamepad. After each step the tests check the state
 * (ViewerOff, ViewerOn, ViewerWaiting), the label, the button caption and the status line.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "base/core/GamepadViewer.h"
#include "platform/window/DeviceNotice.h"
#include "platform/window/WindowMessages.h"
#include "tests/base/support/GamepadViewerHarness.h"
#include "tests/support/FakeUsbBackend.h"
#include "tests/support/WaitUntil.h"

namespace kivrel::base::core {

using namespace kivrel::tests::support;

namespace {

using namespace std::chrono_literals;

// Expected label text while no report has arrived, and the button captions when off and when on.
const std::string kWaitingText = "未收到USB游戏手柄数据! 请确认USB游戏手柄已使能!";
const std::string kViewCaption = "查看游戏手柄数据";
const std::string kStopCaption = "取消查看游戏手柄数据";

// The 32 bytes 1..32 that every output report must carry.
std::vector<uint8_t> OutputReport() {
    std::vector<uint8_t> bytes;
    for (int i = 1; i <= 32; ++i) bytes.push_back(static_cast<uint8_t>(i));
    return bytes;
}

// A viewer on a recording window and a fake USB back end; the test thread is the window thread.
class GamepadViewerTest : public ::testing::Test, public GamepadViewerHarness {
protected:
    ~GamepadViewerTest() override { CloseViewer(); }  // before the back end goes
    void StartViewer(const BaseSettings& settings = {}) {
        GamepadViewerHarness::StartViewer(backend, settings);
    }

    // backend lives in this derived class and is destroyed before the harness base, so the
    // destructor closes the viewer first.
    FakeUsbBackend backend;
};

TEST_F(GamepadViewerTest, OpenShowsTheWaitingTextUntilTheFirstReport) {
    StartViewer();
    viewer->OnBnClickedGamepadView();

    EXPECT_EQ(viewer->State(), GamepadViewerState::ViewerOn);
    EXPECT_EQ(Label(), kWaitingText);
    EXPECT_EQ(view.LastStatus(),
              (configurator::core::StatusText{platform::window::kColorBlack, "游戏手柄设备打开成功"}));
    EXPECT_EQ(Caption(), kStopCaption);

    backend.QueueInputReport({0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A,
                              0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x10, 0x11, 0x12, 0x13, 0x14});
    // The report is read on the reader thread and shown only when its message is pumped, so the
    // label keeps the waiting text until then.
    ASSERT_TRUE(PumpUntil([&] { return Label() != kWaitingText; }));
    // Twenty bytes make one full line of sixteen, CRLF, then four words.
    EXPECT_EQ(Label(), "01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10\r\n11 12 13 14 ");
    backend.QueueInputReport({0xAB, 0xCD});
    // The new report replaces the label text instead of adding to it.
    ASSERT_TRUE(PumpUntil([&] { return Label() == "AB CD "; }));
}

TEST_F(GamepadViewerTest, NoGamepadShowsTheRedFailureAndKeepsTheCaption) {
    backend.Unplug();
    StartViewer();
    viewer->OnBnClickedGamepadView();

    // With the gamepad unplugged the open fails: the state stays off, the status turns red, and no
    // handle remains.
    EXPECT_EQ(viewer->State(), GamepadViewerState::ViewerOff);
    EXPECT_EQ(view.LastStatus(),
              (configurator::core::StatusText{platform::window::kColorRed,
                                              "游戏手柄设备打开失败!请确认遥控器已开启并已连接USB。"}));
    EXPECT_EQ(Caption(), kViewCaption);
    EXPECT_EQ(Label(), "");
    EXPECT_EQ(backend.OpenHandles(), 0);
}

TEST_F(GamepadViewerTest, SecondPressEmptiesTheLabelRestoresTheCaptionAndKeepsTheStatus) {
    StartViewer();
    viewer->OnBnClickedGamepadView();
    backend.QueueInputReport({0x55});
    ASSERT_TRUE(PumpUntil([&] { return Label() == "55 "; }));
    // Switching off must add no status line, so the success status stays the last one.
    const size_t statusCount = view.statusTexts.size();

    viewer->OnBnClickedGamepadView();

    EXPECT_EQ(viewer->State(), GamepadViewerState::ViewerOff);
    EXPECT_EQ(Label(), "");
    EXPECT_EQ(Caption(), kViewCaption);
    EXPECT_EQ(view.statusTexts.size(), statusCount);
    EXPECT_EQ(view.LastStatus(),
              (configurator::core::StatusText{platform::window::kColorBlack, "游戏手柄设备打开成功"}));
    EXPECT_EQ(backend.OpenHandles(), 0);
    // A report read just before the close and handled after it is dropped.
    viewer->OnGamepadData({0x66});
    EXPECT_EQ(Label(), "");
}

struct IdCase {
    const char* name;
    const char* vid;
    const char* pid;
    uint16_t expectedVid;
    uint16_t expectedPid;
};

class GamepadIdsTest : public GamepadViewerTest, public ::testing::WithParamInterface<IdCase> {};

TEST_P(GamepadIdsTest, SettingsAreReadAsHexadecimal) {
    BaseSettings settings;
    settings.m_strUserVid = GetParam().vid;
    settings.m_strUserPid = GetParam().pid;
    StartViewer(settings);
    viewer->OnBnClickedGamepadView();

    // OpenedIds records the ids each open was asked for; back() is the latest open.
    ASSERT_FALSE(backend.OpenedIds().empty());
    EXPECT_EQ(backend.OpenedIds().back(), std::make_pair(GetParam().expectedVid, GetParam().expectedPid));
}

// The cases show the parsing rules: an optional 0x or 0X prefix, either letter case, a stop at the
// first non-hex character, only the low 16 bits kept, and 0 when there are no digits.
INSTANTIATE_TEST_SUITE_P(Cases, GamepadIdsTest,
                         ::testing::Values(IdCase{"Defaults", "CEEA", "3B5D", 0xCEEA, 0x3B5D},
                                           IdCase{"PrefixAndLowerCase", "0xceea", "0X3b5d", 0xCEEA, 0x3B5D},
                                           IdCase{"StopsAtNonHex", "12g4", "3B5D 7", 0x0012, 0x3B5D},
                                           IdCase{"KeptTo16Bits", "1CEEA", "ABC3B5D", 0xCEEA, 0x3B5D},
                                           IdCase{"NoDigits", "", "xyz", 0x0000, 0x0000}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(GamepadViewerTest, OutputReportGoesOutOnlyWhileTheDeviceIsOpen) {
    StartViewer();
    // The output thread starts with StartViewer, before the button is pressed.
    EXPECT_TRUE(WaitUntil([&] { return viewer->OutputRunning(); }));
    // With the viewer off the output thread sleeps: no timer expiration is due to wake it.
    EXPECT_FALSE(viewer->OutputTicking());
    std::this_thread::sleep_for(100ms);
    EXPECT_TRUE(backend.OutputReports().empty());

    viewer->OnBnClickedGamepadView();
    EXPECT_TRUE(viewer->OutputTicking());
    // Five or more reports show the sends repeat while the device is open.
    ASSERT_TRUE(PumpUntil([&] { return backend.OutputReports().size() >= 5; }));
    for (const FakeUsbBackend::OutputReport& report : backend.OutputReports()) {
        EXPECT_EQ(report.endpoint, 0x01);
        EXPECT_EQ(report.bytes, OutputReport());
    }

    viewer->OnBnClickedGamepadView();
    EXPECT_FALSE(viewer->OutputTicking());
    const size_t sent = backend.OutputReports().size();
    // After switching off no more reports go out, yet the thread keeps running until Stop.
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(backend.OutputReports().size(), sent);
    EXPECT_TRUE(viewer->OutputRunning());
    EXPECT_FALSE(backend.TransferOnClosedHandle());
}

TEST_F(GamepadViewerTest, StopEndsEveryThreadAndClosesTheDevice) {
    backend.outTransferTime = 5ms;  // the close meets output transfers in progress
    StartViewer();
    viewer->OnBnClickedGamepadView();
    ASSERT_TRUE(PumpUntil([&] { return backend.OutputReports().size() >= 2; }));

    viewer->Stop();

    EXPECT_FALSE(viewer->OutputRunning());
    EXPECT_FALSE(backend.NoticesRunning());
    EXPECT_EQ(viewer->State(), GamepadViewerState::ViewerOff);
    EXPECT_EQ(backend.OpenHandles(), 0);
    const size_t sent = backend.OutputReports().size();
    const int reads = backend.InTransfers();
    // Any thread still running would add reports or transfers during this wait.
    std::this_thread::sleep_for(150ms);
    EXPECT_EQ(backend.OutputReports().size(), sent);
    EXPECT_EQ(backend.InTransfers(), reads);
    EXPECT_FALSE(backend.TransferOnClosedHandle());
}

TEST_F(GamepadViewerTest, UnplugAndReplugWhileViewingReopens) {
    StartViewer();
    viewer->OnBnClickedGamepadView();

    backend.Unplug();
    // GamepadLost turns true only once the loss message from the reader has been pumped.
    ASSERT_TRUE(PumpUntil([&] { return viewer->GamepadLost(); }));
    // The transfers fail meanwhile; the viewer stays on.
    EXPECT_EQ(viewer->State(), GamepadViewerState::ViewerOn);

    backend.Replug();
    // The pumped arrival notice makes the viewer reopen, which is the backend's second open.
    ASSERT_TRUE(PumpUntil([&] { return backend.Opens() == 2; }));
    EXPECT_EQ(viewer->State(), GamepadViewerState::ViewerOn);
    EXPECT_FALSE(viewer->GamepadLost());
    EXPECT_EQ(backend.OpenHandles(), 1);
    backend.QueueInputReport({0x7E});
    // The reopened handle delivers reports to the label again.
    ASSERT_TRUE(PumpUntil([&] { return Label() == "7E "; }));
    EXPECT_EQ(Caption(), kStopCaption);
}

TEST_F(GamepadViewerTest, UnplugAndReplugWhileOffDoesNothing) {
    StartViewer();
    backend.Unplug();
    backend.Replug();
    // While off, neither the loss nor the arrival leads to an open.
    PumpFor(100ms);

    EXPECT_EQ(viewer->State(), GamepadViewerState::ViewerOff);
    EXPECT_FALSE(viewer->GamepadLost());
    EXPECT_EQ(backend.Opens(), 0);
    EXPECT_EQ(Caption(), kViewCaption);
}

TEST_F(GamepadViewerTest, FailedReopenShowsTheFailureAndALaterArrivalRetries) {
    StartViewer();
    viewer->OnBnClickedGamepadView();
    backend.QueueInputReport({0x31});
    ASSERT_TRUE(PumpUntil([&] { return Label() == "31 "; }));
    backend.Unplug();
    ASSERT_TRUE(PumpUntil([&] { return viewer->GamepadLost(); }));
    backend.claimResult = platform::usb::UsbResult::Busy;  // another program took the interface meanwhile
    backend.Replug();
    ASSERT_TRUE(PumpUntil([&] { return backend.Opens() == 2; }));

    // As the open command shows a failure; the viewer stays on, waiting, with nothing stale shown.
    EXPECT_EQ(viewer->State(), GamepadViewerState::ViewerWaiting);
    EXPECT_EQ(view.LastStatus(),
              (configurator::core::StatusText{platform::window::kColorRed,
                                              "游戏手柄设备打开失败!请确认遥控器已开启并已连接USB。"}));
    EXPECT_EQ(Label(), "");
    EXPECT_EQ(Caption(), kStopCaption);
    EXPECT_EQ(backend.OpenHandles(), 0);
    EXPECT_FALSE(viewer->OutputTicking());  // nothing open to send to

    // The other program lets go; the next arrival of any device tries again.
    backend.claimResult = platform::usb::UsbResult::Ok;
    // The claim is Ok again, so this open succeeds, and the viewer returns to ViewerOn with the
    // waiting text.
    backend.NotifyOtherDevice(platform::usb::UsbDeviceEvent::Arrived);
    ASSERT_TRUE(PumpUntil([&] { return viewer->State() == GamepadViewerState::ViewerOn; }));
    EXPECT_EQ(view.LastStatus(),
              (configurator::core::StatusText{platform::window::kColorBlack, "游戏手柄设备打开成功"}));
    EXPECT_EQ(Label(), kWaitingText);
    EXPECT_EQ(Caption(), kStopCaption);
    EXPECT_EQ(backend.OpenHandles(), 1);
    EXPECT_FALSE(viewer->GamepadLost());
    EXPECT_TRUE(viewer->OutputTicking());
}

TEST_F(GamepadViewerTest, SwitchingOffForgetsAGamepadLostMeanwhile) {
    StartViewer();
    viewer->OnBnClickedGamepadView();
    backend.Unplug();
    ASSERT_TRUE(PumpUntil([&] { return viewer->GamepadLost(); }));
    // Switching off while lost clears the lost flag. After the replug the next press opens through
    // the button, which is the second open.
    viewer->OnBnClickedGamepadView();
    backend.Replug();
    viewer->OnBnClickedGamepadView();
    ASSERT_EQ(backend.Opens(), 2);

    // Another device arrives: the open gamepad is not reopened under the user.
    backend.NotifyOtherDevice(platform::usb::UsbDeviceEvent::Arrived);
    PumpFor(50ms);
    // With the lost flag cleared, the arrival triggers no reopen, so the count stays at 2.
    EXPECT_EQ(backend.Opens(), 2);
    EXPECT_FALSE(viewer->GamepadLost());
}

TEST_F(GamepadViewerTest, ButtonInWaitingStateSwitchesTheViewerOff) {
    StartViewer();
    viewer->OnBnClickedGamepadView();
    backend.Unplug();
    ASSERT_TRUE(PumpUntil([&] { return viewer->GamepadLost(); }));
    backend.claimResult = platform::usb::UsbResult::Busy;
    backend.Replug();
    ASSERT_TRUE(PumpUntil([&] { return viewer->State() == GamepadViewerState::ViewerWaiting; }));

    // In ViewerWaiting the button switches the viewer off instead of retrying the open.
    viewer->OnBnClickedGamepadView();

    EXPECT_EQ(viewer->State(), GamepadViewerState::ViewerOff);
    EXPECT_EQ(Caption(), kViewCaption);
    EXPECT_EQ(Label(), "");
}

TEST_F(GamepadViewerTest, OtherDevicesAndOtherNoticeTypesChangeNothing) {
    StartViewer();
    viewer->OnBnClickedGamepadView();

    backend.NotifyOtherDevice(platform::usb::UsbDeviceEvent::Left);  // the gamepad is still attached
    backend.NotifyOtherDevice(platform::usb::UsbDeviceEvent::Arrived);
    PumpFor(100ms);
    EXPECT_FALSE(viewer->GamepadLost());
    // The gamepad was never lost, so neither notice reopened it.
    EXPECT_EQ(backend.Opens(), 1);

    backend.Unplug();
    PumpFor(50ms);
    ASSERT_TRUE(viewer->GamepadLost());
    // An arrival of another kind of device, or while the gamepad is still away, reopens nothing.
    EXPECT_TRUE(viewer->OnDeviceChange(platform::window::DBT_DEVICEARRIVAL, 3));
    // An arrival reopens only once the gamepad is back, so the open count stays at 1.
    backend.NotifyOtherDevice(platform::usb::UsbDeviceEvent::Arrived);
    PumpFor(50ms);
    EXPECT_TRUE(viewer->GamepadLost());
    EXPECT_EQ(backend.Opens(), 1);
    // The viewer stays on throughout the loss.
    EXPECT_EQ(viewer->State(), GamepadViewerState::ViewerOn);
}

}  // namespace

}  // namespace kivrel::base::core
