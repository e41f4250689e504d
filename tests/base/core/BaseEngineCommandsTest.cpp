// The six command buttons: questions, arguments, progress texts and the command controls.
#include <gtest/gtest.h>

#include "tests/base/core/BaseEngineFixture.h"

namespace kivrel::base::core {

namespace {

constexpr platform::window::ColorRef kBlack = 0x000000;

// Starts the engine and answers all four download pages, so every test begins connected and idle;
// the ASSERT ends the test early if the controls did not come on.
class CommandTest : public StartedBaseEngineTest {
protected:
    void SetUp() override {
        StartedBaseEngineTest::SetUp();
        CompleteDownload();  // connected and idle: the command controls are enabled
        ASSERT_EQ(view.commandCtrlsEnabled, true);
    }
};

// One plain button: its control id, the command byte it must leave pending and the black progress
// text it must show.
struct CommandCase {
    int button;
    uint8_t command;
    const char* progress;
};

TEST_F(CommandTest, PlainButtonsSendTheirCommandAndDisableTheControls) {
    const CommandCase cases[] = {
        {1004, 4, "正在进行摇杆零点校准..."},
        {1005, 5, "正在启动摇杆行程校准..."},
        {1006, 6, "正在停止摇杆行程校准..."},
    };
    for (const CommandCase& c : cases) {
        SCOPED_TRACE(c.button);
        // The previous click disabled the controls, so they are switched on by hand and each
        // button is tried from the same idle state.
        view.commandCtrlsEnabled = true;
        engine->OnButtonClicked(c.button);
        EXPECT_EQ(engine->Command(), c.command);
        EXPECT_EQ(engine->CommandArg(), 0);
        EXPECT_EQ(view.commandCtrlsEnabled, false);
        EXPECT_EQ(view.LastStatus(), (configurator::core::StatusText{kBlack, c.progress}));
    }
    // None of these buttons may ask a yes/no question first.
    EXPECT_TRUE(view.questions.empty());
}

struct QuestionCase {
    int button;
    const char* title;
    const char* question;
    uint8_t command;
    const char* progress;
    bool disables;
};

TEST_F(CommandTest, ResetButtonsAskFirstAndGoOnOnlyOnYes) {
    // The disables column records that only the video reset switches the command controls off; the
    // parameter reset leaves them on.
    const QuestionCase cases[] = {
        {1029, "重置参数", "确定要重置参数吗？", 1, "正在重置参数...", false},
        {1011, "重置图传", "确定要重置图传吗？", 2, "正在重置图传...", true},
    };
    for (const QuestionCase& c : cases) {
        SCOPED_TRACE(c.button);
        view.questions.clear();
        const size_t statusCount = view.statusTexts.size();
        // The queued answer is No: the engine must ask, then leave the command, the controls and
        // the status list untouched.
        view.yesNoAnswers = {false};
        engine->OnButtonClicked(c.button);
        ASSERT_EQ(view.questions.size(), 1u);
        EXPECT_EQ(view.questions[0].title, c.title);
        EXPECT_EQ(view.questions[0].text, c.question);
        EXPECT_EQ(engine->Command(), 0);
        EXPECT_EQ(view.commandCtrlsEnabled, true);
        EXPECT_EQ(view.statusTexts.size(), statusCount);

        // Same button again, now answered Yes, so the command goes out.
        view.yesNoAnswers = {true};
        engine->OnButtonClicked(c.button);
        EXPECT_EQ(engine->Command(), c.command);
        EXPECT_EQ(view.commandCtrlsEnabled, !c.disables);
        EXPECT_EQ(view.LastStatus(), (configurator::core::StatusText{kBlack, c.progress}));

        // A result of the command byte with 0x80 set is that command's failure result (0x81 and
        // 0x82 in the reply table), which clears the pending command before the next case.
        Reply(static_cast<uint8_t>(c.command | 0x80), 0x00);  // done with it
        // Restores the enabled controls that the video reset switched off.
        view.commandCtrlsEnabled = true;
    }
}

// A confirmed reset leaves command 1 pending; a second button clicked before any reply replaces it
// with 4 rather than queueing.
TEST_F(CommandTest, PendingResetIsReplacedByTheNextCommand) {
    view.yesNoAnswers = {true};
    engine->OnButtonClicked(1029);
    ASSERT_EQ(engine->Command(), 1);
    engine->OnButtonClicked(1004);
    EXPECT_EQ(engine->Command(), 4);
}

TEST_F(CommandTest, VoltageCalibrationSendsTheValidatedVoltage) {
    // The spaces around the number are accepted, and 9500 goes out as the command argument.
    view.editTexts.voltCalib = " 9500 ";
    engine->OnButtonClicked(1007);
    EXPECT_EQ(engine->Command(), 3);
    EXPECT_EQ(engine->CommandArg(), 9500);
    EXPECT_EQ(view.commandCtrlsEnabled, false);
    EXPECT_EQ(view.LastStatus(), (configurator::core::StatusText{kBlack, "正在进行电压校准..."}));
    EXPECT_TRUE(view.validationFailures.empty());
}

TEST_F(CommandTest, VoltageCalibrationOutOfRangeSendsNothing) {
    const size_t statusCount = view.statusTexts.size();
    // 8000 is below the 9000 to 15000 range, so the voltage edit (focus id 1181) is refused and no
    // command, status text or control change follows.
    view.editTexts.voltCalib = "8000";
    engine->OnButtonClicked(1007);
    ASSERT_EQ(view.validationFailures.size(), 1u);
    EXPECT_EQ(view.validationFailures[0].message, "Enter an integer between 9000 and 15000.");
    EXPECT_EQ(view.validationFailures[0].focusId, 1181);
    EXPECT_EQ(engine->Command(), 0);
    EXPECT_EQ(view.commandCtrlsEnabled, true);
    EXPECT_EQ(view.statusTexts.size(), statusCount);

    // The same edit refuses a parameter upload, although the voltage is not part of the set.
    engine->OnEnterKey();
    // A second validation failure and a page still at 0x21, the status polling, show that no
    // upload began.
    EXPECT_EQ(view.validationFailures.size(), 2u);
    EXPECT_EQ(engine->Page(), 0x21);
}

}  // namespace

}  // namespace kivrel::base::core
