// The base window's logic in English: its texts come from the English catalogue, and the buttons
// whose caption is their state still toggle by that caption.
#include <gtest/gtest.h>

#include <string>

#include "base/core/BaseProtocol.h"
#include "sim/serve/SimulatedDevice.h"
#include "tests/base/core/BaseEngineFixture.h"
#include "tests/support/EnglishTexts.h"
#include "tests/support/FileBytes.h"
#include "tests/support/PtyPair.h"
#include "tests/support/TestPortMap.h"

namespace kivrel::base::core {

using namespace kivrel::tests::support;

namespace {

// Text colours as the recording view stores them: black for progress and success, red for
// failures.
constexpr platform::window::ColorRef kBlack = 0x000000;
constexpr platform::window::ColorRef kRed = 0x0000FF;

// Runs the engine against a simulated base device whose serial port is published through a test
// port map, with the English catalogue active for the fixture's lifetime.
class EnglishBaseEngineTest : public BaseEngineTest {
protected:
    void SetUp() override {
        std::string error;
        // The simulator is started before the engine so that a Connect click finds its port.
        ASSERT_TRUE(sim.Start(error)) << error;
        // The captions the window's template creates in English.
        view.controlTexts[1002] = "Connect";
        view.controlTexts[1032] = "Upgrade";
        StartEngine();
    }
    // TearDown runs before the members are destroyed, so the engine is gone before the simulator
    // and the port map go.
    void TearDown() override { DestroyEngine(); }

    // Pumps the owner window's messages until the newest status text equals text; the result goes
    // to ASSERT_TRUE.
    bool WaitForStatus(const std::string& text) {
        return owner.PumpUntil([&] { return view.LastStatus().text == text; });
    }

    EnglishTexts english;
    TestPortMap portMap;
    // portMap is declared before sim, so its Path() is ready when this lambda builds the simulator
    // options; animated is off.
    sim::serve::SimulatedDevice sim{sim::devices::SimKind::Base, [this] {
                                        sim::devices::SimOptions options;
                                        options.portMap = portMap.Path();
                                        options.animated = false;
                                        return options;
                                    }()};
};

}  // namespace

TEST_F(EnglishBaseEngineTest, ConnectCommandAndDisconnectInEnglish) {
    // Connect shows its English text at once and flips the caption before any reply has arrived.
    engine->OnButtonClicked(1002);
    EXPECT_EQ(view.LastStatus(),
              (configurator::core::StatusText{
                  kBlack, "Serial port opened. Make sure the remote controller is switched on."}));
    EXPECT_EQ(view.ControlText(1002), "Disconnect");
    // Waits for the simulator to answer all download pages.
    ASSERT_TRUE(WaitForStatus("Parameters downloaded"));

    // The zero-point calibration runs against the simulator, which reports success.
    engine->OnButtonClicked(1004);
    EXPECT_EQ(view.LastStatus(),
              (configurator::core::StatusText{kBlack, "Calibrating the stick zero points..."}));
    ASSERT_TRUE(WaitForStatus("Stick zero points calibrated"));

    // The range message is English in both language tests.
    view.editTexts.voltCalib = "8000";
    engine->OnButtonClicked(1007);
    ASSERT_EQ(view.validationFailures.size(), 1u);
    EXPECT_EQ(view.validationFailures[0].message, "Enter an integer between 9000 and 15000.");

    engine->OnButtonClicked(1002);  // the caption says connected, so this disconnects
    EXPECT_EQ(view.ControlText(1002), "Connect");
    EXPECT_EQ(view.commandCtrlsEnabled, false);
}

TEST_F(EnglishBaseEngineTest, ConnectWithoutAMatchingPortExplainsInEnglish) {
    // This Setting.ini asks for USB ids 1A86:7523, which no port in the map carries; StartEngine
    // runs again because the file is read only when the engine starts.
    WriteFileBytes(IniPath(), "[Settings]\nMAIN_VID=1A86\nMAIN_PID=7523\n");
    StartEngine();
    engine->OnButtonClicked(1002);
    EXPECT_EQ(view.LastStatus(), (configurator::core::StatusText{
                                     kRed, "Could not open the serial port! Make sure USB is connected."}));
    // The tooltip gives the ids in lower case and names the keys that set them.
    EXPECT_EQ(
        view.statusToolTip,
        "no serial port with the USB ids 1a86:7523 (MAIN_VID/MAIN_PID in Setting.ini); kivrel-ports lists "
        "the serial ports there are");
    EXPECT_EQ(view.ControlText(1002), "Connect");
}

TEST_F(EnglishBaseEngineTest, UpgradeButtonStartsAndStopsByItsEnglishCaption) {
    PtyPair slave;
    // A pty registered with ids 10c4:ea60, the default SLAV_VID and SLAV_PID, stands in as the
    // controller slave.
    portMap.Register(9, slave.SlavePath(), "10c4", "ea60");
    view.openFileAnswer = dir / "fw.bmcf";
    // Button 1031 asks for the firmware file through the open dialog.
    engine->OnButtonClicked(1031);
    EXPECT_EQ(view.LastStatus(),
              (configurator::core::StatusText{kBlack, "Controller slave: firmware opened"}));

    // The first click starts the upgrade and the caption becomes Stop.
    engine->OnButtonClicked(1032);
    EXPECT_EQ(view.ControlText(1032), "Stop");
    engine->OnButtonClicked(1032);  // the caption says running, so this stops
    EXPECT_EQ(view.ControlText(1032), "Upgrade");
}

TEST_F(EnglishBaseEngineTest, GamepadViewerAndHardwareErrorsInEnglish) {
    engine->OnButtonClicked(1003);
    EXPECT_EQ(view.ControlText(1003), "Stop viewing gamepad data");
    // Control 1172 shows this notice while no gamepad report has come in.
    EXPECT_EQ(view.ControlText(1172), "No gamepad data! Is the USB gamepad enabled?");
    EXPECT_EQ(view.LastStatus(), (configurator::core::StatusText{kBlack, "Gamepad opened"}));
    engine->OnButtonClicked(1003);
    EXPECT_EQ(view.ControlText(1003), "View gamepad data");

    // Zero in both bytes gives the single no-error text; otherwise each error line ends with \r\n,
    // and the first byte's lines come before the second's.
    EXPECT_EQ(BaseErrorText(0, 0), "No hardware error");
    EXPECT_EQ(
        BaseErrorText(0x11, 0x02),
        "Master crystal error [LED1]\r\nMaster video link error [LED5]\r\nSlave stick error [LED2]\r\n");
}

}  // namespace kivrel::base::core
