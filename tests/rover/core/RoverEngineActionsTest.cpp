// The user's actions without a device: resets, upload triggers, connect failure, parameter files.
#include <gtest/gtest.h>

#include "tests/rover/core/RoverEngineFixture.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TestFrames.h"

namespace kivrel::rover::core {

using namespace kivrel::tests::support;

using test_frames::SealedRoverReply;

namespace {

constexpr platform::window::ColorRef kBlack = 0x000000;
constexpr platform::window::ColorRef kRed = 0x0000FF;

class RoverActionsTest : public RoverEngineFixture {
protected:
    // Each test begins with the engine having taken a download reply, its command group enabled.
    void SetUp() override { StartDownloaded(); }

    void StartDownloaded() {
        StartEngine();
        // Downloaded: parameter group enabled, status page polled.
        Feed(SealedRoverReply(0x00, 0x11, {0x00, 0x02, 0x00, 0x00, 0x0A, 0x01, 0x00, 0x00, 0x0A}));
        ASSERT_EQ(view.commandCtrlsEnabled, true);
    }
};

TEST_F(RoverActionsTest, ResetQuestions) {
    // One click: the button, the answer to its question, the question's expected title and text,
    // the command byte it should leave, the status lines it should add and whether the command
    // group should stay enabled.
    struct Case {
        int button;
        bool yes;
        const char* title;
        const char* question;
        uint8_t command;
        std::vector<configurator::core::StatusText> newTexts;
        bool groupEnabled;
    };
    const Case cases[] = {
        {1012, true, "重置参数", "确定要重置参数吗？", 0x01, {{kBlack, "正在重置参数..."}}, true},
        {1011, true, "重置图传", "确定要重置图传吗？", 0x02, {{kBlack, "正在重置图传..."}}, false},
        {1012, false, "重置参数", "确定要重置参数吗？", 0x00, {}, true},
        {1011, false, "重置图传", "确定要重置图传吗？", 0x00, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.title << (c.yes ? " yes" : " no"));
        // Each case starts again from the downloaded state, so a command or a disabled group left
        // by the case before cannot carry over.
        StartDownloaded();
        view.questions.clear();
        // One answer for the one question each click should ask.
        view.yesNoAnswers = {c.yes};
        // Only status lines the click adds are compared, counted from here.
        const size_t textsBefore = view.statusTexts.size();

        engine->OnButtonClicked(c.button);

        ASSERT_EQ(view.questions.size(), 1u);
        EXPECT_EQ(view.questions[0].title, c.title);
        EXPECT_EQ(view.questions[0].text, c.question);
        // A "no" leaves the command at 0x00; either answer keeps the page at 0x21, checked below.
        EXPECT_EQ(engine->Command(), c.command);
        EXPECT_EQ(std::vector<configurator::core::StatusText>(view.statusTexts.begin() + textsBefore,
                                                              view.statusTexts.end()),
                  c.newTexts);
        EXPECT_EQ(view.commandCtrlsEnabled, c.groupEnabled);
        EXPECT_EQ(engine->Page(), 0x21);
    }
}

TEST_F(RoverActionsTest, EnterAndRadioTypeChangeStartAnUpload) {
    // Member pointers let one loop put both triggers through the same checks.
    const std::pair<const char*, void (RoverLinkEngine::*)()> triggers[] = {
        {"Enter", &RoverLinkEngine::OnEnterKey},
        {"radio type", &RoverLinkEngine::OnRadioTypeChanged},
    };
    for (const auto& [name, trigger] : triggers) {
        SCOPED_TRACE(name);
        StartDownloaded();
        ((*engine).*trigger)();
        EXPECT_EQ(view.LastStatus(), (configurator::core::StatusText{kBlack, "正在上传参数..."}));
        // Both start the same upload: page 0x01 and the command group disabled.
        EXPECT_EQ(engine->Page(), 0x01);
        EXPECT_EQ(view.commandCtrlsEnabled, false);
    }
}

TEST_F(RoverActionsTest, ConnectWithoutAPortFailsAndClearsTheStatusValues) {
    // A status-page reply that puts "[0x05]" in the error box, so the failed connect can be seen
    // to clear it.
    Feed(SealedRoverReply(0x00, 0x21, {2, 15, 0x05}));
    ASSERT_EQ(view.errorCode.text, "[0x05]");

    // Connect with no port selected in the view.
    engine->OnButtonClicked(1002);

    EXPECT_EQ(view.LastStatus(), (configurator::core::StatusText{kRed, "串口打开失败!"}));
    // The fixed text stays; its tooltip says why.
    EXPECT_EQ(view.statusToolTip, "未选择串口; 用 kivrel-ports 可列出现有的串口");
    EXPECT_EQ(view.Text(1002), "连接设备");
    EXPECT_EQ(view.Text(1164), "");
    EXPECT_EQ(view.Text(1163), "");
    EXPECT_EQ(view.errorCode, (configurator::core::StatusText{kBlack, ""}));
    // The failure leaves the engine on page 0x21.
    EXPECT_EQ(engine->Page(), 0x21);
    // The tooltip still describes the last status page taken.
    EXPECT_EQ(engine->ErrorTooltipText(), "晶振错误[LED1]\r\n图传错误[LED3]\r\n");
}

TEST_F(RoverActionsTest, OpenParamFileFillsTheControlsOnly) {
    const auto path = dir / "field.kvlr";
    // Three spellings the loader must accept: a space after '=', lower-case hex without 0x, and
    // hex with 0x; all load as the numbers checked below.
    WriteFileBytes(
        path, "[Param]\r\nm_combo_radio_type= 1\r\nm_self_ip_addr=c0a8010a\r\nm_dest_ip_addr=0xC0A80114\r\n");
    view.openFileAnswer = path;

    engine->OnButtonClicked(1013);

    EXPECT_EQ(view.shownParamSets.back(), (RoverParams{1, 0xC0A8010A, 0xC0A80114}));
    EXPECT_EQ(view.LastStatus(), (configurator::core::StatusText{kBlack, "参数文件打开成功"}));
    EXPECT_EQ(engine->Page(), 0x21) << "nothing is sent until the next upload";

    // With no answer the second open is cancelled; its dialog is offered the name of the file
    // opened before, the first dialog none.
    view.openFileAnswer.reset();
    engine->OnButtonClicked(1013);
    EXPECT_EQ(view.FileDialogNames(), (std::vector<std::string>{"", "field.kvlr"}));
}

TEST_F(RoverActionsTest, SaveWritesTheControlsAsTheyStand) {
    // Right after the download the controls hold the rover's values, not an older file's.
    const auto path = dir / "saved.kvlr";
    view.saveFileAnswer = path;
    const size_t textsBefore = view.statusTexts.size();

    engine->OnButtonClicked(1014);

    // The values the download reply put in the controls, the addresses as eight upper-case hex
    // digits without 0x.
    EXPECT_EQ(ReadFileBytes(path),
              "[Param]\r\nm_combo_radio_type=0\r\nm_self_ip_addr=0A000002\r\nm_dest_ip_addr=0A000001\r\n");
    EXPECT_EQ(view.statusTexts.size(), textsBefore) << "a successful save shows nothing";
    EXPECT_EQ(view.FileDialogNames(), (std::vector<std::string>{""}));
}

TEST_F(RoverActionsTest, NoSelectionLoadsAndSavesAsMinusOne) {
    const auto path = dir / "none.kvlr";
    WriteFileBytes(
        path, "[Param]\r\nm_combo_radio_type=-1\r\nm_self_ip_addr=C0A8010A\r\nm_dest_ip_addr=C0A80114\r\n");
    view.openFileAnswer = path;
    view.saveFileAnswer = dir / "again.kvlr";

    engine->OnButtonClicked(1013);
    // The loaded -1 reaches the controls as no selection.
    ASSERT_EQ(view.paramControls.m_combo_radio_type, -1);
    engine->OnButtonClicked(1014);

    // And the save writes it back as -1.
    EXPECT_NE(ReadFileBytes(dir / "again.kvlr").find("m_combo_radio_type=-1\r\n"), std::string::npos);
}

TEST_F(RoverActionsTest, OpenThatCannotBeReadIsReportedInRedAndChangesNothing) {
    // Sets shown so far; a failed open must add none.
    const size_t shownBefore = view.shownParamSets.size();
    view.openFileAnswer = dir / "gone.kvlr";

    engine->OnButtonClicked(1013);

    EXPECT_EQ(view.LastStatus(), (configurator::core::StatusText{kRed, "参数文件打开失败!"}));
    EXPECT_EQ(view.shownParamSets.size(), shownBefore);
}

TEST_F(RoverActionsTest, SaveThatCannotBeWrittenIsReportedInRed) {
    // The folder does not exist, so the file cannot be written.
    view.saveFileAnswer = dir / "no such folder" / "set.kvlr";

    engine->OnButtonClicked(1014);

    EXPECT_EQ(view.LastStatus(), (configurator::core::StatusText{kRed, "参数文件保存失败!"}));
    // The save does not make the missing folder.
    EXPECT_FALSE(std::filesystem::exists(dir / "no such folder"));

    // A later save that works must not be left reading as the failure.
    view.saveFileAnswer = dir / "set.kvlr";
    engine->OnButtonClicked(1014);
    EXPECT_TRUE(std::filesystem::exists(dir / "set.kvlr"));
    // The working save replaces the red text with an empty black status.
    EXPECT_EQ(view.LastStatus(), (configurator::core::StatusText{kBlack, ""}));
}

TEST_F(RoverActionsTest, CancelledFileDialogsChangeNothing) {
    // No file answers are set, so both dialogs come back cancelled.
    const size_t textsBefore = view.statusTexts.size();
    const size_t setsBefore = view.shownParamSets.size();

    engine->OnButtonClicked(1013);
    engine->OnButtonClicked(1014);

    EXPECT_EQ(view.statusTexts.size(), textsBefore);
    EXPECT_EQ(view.shownParamSets.size(), setsBefore);
    // Nothing was written to the test folder.
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

}  // namespace

}  // namespace kivrel::rover::core
