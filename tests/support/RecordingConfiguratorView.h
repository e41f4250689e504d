#pragma once
#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "configurator/core/ConfiguratorView.h"
#include "configurator/core/StatusText.h"

namespace kivrel::tests::support {

// The common part of both programs' windows for the engine tests: records what the engine shows,
// answers its questions and file dialogs as the test scripts them. Both programs' status line is
// control 1173, their connect button 1002 is created with the caption "连接设备" and their upgrade
// button 1032 with "开始升级".
class RecordingConfiguratorView : public virtual configurator::core::IConfiguratorView {
public:
    struct Question {
        std::string title;
        std::string text;
    };

    RecordingConfiguratorView();

    void ShowStatusText(platform::window::ColorRef color, const std::string& text) override;
    void ShowStatusToolTip(const std::string& text) override { statusToolTip = text; }
    void ShowErrorCodeText(const std::string& text, platform::window::ColorRef color) override;
    void EnableCommandCtrls(bool enable) override;
    void SetControlText(int id, const std::string& text) override;
    std::string ControlText(int id) const override { return Text(id); }
    bool AskYesNo(const std::string& title, const std::string& question) override;
    std::optional<std::filesystem::path> AskFilePath(const platform::window::FileRequest& request) override;
    void EnableControl(int id, bool enable) override { enabledControls[id] = enable; }
    int32_t ProgressPercent() const override { return progressPercent; }
    void SetProgressPercent(int32_t percent) override;

    /// The text of a control, empty when never set.
    std::string Text(int id) const;
    /// The last status line, or an empty black line when none was shown.
    configurator::core::StatusText LastStatus() const;
    /// The file name each file dialog of that mode (of any mode when none is given) started with.
    std::vector<std::string> FileDialogNames(
        std::optional<platform::window::FileDialogMode> mode = std::nullopt) const;

    // Recorded.
    std::vector<configurator::core::StatusText> statusTexts;
    configurator::core::StatusText errorCode;
    std::string statusToolTip;
    std::optional<bool> commandCtrlsEnabled;  // nothing until the engine first switches them
    std::map<int, std::string> controlTexts;
    std::vector<Question> questions;
    std::vector<platform::window::FileRequest> fileRequests;
    std::map<int, bool> enabledControls;    // controls switched one by one (1032 starts disabled)
    int32_t progressPercent = 0;            // what the progress bar shows
    std::vector<int32_t> progressRepaints;  // the percentage of every repaint asked for

    // Scripted by the test.
    std::deque<bool> yesNoAnswers;  // a question without a scripted answer is answered No
    std::optional<std::filesystem::path> openFileAnswer;
    std::optional<std::filesystem::path> saveFileAnswer;
};

}  // namespace kivrel::tests::support
