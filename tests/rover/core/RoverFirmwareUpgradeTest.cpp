// What only the rover window's firmware upgrade does: drop the status replies of the port it
// hands over, and flash nothing but rover firmware; and the frames a disconnect leaves queued.
#include <gtest/gtest.h>

#include <chrono>

#include "configurator/core/StatusText.h"
#include "platform/window/WindowMessages.h"
#include "tests/rover/core/RoverUpgradeHarness.h"
#include "tests/support/SampleFirmware.h"
#include "tests/support/TestFrames.h"

namespace kivrel::rover::core {

using namespace kivrel::tests::support;

using test_frames::SealedRoverReply;

namespace {

class RoverUpgradeTest : public ::testing::Test, protected RoverUpgradeHarness {
protected:
    void SetUp() override {
        StartOnCom3();
        ASSERT_EQ(engine->ComNumber(), 3);
    }
};

TEST_F(RoverUpgradeTest, StatusReplyStillQueuedAtTheStartIsDropped) {
    engine->OnButtonClicked(1002);
    Feed(SealedRoverReply(0x00, 0x11, {0x01, 0x0A, 0x01, 0xA8, 0xC0, 0x14, 0x01, 0xA8, 0xC0}));
    ASSERT_EQ(engine->Page(), 0x21);
    OpenFirmware("air.sgcf");
    ClickUpgrade();

    Feed(SealedRoverReply(0x00, 0x21, {7, 23, 0x01}));  // sent by the rover before its port closed

    EXPECT_EQ(view.ControlText(1163), "");
    EXPECT_EQ(view.ControlText(1164), "");
    EXPECT_EQ(view.errorCode, (configurator::core::StatusText{0x000000, ""}));
}

TEST_F(RoverUpgradeTest, FramesQueuedBeforeADisconnectAreDropped) {
    engine->OnButtonClicked(1002);
    ASSERT_EQ(view.ControlText(1002), "断开设备");
    engine->OnButtonClicked(1002);
    ASSERT_EQ(view.ControlText(1002), "连接设备");
    const size_t texts = view.statusTexts.size();

    // A video reset's result, then the parameter page the disconnect asks for again.
    engine->OnWindowMessage(platform::window::WM_LINK_FRAME, SealedRoverReply(0x02, 0x22));
    engine->OnWindowMessage(platform::window::WM_LINK_FRAME, SealedRoverReply(0x00, 0x11));

    EXPECT_EQ(view.statusTexts.size(), texts);
    EXPECT_EQ(view.commandCtrlsEnabled, false);
    EXPECT_EQ(engine->Page(), 0x11);
}

TEST_F(RoverUpgradeTest, FramesQueuedBeforeAQuickReconnectAreDropped) {
    engine->OnButtonClicked(1002);
    // A video reset's result and the parameter page, posted by the reader just before the
    // disconnect and still queued when the user connects again.
    loop.PostMessage(platform::window::WM_LINK_FRAME, SealedRoverReply(0x02, 0x11));
    loop.PostMessage(platform::window::WM_LINK_FRAME,
                     SealedRoverReply(0x00, 0x11, {0x01, 0x0A, 0x01, 0xA8, 0xC0, 0x14, 0x01, 0xA8, 0xC0}));
    engine->OnButtonClicked(1002);
    engine->OnButtonClicked(1002);
    ASSERT_EQ(view.ControlText(1002), "断开设备");
    const size_t texts = view.statusTexts.size();

    loop.RunQueued();

    EXPECT_EQ(view.statusTexts.size(), texts);
    EXPECT_EQ(view.commandCtrlsEnabled, false);
    EXPECT_EQ(engine->Page(), 0x11);
}

// Both MCUs of the remote controller have the rover's chip: only the target tells their firmware
// apart, and the rover window always flashes the rover.
TEST_F(RoverUpgradeTest, AnotherMcusFirmwareIsRefusedBeforeThePortIsTouched) {
    WriteSampleFirmware(dir / "remote.bgsf", upgrade::FirmwareTarget::Master);
    OpenFirmware("remote.bgsf");
    ClickUpgrade();
    ASSERT_TRUE(owner.PumpUntil([&] { return view.ControlText(1032) == "开始升级"; }));
    EXPECT_EQ(view.LastStatus(), (configurator::core::StatusText{0x0000FF, "设备类型错误!"}));
    EXPECT_TRUE(rover.ReadFromProgram(1, std::chrono::milliseconds(100)).empty());
}

}  // namespace

}  // namespace kivrel::rover::core
