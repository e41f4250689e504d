/*
 * Keeps every call the engine makes on its window in public fields, with control texts in one map
 * keyed by id, so status updates and SetControlText both show through Text. Questions are answered
 * from a queue the test fills, and file dialogs from one scripted path per dialog mode.
 */
#include "tests/support/RecordingConfiguratorView.h"

namespace kivrel::tests::support {

namespace {
constexpr int kConnectButton = 1002;
constexpr int kStatusLine = 1173;
constexpr int kUpgradeButton = 1032;
}  // namespace

// Seeds the two button captions both windows are created with, so the engine can read them before
// anything sets them.
RecordingConfiguratorView::RecordingConfiguratorView() {
    controlTexts[kConnectButton] = "连接设备";
    controlTexts[kUpgradeButton] = "开始升级";
}

void RecordingConfiguratorView::ShowStatusText(platform::window::ColorRef color, const std::string& text) {
    statusTexts.push_back({color, text});
    // The status line is also control 1173's text, and a new status clears any tooltip shown for
    // the previous one.
    controlTexts[kStatusLine] = text;
    statusToolTip.clear();
}

void RecordingConfiguratorView::ShowErrorCodeText(const std::string& text, platform::window::ColorRef color) {
    errorCode = {color, text};
}

void RecordingConfiguratorView::EnableCommandCtrls(bool enable) { commandCtrlsEnabled = enable; }

void RecordingConfiguratorView::SetControlText(int id, const std::string& text) { controlTexts[id] = text; }

bool RecordingConfiguratorView::AskYesNo(const std::string& title, const std::string& question) {
    questions.push_back({title, question});
    if (yesNoAnswers.empty()) return false;
    const bool answer = yesNoAnswers.front();
    yesNoAnswers.pop_front();
    return answer;
}

std::optional<std::filesystem::path> RecordingConfiguratorView::AskFilePath(
    const platform::window::FileRequest& request) {
    fileRequests.push_back(request);
    // Open dialogs get openFileAnswer and every other mode gets saveFileAnswer; neither is
    // consumed, so each later dialog gets the same answer.
    return request.mode == platform::window::FileDialogMode::Open ? openFileAnswer : saveFileAnswer;
}

std::string RecordingConfiguratorView::Text(int id) const {
    const auto it = controlTexts.find(id);
    return it == controlTexts.end() ? std::string() : it->second;
}

configurator::core::StatusText RecordingConfiguratorView::LastStatus() const {
    return statusTexts.empty() ? configurator::core::StatusText{} : statusTexts.back();
}

std::vector<std::string> RecordingConfiguratorView::FileDialogNames(
    std::optional<platform::window::FileDialogMode> mode) const {
    std::vector<std::string> names;
    for (const platform::window::FileRequest& request : fileRequests) {
        if (!mode || request.mode == *mode) names.push_back(request.initialName);
    }
    return names;
}

void RecordingConfiguratorView::SetProgressPercent(int32_t percent) {
    progressPercent = percent;
    progressRepaints.push_back(percent);
}

}  // namespace kivrel::tests::support
