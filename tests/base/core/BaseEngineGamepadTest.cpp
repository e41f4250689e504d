/*
 * Drives the gamepad viewer through a started engine on a fake USB backend. Button 1003 turns the
 * viewer on without touching the parameter link. Input reports and plug notices reach the engine
 * only when the owner window's messages are pumped or dispatched. Closing the window must stop the
 * output writer, the input reads and the notice thread for good.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "base/core/GamepadViewer.h"
#include "configurator/core/WindowCloseKind.h"
#include "tests/base/core/BaseEngineFixture.h"
#include "tests/support/WaitUntil.h"

namespace kivrel::base::core {

using namespace kivrel::tests::support;

// The gamepad viewer as the engine routes it: button 1003, the posted reports and device notices,
// and the window's close sequence.
namespace {

using namespace std::chrono_literals;
using GamepadEngineTest = StartedBaseEngineTest;

TEST_F(GamepadEngineTest, ButtonOpensTheViewerAndLeavesTheLinkAlone) {
    // The page is captured so the test can show that opening the viewer does not move the
    // parameter link.
    const uint8_t page = engine->Page();
    engine->OnButtonClicked(1003);

    EXPECT_EQ(engine->Gamepad().State(), GamepadViewerState::ViewerOn);
    EXPECT_EQ(view.Text(1003), "取消查看游戏手柄数据");
    EXPECT_EQ(view.LastStatus(),
              (configurator::core::StatusText{platform::window::kColorBlack, "游戏手柄设备打开成功"}));
    EXPECT_EQ(engine->Command(), 0);
    EXPECT_EQ(engine->Page(), page);
    // No download was answered, so the command controls are still off and the connect caption is
    // unchanged.
    EXPECT_EQ(view.commandCtrlsEnabled, false);
    EXPECT_EQ(view.Text(1002), "连接设备");
}

TEST_F(GamepadEngineTest, ReportsAndDeviceNoticesArriveAsWindowMessages) {
    engine->OnButtonClicked(1003);
    usb.QueueInputReport({0x01, 0xA0});
    // The report appears in control 1172 as upper-case hex bytes, each followed by a space.
    ASSERT_TRUE(owner.PumpUntil([&] { return view.Text(1172) == "01 A0 "; }));

    usb.Unplug();
    ASSERT_TRUE(owner.PumpUntil([&] { return engine->Gamepad().GamepadLost(); }));
    usb.Replug();
    ASSERT_TRUE(owner.PumpUntil([&] { return !engine->Gamepad().GamepadLost(); }));
    EXPECT_EQ(engine->Gamepad().State(), GamepadViewerState::ViewerOn);
    // Two opens show that the replug reopened the device rather than reusing the first handle.
    EXPECT_EQ(usb.Opens(), 2);
}

TEST_F(GamepadEngineTest, GamepadBackBeforeTheWindowHandlesItsRemovalIsReopened) {
    engine->OnButtonClicked(1003);
    usb.Unplug();
    // Waiting for one more input transfer after the unplug ensures a read has already met the
    // missing gamepad before it returns.
    const int transfers = usb.InTransfers();
    // A transfer begun while the gamepad is away meets it gone; then it is back.
    ASSERT_TRUE(WaitUntil([&] { return usb.InTransfers() > transfers; }));
    usb.Replug();

    ASSERT_TRUE(owner.PumpUntil([&] { return usb.Opens() == 2; }));
    EXPECT_EQ(engine->Gamepad().State(), GamepadViewerState::ViewerOn);
    // After the reopen only one handle is open.
    EXPECT_EQ(usb.OpenHandles(), 1);
}

TEST_F(GamepadEngineTest, SerialConvertersComingAndGoingChangeNothingInTheLink) {
    CompleteDownload();
    const uint8_t page = engine->Page();
    const size_t statusCount = view.statusTexts.size();
    int delivered = 0;
    // The receiver counts each posted message before passing it on, so the test knows the notices
    // arrived.
    loop.SetReceiver([&](uint32_t message, std::vector<uint8_t> block) {
        ++delivered;
        engine->OnWindowMessage(message, std::move(block));
    });
    for (platform::usb::UsbDeviceEvent event :
         {platform::usb::UsbDeviceEvent::Left, platform::usb::UsbDeviceEvent::Arrived})
        usb.NotifyOtherDevice(event);
    // Runs the queued window messages once, without waiting for more.
    owner.DispatchQueuedMessages();
    ASSERT_EQ(delivered, 2);  // both notices reached the engine

    // The serial converter notices left the page, the command, the status list, the connect
    // caption and the viewer as they were, and opened nothing.
    EXPECT_EQ(engine->Page(), page);
    EXPECT_EQ(engine->Command(), 0);
    EXPECT_EQ(view.statusTexts.size(), statusCount);
    EXPECT_EQ(view.Text(1002), "连接设备");
    EXPECT_EQ(engine->Gamepad().State(), GamepadViewerState::ViewerOff);
    EXPECT_EQ(usb.Opens(), 0);
}

TEST_F(GamepadEngineTest, ClosingTheWindowWhileViewingEndsEveryThread) {
    engine->OnButtonClicked(1003);
    // Waits until the output thread has sent at least two reports, so it is known to be running
    // when the close begins.
    ASSERT_TRUE(owner.PumpUntil([&] { return usb.OutputReports().size() >= 2; }));

    engine->OnWindowClosing(configurator::core::WindowCloseKind::Escape);

    EXPECT_FALSE(engine->Gamepad().OutputRunning());
    EXPECT_EQ(engine->Gamepad().State(), GamepadViewerState::ViewerOff);
    EXPECT_EQ(usb.OpenHandles(), 0);
    EXPECT_FALSE(usb.NoticesRunning());
    const size_t sent = usb.OutputReports().size();
    const int reads = usb.InTransfers();
    // After 100 ms the counters must still match, so no thread kept writing or reading after the
    // close returned.
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(usb.OutputReports().size(), sent);
    EXPECT_EQ(usb.InTransfers(), reads);
    EXPECT_FALSE(usb.TransferOnClosedHandle());
}

}  // namespace

}  // namespace kivrel::base::core
