// How the engine reacts to each reply frame: command results, page echoes, broken frames.
#include <gtest/gtest.h>

#include "tests/rover/core/RoverEngineFixture.h"
#include "tests/support/TestFrames.h"

namespace kivrel::rover::core {

using namespace kivrel::tests::support;

using test_frames::SealedRoverReply;

namespace {

constexpr platform::window::ColorRef kBlack = 0x000000;
// The colour every failure text is expected in; the status-page error box uses it for any non-zero
// code.
constexpr platform::window::ColorRef kRed = 0x0000FF;

// The set 1, 192.168.1.10, 192.168.1.20 as the rover sends it.
constexpr std::array<uint8_t, 9> kParamPage = {0x01, 0x0A, 0x01, 0xA8, 0xC0, 0x14, 0x01, 0xA8, 0xC0};

// Each test starts from a fresh engine; RoverEngineFixture supplies engine, view and Feed, which
// hands a reply to the engine.
class RoverReplyTest : public RoverEngineFixture {
protected:
    void SetUp() override { StartEngine(); }

    // The state after a completed download: status page polled, parameter group enabled.
    void Download() {
        // The engine starts by asking for page 0x11, so one parameter-page reply completes the
        // download and moves it on to polling 0x21.
        Feed(SealedRoverReply(0x00, 0x11, kParamPage));
        ASSERT_EQ(engine->Page(), 0x21);
    }
};

// Before any reply the engine asks for page 0x11 with no command pending, the parameter group
// disabled and no status text.
TEST_F(RoverReplyTest, StartsAskingForTheParameterPageWithTheGroupDisabled) {
    EXPECT_EQ(engine->Page(), 0x11);
    EXPECT_EQ(engine->Command(), 0x00);
    EXPECT_EQ(view.commandCtrlsEnabled, false);
    EXPECT_EQ(view.Text(1002), "连接设备");
    EXPECT_TRUE(view.statusTexts.empty());
}

TEST_F(RoverReplyTest, ParameterPageFillsTheControlsAndTurnsToStatus) {
    // A reply whose echo matches the requested 0x11 is decoded as a parameter set. It is shown
    // once, the group is enabled, and polling turns to 0x21.
    Feed(SealedRoverReply(0x00, 0x11, kParamPage));

    ASSERT_EQ(view.shownParamSets.size(), 1u);
    EXPECT_EQ(view.shownParamSets[0], (RoverParams{1, 0xC0A8010A, 0xC0A80114}));
    EXPECT_EQ(view.commandCtrlsEnabled, true);
    EXPECT_EQ(view.LastStatus(), (configurator::core::StatusText{kBlack, "参数下载成功"}));
    EXPECT_EQ(engine->Page(), 0x21);
}

TEST_F(RoverReplyTest, UploadEchoTurnsToStatus) {
    Download();
    // The Enter key starts an upload, which makes 0x01 the requested page.
    engine->OnEnterKey();
    ASSERT_EQ(engine->Page(), 0x01);

    // The 0xEE payload would appear in shownParamSets if an upload echo were decoded as a
    // parameter page.
    Feed(SealedRoverReply(0x00, 0x01, {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}));

    EXPECT_EQ(view.LastStatus(), (configurator::core::StatusText{kBlack, "参数上传成功"}));
    EXPECT_EQ(view.commandCtrlsEnabled, true);
    EXPECT_EQ(engine->Page(), 0x21);
    EXPECT_EQ(view.shownParamSets.size(), 1u) << "the payload of an upload echo is not read";
}

TEST_F(RoverReplyTest, StatusPageShowsVersionsAndErrorCode) {
    struct Case {
        std::array<uint8_t, 3> bytes4to6;
        const char* hardware;
        const char* firmware;
        const char* errorCode;
        platform::window::ColorRef errorColor;
        const char* tooltip;
    };
    const Case cases[] = {
        {{3, 23, 0x00}, "[3]", "[2.3]", "[0x00]", kBlack, "无硬件错误"},
        {{0, 7, 0x05}, "[0]", "[0.7]", "[0x05]", kRed, "晶振错误[LED1]\r\n图传错误[LED3]\r\n"},
        {{255, 255, 0x30}, "[255]", "[25.5]", "[0x30]", kRed, ""},
        {{1, 10, 0x0F},
         "[1]",
         "[1.0]",
         "[0x0F]",
         kRed,
         "晶振错误[LED1]\r\n存储错误[LED2]\r\n图传错误[LED3]\r\n磁感错误[LED4]\r\n"},
    };
    // Status pages are only taken once the engine asks for 0x21, hence the download first.
    Download();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.errorCode);
        const size_t textsBefore = view.statusTexts.size();
        Feed(SealedRoverReply(
            0x00, 0x21,
            {c.bytes4to6[0], c.bytes4to6[1], c.bytes4to6[2], 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA}));
        // 1164 and 1163 are the value boxes beside the hardware and firmware labels in the window
        // template.
        EXPECT_EQ(view.Text(1164), c.hardware);
        EXPECT_EQ(view.Text(1163), c.firmware);
        EXPECT_EQ(view.errorCode, (configurator::core::StatusText{c.errorColor, c.errorCode}));
        EXPECT_EQ(engine->ErrorTooltipText(), c.tooltip);
        EXPECT_EQ(engine->Page(), 0x21);
        // A status page updates the value boxes, error box and tooltip, but adds no status line.
        EXPECT_EQ(view.statusTexts.size(), textsBefore) << "a status page leaves the status line alone";
    }
}

