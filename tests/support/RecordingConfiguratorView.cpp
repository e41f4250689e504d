#include "tests/support/RecordingConfiguratorView.h"

namespace {
constexpr int kConnectButton = 1002;
constexpr int kStatusLine = 1173;
constexpr int kUpgradeButton = 1032;
}  // namespace

RecordingConfiguratorView::RecordingConfiguratorView() {
    controlTexts[kConnectButton] = "连接设备";
    controlTexts[kUpgradeButton] = "开始升级";
}

void RecordingConfiguratorView::ShowStatusText(ColorRef color, const std::string& text) {
    statusTexts.push_back({color, text});
    controlTexts[kStatusLine] = text;
    statusToolTip.clear();
}

void RecordingConfiguratorView::ShowErrorCodeText(const std::string& text, ColorRef color) {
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

std::optional<std::filesystem::path> RecordingConfiguratorView::AskFilePath(const FileRequest& request) {
    fileRequests.push_back(request);
    return request.mode == FileDialogMode::Open ? openFileAnswer : saveFileAnswer;
}

std::string RecordingConfiguratorView::Text(int id) const {
    const auto it = controlTexts.find(id);
    return it == controlTexts.end() ? std::string() : it->second;
}

StatusText RecordingConfiguratorView::LastStatus() const {
    return statusTexts.empty() ? StatusText{} : statusTexts.back();
}

std::vector<std::string> RecordingConfiguratorView::FileDialogNames(
    std::optional<FileDialogMode> mode) const {
    std::vector<std::string> names;
    for (const FileRequest& request : fileRequests) {
        if (!mode || request.mode == *mode) names.push_back(request.initialName);
    }
    return names;
}

void RecordingConfiguratorView::SetProgressPercent(int32_t percent) {
    progressPercent = percent;
    progressRepaints.push_back(percent);
}
