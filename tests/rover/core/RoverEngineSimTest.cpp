// The engine against the simulated rover on a pseudo-terminal: the whole road from the connect
// button through the serial port, the sender and the frame synchronizer and back.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "platform/window/WindowMessages.h"
#include "sim/serve/SimulatedDevice.h"
#include "tests/rover/core/RoverEngineFixture.h"

namespace kivrel::rover::core {

namespace {

constexpr platform::window::ColorRef kBlack = 0x000000;
constexpr platform::window::ColorRef kRed = 0x0000FF;
constexpr auto kWait = std::chrono::milliseconds(5000);

// expected appear in all in this order, with anything in between.
bool ContainsInOrder(const std::vector<configurator::core::StatusText>& all,
                     const std::vector<configurator::core::StatusText>& expected) {
    // Each search starts just past the previous match, so expected texts must appear at increasing
    // positions. For all {B, A, B} and expected {A, B}, A is found at 1 and B is then searched
    // from 2 and found at 2, giving true; expected {B, B, A} would fail. An empty expected list
    // gives true.
    auto at = all.begin();
    for (const configurator::core::StatusText& text : expected) {
        at = std::find(at, all.end(), text);
        if (at == all.end()) return false;
        ++at;
    }
    return true;
}

class RoverSimTest : public RoverEngineFixture {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(sim.Start(error)) << error;
        // The rover answers with the set 1, 192.168.1.10, 192.168.1.20.
        sim.Rover()->SetParamPage({0x01, 0x0A, 0x01, 0xA8, 0xC0, 0x14, 0x01, 0xA8, 0xC0});
        // The same status values the English test uses, here shown with Chinese texts.
        sim.Rover()->SetStatus({2, 15, 0x05});
    }

    void TearDown() override {
        // The program closes before the device goes away, as it would at the desk.
        if (engine) engine->OnWindowClosing(configurator::core::WindowCloseKind::Escape);
    }

    sim::devices::SimOptions Options() const {
        sim::devices::SimOptions options;
        options.portMap = ports.Path();
        options.animated = false;
        // A fixed seed makes the simulator behave the same on every run.
        options.seed = 7;
        return options;
    }

    bool Shown(const configurator::core::StatusText& text) const {
        return std::find(view.statusTexts.begin(), view.statusTexts.end(), text) != view.statusTexts.end();
    }

    // Connect and wait for the parameter download that follows.
    void ConnectAndDownload() {
        // Clearing first means Shown only matches texts from this connect, not a download from an
        // earlier one.
        view.statusTexts.clear();
        engine->OnButtonClicked(1002);
        ASSERT_EQ(view.Text(1002), "断开设备");
        ASSERT_TRUE(engine->IsPortOpen());
        ASSERT_TRUE(owner.PumpUntil([&] { return Shown({kBlack, "参数下载成功"}); }));
    }