TEST_F(RoverReplyTest, CommandResults) {
    struct Case {
        uint8_t result;
        std::vector<configurator::core::StatusText> newTexts;
        uint8_t command;
        uint8_t page;
        bool groupEnabled;
    };
    // Result 0x01 clears the command and restarts the download: page 0x11, group still disabled.
    // The other three valid results clear it, return to 0x21 and re-enable the group. Unknown
    // results leave command 0x02 pending.
    const Case cases[] = {
        {0x01, {{kBlack, "参数重置成功"}, {kBlack, "正在下载参数..."}}, 0x00, 0x11, false},
        {0x02, {{kBlack, "图传重置成功"}}, 0x00, 0x21, true},
        {0x81, {{kRed, "参数重置失败"}}, 0x00, 0x21, true},
        {0x82, {{kRed, "图传重置失败"}}, 0x00, 0x21, true},
        // Anything else carries no result.
        {0x00, {}, 0x02, 0x21, false},
        {0x03, {}, 0x02, 0x21, false},
        {0x80, {}, 0x02, 0x21, false},
        {0x83, {}, 0x02, 0x21, false},
        {0xFF, {}, 0x02, 0x21, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "result 0x" << std::hex << int(c.result));
        // View and engine are rebuilt for each case, since a result changes command, page and
        // enabling.
        view = RecordingRoverView{};
        StartEngine();
        Download();
        view.yesNoAnswers.push_back(true);  // the question is answered Yes
        // With the question answered Yes, clicking 1011 leaves command 0x02 pending and the group
        // disabled; every case starts from this state.
        engine->OnButtonClicked(1011);      // pending command 0x02, group disabled
        const size_t textsBefore = view.statusTexts.size();

        Feed(SealedRoverReply(c.result, 0x00));  // a page never asked for: only the result counts

        const std::vector<configurator::core::StatusText> newTexts(view.statusTexts.begin() + textsBefore,
                                                                   view.statusTexts.end());
        EXPECT_EQ(newTexts, c.newTexts);
        EXPECT_EQ(engine->Command(), c.command);
        EXPECT_EQ(engine->Page(), c.page);
        EXPECT_EQ(view.commandCtrlsEnabled, c.groupEnabled);
    }
}

