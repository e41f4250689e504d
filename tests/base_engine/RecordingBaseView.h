#pragma once
#include <deque>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/core/BaseView.h"
#include "platform/StatusText.h"
#include "tests/support/RecordingUpgradeControls.h"

// A window for the engine tests: records what the engine shows, answers what it asks with what
// the test scripted, and holds the edit texts and control values a user would have entered.
class RecordingBaseView : public RecordingUpgradeControls<IBaseView> {
public:
    struct Question {
        std::string title;
        std::string question;
    };
    struct ShownSet {
        BaseParamSet set;
        int32_t voltCalib = 0;
    };

    RecordingBaseView();

    void ShowStatusText(ColorRef color, const std::string& text) override;
    void ShowErrorCodeText(const std::string& text, ColorRef color) override;
    void EnableCommandCtrls(bool enable) override;
    void SetControlText(int id, const std::string& text) override;
    std::string ControlText(int id) const override;
    void ShowVoltCalib(bool show) override;
    bool AskYesNo(const std::string& title, const std::string& question) override;
    void ShowValidationFailure(const ValidationFailure& failure) override;
    BaseEditTexts EditTexts() const override;
    void ShowParamSet(const BaseParamSet& set, int32_t voltCalib) override;
    void CollectParamSet(BaseParamSet& set) const override;
    std::optional<std::filesystem::path> AskOpenParamFile(const std::string& initialName) override;
    std::optional<std::filesystem::path> AskSaveParamFile(const std::string& initialName) override;

    /// The last status line, or an empty black line when none was shown.
    StatusText LastStatus() const;

    // Recorded.
    std::vector<StatusText> statusTexts;
    StatusText errorCode;
    std::optional<bool> commandCtrlsEnabled;  // nothing until the engine first switches them
    std::map<int, std::string> controlTexts;  // 1002 starts as "连接设备"
    std::optional<bool> voltCalibShown;
    std::vector<Question> questions;
    std::vector<ValidationFailure> validationFailures;
    std::vector<ShownSet> shownSets;
    std::vector<std::string> openDialogNames;  // the name each dialog started with
    std::vector<std::string> saveDialogNames;

    // Scripted by the test.
    std::deque<bool> yesNoAnswers;  // a question without a scripted answer is answered No
    BaseEditTexts editTexts;        // a fresh window: every edit 0, 1181 at 12000
    BaseParamSet controls;          // IP controls, check boxes, combos (-1: no selection)
    std::optional<std::filesystem::path> openDialogAnswer;
    std::optional<std::filesystem::path> saveDialogAnswer;
};