    // Built after the base fixture, so Options() can read ports.Path().
    sim::serve::SimulatedDevice sim{sim::devices::SimKind::Rover, Options()};
};

TEST_F(RoverSimTest, ConnectDownloadsTheSetThenPollsTheStatus) {
    StartEngine();
    // The simulator's port is the only entry in the port map, so it becomes the selected port.
    ASSERT_EQ(engine->ComNumber(), sim.ComNumber());

    engine->OnButtonClicked(1002);
    EXPECT_EQ(view.LastStatus(), (configurator::core::StatusText{kBlack, "正在连接设备....."}));
    EXPECT_EQ(view.Text(1002), "断开设备");
    ASSERT_TRUE(owner.PumpUntil([&] { return Shown({kBlack, "参数下载成功"}); }));
    // The address fields are the four page bytes after the type, read low byte first: 0x0A, 0x01,
    // 0xA8, 0xC0 give 0xC0A8010A.
    EXPECT_EQ(view.shownParamSets.back(), (RoverParams{1, 0xC0A8010A, 0xC0A80114}));
    EXPECT_EQ(view.commandCtrlsEnabled, true);

    // Polling shows the first status value as "[2]" and the second in tenths, so 15 appears as
    // "[1.5]".
    ASSERT_TRUE(owner.PumpUntil([&] { return view.Text(1164) == "[2]"; }));
    EXPECT_EQ(view.Text(1163), "[1.5]");
    EXPECT_EQ(view.errorCode, (configurator::core::StatusText{kRed, "[0x05]"}));
    EXPECT_EQ(engine->ErrorTooltipText(), "晶振错误[LED1]\r\n图传错误[LED3]\r\n");

    // A steady status leaves the window asleep; a change wakes it once.
    std::map<uint32_t, int> delivered;
    // This receiver replaces the loop's delivery. It counts each message id and then forwards to
    // the engine, so the test can see what reached the window.
    loop.SetReceiver([&](uint32_t message, std::vector<uint8_t> block) {
        ++delivered[message];
        engine->OnWindowMessage(message, std::move(block));
    });
    // Page 0x21 requests are the status polls, and five more of them must pass while the counts
    // are watched.
    const size_t before = sim.Log().PageCount(0x21);
    ASSERT_TRUE(owner.PumpUntil([&] { return sim.Log().PageCount(0x21) >= before + 5; }));
    EXPECT_EQ(delivered[platform::window::WM_LINK_FRAME], 0);
    EXPECT_LE(delivered[platform::window::WM_LINK_STATUS], 1);  // one may have been on its way

    // Zero in the error field turns the code black and leaves the tooltip with its no-error text.
    sim.Rover()->SetStatus({2, 16, 0x00});
    ASSERT_TRUE(owner.PumpUntil([&] {
        return view.errorCode == configurator::core::StatusText{kBlack, "[0x00]"};
    }));
    EXPECT_EQ(view.Text(1163), "[1.6]");
    EXPECT_EQ(engine->ErrorTooltipText(), "无硬件错误");
    const size_t changed = sim.Log().PageCount(0x21);
    ASSERT_TRUE(owner.PumpUntil([&] { return sim.Log().PageCount(0x21) >= changed + 5; }));
    EXPECT_EQ(delivered[platform::window::WM_LINK_FRAME], 0);
    EXPECT_LE(delivered[platform::window::WM_LINK_STATUS], 2);
    EXPECT_EQ(sim.Log().PageCount(0x01), 0u) << "polling never writes the rover's set";
}

TEST_F(RoverSimTest, RadioTypeChangeUploadsTheWholeSetUntilTheEcho) {
    StartEngine();
    ConnectAndDownload();
    // Before any upload the payload bytes of a status request are zero.
    const size_t statusRequests = sim.Log().PageCount(0x21);
    // Waiting for a fresh request ensures the one checked was sent after the download finished.
    ASSERT_TRUE(sim.Log().WaitForPageCount(0x21, statusRequests + 1, kWait));
    EXPECT_EQ(sim.Log().LastRequestOfPage(0x21),
              (std::vector<uint8_t>{0xA6, 0xB1, 0x00, 0x21, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xB1, 0xCF}));

    // The user picks "CX670X" with 192.168.1.10 and 192.168.1.20 in the address controls.
    sim.Rover()->SetParamPage({0x00, 0, 0, 0, 0, 0, 0, 0, 0});
    view.paramControls = {1, 0xC0A8010A, 0xC0A80114};
    engine->OnRadioTypeChanged();
    EXPECT_EQ(view.LastStatus(), (configurator::core::StatusText{kBlack, "正在上传参数..."}));
    // Command controls stay disabled while an upload is in flight and are enabled again on the
    // echo.
    EXPECT_EQ(view.commandCtrlsEnabled, false);
    ASSERT_TRUE(owner.PumpUntil([&] { return Shown({kBlack, "参数上传成功"}); }));
    EXPECT_EQ(view.commandCtrlsEnabled, true);
    // After the upload the engine returns to polling page 0x21.
    EXPECT_EQ(engine->Page(), 0x21);

    EXPECT_EQ(sim.Log().LastRequestOfPage(0x01),
              (std::vector<uint8_t>{0xA6, 0xB1, 0x00, 0x01, 0x01, 0x0A, 0x01, 0xA8, 0xC0, 0x14, 0x01, 0xA8,
                                    0xC0, 0x3E, 0xD3}));
    EXPECT_EQ(sim.Rover()->ParamPage(),
              (sim::devices::SimRoverDevice::Page{0x01, 0x0A, 0x01, 0xA8, 0xC0, 0x14, 0x01, 0xA8, 0xC0}));

    // Status requests from now on carry the uploaded set in bytes 4-12.
    const size_t afterUpload = sim.Log().PageCount(0x21);
    ASSERT_TRUE(sim.Log().WaitForPageCount(0x21, afterUpload + 1, kWait));
    EXPECT_EQ(sim.Log().LastRequestOfPage(0x21),
              (std::vector<uint8_t>{0xA6, 0xB1, 0x00, 0x21, 0x01, 0x0A, 0x01, 0xA8, 0xC0, 0x14, 0x01, 0xA8,
                                    0xC0, 0x07, 0xDE}));
}

TEST_F(RoverSimTest, ResetsWithTheirResults) {
    struct Case {
        int button;
        bool fails;
        std::vector<configurator::core::StatusText> texts;
        bool groupEnabled;
    };
    const Case cases[] = {
        {1012,
         false,
         {{kBlack, "正在重置参数..."},
          {kBlack, "参数重置成功"},
          {kBlack, "正在下载参数..."},
          {kBlack, "参数下载成功"}},
         true},
        {1012, true, {{kBlack, "正在重置参数..."}, {kRed, "参数重置失败"}}, true},
        {1011, false, {{kBlack, "正在重置图传..."}, {kBlack, "图传重置成功"}}, true},
        {1011, true, {{kBlack, "正在重置图传..."}, {kRed, "图传重置失败"}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.texts.back().text);
        // Each case closes the previous engine and starts a fresh one with an empty view. That way
        // queued answers and recorded texts never carry over between cases.
        if (engine) engine->OnWindowClosing(configurator::core::WindowCloseKind::Escape);
        view = RecordingRoverView{};
        StartEngine();
        ConnectAndDownload();
        view.statusTexts.clear();
        // Button 1012 resets parameters with command 0x01, and button 1011 resets the video link
        // with command 0x02.
        const uint8_t command = c.button == 1012 ? 0x01 : 0x02;
        // The simulator fails the next one of this command, which should give the red failure
        // text.
        if (c.fails) sim.Device().ScriptCommandFailures(command, 1);

        view.yesNoAnswers.push_back(true);  // the question is answered Yes
        engine->OnButtonClicked(c.button);
        ASSERT_TRUE(owner.PumpUntil([&] { return view.LastStatus() == c.texts.back(); }));

        EXPECT_TRUE(ContainsInOrder(view.statusTexts, c.texts));
        // Success and failure both leave no pending command.
        EXPECT_EQ(engine->Command(), 0x00);
        EXPECT_EQ(view.commandCtrlsEnabled, c.groupEnabled);
        // Only a successful parameter reset is followed by a download whose set can be checked.
        if (c.button == 1012 && !c.fails) {
            // The rover's factory set, read again: LC6600, 192.168.1.11, 192.168.1.10.
            EXPECT_EQ(view.shownParamSets.back(), (RoverParams{0, 0xC0A8010B, 0xC0A8010A}));
        }
    }
}

TEST_F(RoverSimTest, UploadAskedWhileDisconnectedIsReplacedByADownloadAtConnect) {
    StartEngine();
    // Requested while disconnected: the upload is only recorded as pending page 0x01, with no port
    // open.
    view.paramControls = {1, 0x0A000002, 0x0A000001};
    engine->OnEnterKey();
    EXPECT_EQ(view.LastStatus(), (configurator::core::StatusText{kBlack, "正在上传参数..."}));
    EXPECT_EQ(view.commandCtrlsEnabled, false);
    EXPECT_EQ(engine->Page(), 0x01);

    ConnectAndDownload();

    // At connect the pending upload is replaced by a download, so no page 0x01 request ever
    // reaches the rover and its set is unchanged.
    EXPECT_EQ(sim.Log().PageCount(0x01), 0u);
    EXPECT_EQ(sim.Rover()->ParamPage(),
              (sim::devices::SimRoverDevice::Page{0x01, 0x0A, 0x01, 0xA8, 0xC0, 0x14, 0x01, 0xA8, 0xC0}));
    EXPECT_EQ(view.commandCtrlsEnabled, true);
}

TEST_F(RoverSimTest, ResetConfirmedWhileDisconnectedGoesOutAtConnect) {
    StartEngine();
    view.yesNoAnswers.push_back(true);  // the question is answered Yes
    // With no port open, the confirmed reset waits as command 0x02 until a connect sends it.
    engine->OnButtonClicked(1011);
    ASSERT_EQ(engine->Command(), 0x02);

    engine->OnButtonClicked(1002);

    ASSERT_TRUE(owner.PumpUntil([&] { return Shown({kBlack, "图传重置成功"}); }));
    EXPECT_EQ(engine->Command(), 0x00);
}

TEST_F(RoverSimTest, SilentRoverKeepsTheConnectTextAndDisconnectResetsTheLink) {
    // The silent rover never answers, so the connect never gets past asking for page 0x11.
    sim.Faults().SetSilent(true);
    StartEngine();
    view.yesNoAnswers.push_back(true);  // the question is answered Yes
    engine->OnButtonClicked(1012);
    engine->OnButtonClicked(1002);

    // The question is repeated every tick without end.
    ASSERT_TRUE(sim.Log().WaitForPageCount(0x11, 3, kWait));
    EXPECT_EQ(sim.Log().LastRequestOfPage(0x11),
              (std::vector<uint8_t>{0xA6, 0xB1, 0x01, 0x11, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xC4, 0x1D}));
    EXPECT_EQ(view.LastStatus(), (configurator::core::StatusText{kBlack, "正在连接设备....."}));
    // The caption already says connected while the status still says connecting.
    EXPECT_EQ(view.Text(1002), "断开设备");

    engine->OnButtonClicked(1002);

    // Disconnecting returns the link to its start: port closed, status empty, caption for connect,
    // no command, page 0x11 and command controls disabled.
    EXPECT_FALSE(engine->IsPortOpen());
    EXPECT_EQ(view.LastStatus(), (configurator::core::StatusText{kBlack, ""}));
    EXPECT_EQ(view.Text(1002), "连接设备");
    EXPECT_EQ(engine->Command(), 0x00);
    EXPECT_EQ(engine->Page(), 0x11);
    EXPECT_EQ(view.commandCtrlsEnabled, false);
}

TEST_F(RoverSimTest, ChangingThePortWhileConnectedDisconnectsAtOnce) {
    ports.Register(5, "/dev/kivrel-test-absent-5");  // sorts after the rover's COM2x
    StartEngine();
    // Two entries: the simulator's port first, then COM5.
    ASSERT_EQ(view.portEntries.size(), 2u);
    ConnectAndDownload();

    // Selecting index 1 picks COM5. Because a port was open, this change disconnects at once.
    view.selectedPort = 1;
    engine->OnPortSelectionChanged();

    EXPECT_FALSE(engine->IsPortOpen());
    EXPECT_EQ(view.LastStatus(), (configurator::core::StatusText{kBlack, ""}));
    EXPECT_EQ(view.Text(1002), "连接设备");
    EXPECT_EQ(engine->ComNumber(), 5);
    EXPECT_EQ(view.commandCtrlsEnabled, true) << "the group keeps its state until the next connect";
    EXPECT_EQ(engine->Page(), 0x21);

    // Back to the rover: the next connect downloads again.
    view.selectedPort = 0;
    engine->OnPortSelectionChanged();
    ConnectAndDownload();
}

TEST_F(RoverSimTest, UnpluggedRoverReportsOneWriteErrorAndTheNextClickDisconnects) {
    StartEngine();
    ConnectAndDownload();

    sim.Unplug();
    // Writing to the vanished port fails; the engine shows one error box and closes the port.
    ASSERT_TRUE(owner.PumpUntil([&] { return !owner.ErrorBoxes().empty(); }));
    const auto boxes = owner.ErrorBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Application Error");
    EXPECT_EQ(boxes[0].text.rfind("WriteFile() Failed with the following error:\r\n", 0), 0u)
        << boxes[0].text;
    EXPECT_FALSE(engine->IsPortOpen());
    // The caption still says connected after the failure, so the next click takes the disconnect
    // path.
    EXPECT_EQ(view.Text(1002), "断开设备");

    engine->OnButtonClicked(1002);
    EXPECT_EQ(view.Text(1002), "连接设备");
    EXPECT_EQ(view.LastStatus(), (configurator::core::StatusText{kBlack, ""}));
    EXPECT_EQ(engine->Page(), 0x11);
    // The disconnect adds no second error box.
    EXPECT_EQ(owner.ErrorBoxes().size(), 1u);
}

TEST_F(RoverSimTest, NoisyLineStillDownloadsAndUploads) {
    // Each fault fraction is 0.3, so frames go wrong often, yet the engine must still finish both
    // transfers.
    sim.Faults().SetBadCrcFraction(0.3);
    sim.Faults().SetWrongPageFraction(0.3);
    sim.Faults().SetNoiseFraction(0.3);
    StartEngine();
    ConnectAndDownload();
    EXPECT_EQ(view.shownParamSets.back(), (RoverParams{1, 0xC0A8010A, 0xC0A80114}));

    view.paramControls = {0, 0x0A000002, 0x0A000001};
    engine->OnEnterKey();
    ASSERT_TRUE(owner.PumpUntil([&] { return Shown({kBlack, "参数上传成功"}); }));
    // Type 0, then each address low byte first: 0x0A000002 gives 0x02, 0x00, 0x00, 0x0A.
    EXPECT_EQ(sim.Rover()->ParamPage(),
              (sim::devices::SimRoverDevice::Page{0x00, 0x02, 0x00, 0x00, 0x0A, 0x01, 0x00, 0x00, 0x0A}));
}

}  // namespace

}  // namespace kivrel::rover::core
