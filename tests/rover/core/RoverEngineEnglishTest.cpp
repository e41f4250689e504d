// The rover window's logic in English: its texts come from the English catalogue, and the buttons
// whose caption is their state still toggle by that caption.
#include <gtest/gtest.h>

#include <string>

#include "sim/serve/SimulatedDevice.h"
#include "tests/rover/core/RoverEngineFixture.h"
#include "tests/support/EnglishTexts.h"

namespace kivrel::rover::core {

using namespace kivrel::tests::support;

namespace {

// Colours that the recorded StatusText values are compared with.
constexpr platform::window::ColorRef kBlack = 0x000000;
constexpr platform::window::ColorRef kRed = 0x0000FF;

// The simulated rover starts before the engine, so the port list the engine builds at start
// already contains the simulator's port.
class EnglishRoverEngineTest : public RoverEngineFixture {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(sim.Start(error)) << error;
        // These status values should appear as "[0x05]" and as an error tooltip naming LED1 and
        // LED3, as the first test checks.
        sim.Rover()->SetStatus({2, 15, 0x05});
        // The captions the window's template creates in English.
        view.controlTexts[1002] = "Connect";
        view.controlTexts[1032] = "Upgrade";
        // Started last, so the engine sees both the running simulator and the seeded captions.
        StartEngine();
    }
    // Escape closes the engine without saving COM_NUM, so no Setting.ini is written into the
    // working folder.
    void TearDown() override { engine->OnWindowClosing(configurator::core::WindowCloseKind::Escape); }

    bool WaitForStatus(const std::string& text) {
        // Only the text is compared, in any colour, and the owner's loop is pumped until it
        // matches or PumpUntil gives up.
        return owner.PumpUntil([&] { return view.LastStatus().text == text; });
    }

    EnglishTexts english;
    // The options lambda runs while this member is built, after the base harness members exist, so
    // ports.Path() is already valid.
    sim::serve::SimulatedDevice sim{sim::devices::SimKind::Rover, [this] {
                                        sim::devices::SimOptions options;
                                        options.portMap = ports.Path();
                                        options.animated = false;
                                        return options;
                                    }()};
};

}  // namespace

TEST_F(EnglishRoverEngineTest, ConnectResetAndDisconnectInEnglish) {
    engine->OnButtonClicked(1002);
    EXPECT_EQ(view.LastStatus(), (configurator::core::StatusText{kBlack, "Connecting....."}));
    EXPECT_EQ(view.Text(1002), "Disconnect");
    ASSERT_TRUE(WaitForStatus("Parameters downloaded"));
    ASSERT_TRUE(owner.PumpUntil([&] { return view.errorCode.text == "[0x05]"; }));
    EXPECT_EQ(engine->ErrorTooltipText(), "Crystal error [LED1]\r\nVideo link error [LED3]\r\n");

    // One queued Yes answers the confirmation that button 1011 asks before resetting.
    view.yesNoAnswers = {true};
    engine->OnButtonClicked(1011);
    ASSERT_EQ(view.questions.size(), 1u);
    EXPECT_EQ(view.questions[0].title, "Reset video link");
    EXPECT_EQ(view.questions[0].text, "Do you really want to reset the video link?");
    EXPECT_EQ(view.LastStatus(), (configurator::core::StatusText{kBlack, "Resetting the video link..."}));
    ASSERT_TRUE(WaitForStatus("Video link reset"));

    engine->OnButtonClicked(1002);  // the caption says connected, so this disconnects
    EXPECT_EQ(view.Text(1002), "Connect");
    EXPECT_FALSE(engine->IsPortOpen());
}

TEST_F(EnglishRoverEngineTest, UpgradeButtonStartsAndStopsByItsEnglishCaption) {
    // The open-file dialog answers with this path when button 1031 asks for firmware.
    view.openFileAnswer = dir / "fw.sgcf";
    engine->OnButtonClicked(1031);
    EXPECT_EQ(view.LastStatus(), (configurator::core::StatusText{kBlack, "Rover firmware opened."}));
    engine->OnButtonClicked(1032);
    EXPECT_EQ(view.Text(1032), "Stop");
    EXPECT_EQ(view.LastStatus(), (configurator::core::StatusText{kBlack, "Entering upgrade mode..."}));
    engine->OnButtonClicked(1032);  // the caption says running, so this stops
    EXPECT_EQ(view.Text(1032), "Upgrade");
}

TEST_F(EnglishRoverEngineTest, ParameterFileThatCannotBeReadSaysSoInRed) {
    // No file is written at this path, so opening it fails and the status turns red.
    view.openFileAnswer = dir / "missing.kvlr";
    engine->OnButtonClicked(1013);
    EXPECT_EQ(view.LastStatus(),
              (configurator::core::StatusText{kRed, "Could not open the parameter file!"}));
    ASSERT_FALSE(view.fileRequests.empty());
    // The dialog filter pairs a label with a pattern, each ended by a bar.
    EXPECT_EQ(view.fileRequests.back().filter, "Rover parameters (*.kvlr)|*.kvlr|");
}

}  // namespace kivrel::rover::core