TEST_F(RoverReplyTest, PageEchoIsJudgedAfterTheResult) {
    // A parameter reset result turns the page asked for to 0x11, so an echo of 0x11 in the same
    // reply is taken and an echo of 0x21 is not.
    Download();
    // Result 0x01 first sets the requested page to 0x11. Echo 0x21 then no longer matches, so the
    // status payload {7, 23, 1} is not shown and 1164 stays empty.
    Feed(SealedRoverReply(0x01, 0x21, {7, 23, 0x01}));
    EXPECT_EQ(view.Text(1164), "");
    EXPECT_EQ(engine->Page(), 0x11);

    // Here the echo 0x11 matches the page that the same reply's result just set, so the parameter
    // page is taken.
    Feed(SealedRoverReply(0x01, 0x11, kParamPage));
    EXPECT_EQ(view.LastStatus(), (configurator::core::StatusText{kBlack, "参数下载成功"}));
    EXPECT_EQ(view.commandCtrlsEnabled, true);
    EXPECT_EQ(engine->Page(), 0x21);
}

TEST_F(RoverReplyTest, EchoOfAnotherPageIsIgnored) {
    struct Case {
        bool uploading;  // asking for 0x01, else 0x11
        uint8_t echo;
    };
    // Each case echoes a page other than the one requested, including 0x12, one above 0x11.
    const Case cases[] = {{false, 0x21}, {false, 0x01}, {false, 0x12},
                          {true, 0x11},  {true, 0x21},  {true, 0x00}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "echo 0x" << std::hex << int(c.echo));
        view = RecordingRoverView{};
        StartEngine();
        // Without Enter the engine asks for 0x11; with it, for 0x01.
        if (c.uploading) engine->OnEnterKey();
        const uint8_t page = engine->Page();
        const size_t textsBefore = view.statusTexts.size();

        // The payload is a valid parameter page, so only the echo check keeps it from being shown.
        Feed(SealedRoverReply(0x00, c.echo, kParamPage));

        EXPECT_EQ(engine->Page(), page);
        EXPECT_EQ(view.statusTexts.size(), textsBefore);
        EXPECT_TRUE(view.shownParamSets.empty());
        EXPECT_EQ(view.commandCtrlsEnabled, false);
        EXPECT_EQ(view.Text(1164), "");
    }
}

TEST_F(RoverReplyTest, BrokenFramesChangeNothing) {
    std::vector<uint8_t> badCrc = SealedRoverReply(0x82, 0x11, kParamPage);
    // Flips the low bit of the last check byte.
    badCrc[14] ^= 0x01;
    std::vector<uint8_t> badPayload = SealedRoverReply(0x82, 0x11, kParamPage);
    badPayload[6] ^= 0x40;
    std::vector<uint8_t> swappedCrc = SealedRoverReply(0x82, 0x11, kParamPage);
    std::swap(swappedCrc[13], swappedCrc[14]);
    std::vector<uint8_t> shortFrame = SealedRoverReply(0x82, 0x11, kParamPage);
    // Short loses the last check byte; long has one extra byte; the empty frame follows in the
    // loop.
    shortFrame.pop_back();
    std::vector<uint8_t> longFrame = SealedRoverReply(0x82, 0x11, kParamPage);
    longFrame.push_back(0x00);

    view.yesNoAnswers.push_back(true);  // the question is answered Yes
    // A pending command is set up first, so any reply that got through would show as a change to
    // it.
    engine->OnButtonClicked(1011);
    const size_t textsBefore = view.statusTexts.size();
    for (const auto& frame :
         {badCrc, badPayload, swappedCrc, shortFrame, longFrame, std::vector<uint8_t>{}}) {
        Feed(frame);
    }
    // Page 0x11, command 0x02 and the disabled group are exactly as before the frames.
    EXPECT_EQ(view.statusTexts.size(), textsBefore);
    EXPECT_TRUE(view.shownParamSets.empty());
    EXPECT_EQ(engine->Page(), 0x11);
    EXPECT_EQ(engine->Command(), 0x02);
    EXPECT_EQ(view.commandCtrlsEnabled, false);
}

}  // namespace

}  // namespace kivrel::rover::core
