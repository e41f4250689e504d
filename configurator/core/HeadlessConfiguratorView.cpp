/*
 * Records in public fields what the engine shows, and answers questions and file dialogs from
 * values the caller set. A status text also becomes the text of the status-line control, so
 * ControlText reads it back.
 */
#include "configurator/core/HeadlessConfiguratorView.h"

namespace kivrel::configurator::core {

HeadlessConfiguratorView::HeadlessConfiguratorView(int statusLine, std::FILE* log)
    : m_statusLine(statusLine), m_log(log) {}

void HeadlessConfiguratorView::ShowStatusText(platform::window::ColorRef color, const std::string& text) {
    statusTexts.push_back({color, text});
    controlTexts[m_statusLine] = text;
    // The tooltip belongs to the previous text, so a new text drops it.
    statusToolTip.clear();
    // An empty text only clears the line: nothing to say.
    if (m_log != nullptr && !text.empty()) std::fprintf(m_log, "%s\n", text.c_str());
}

void HeadlessConfiguratorView::ShowErrorCodeText(const std::string& text, platform::window::ColorRef color) {
    errorCode = {color, text};
}

std::string HeadlessConfiguratorView::ControlText(int id) const {
    const auto it = controlTexts.find(id);
    // An id never set reads as an empty string.
    return it == controlTexts.end() ? std::string() : it->second;
}

bool HeadlessConfiguratorView::AskYesNo(const std::string& title, const std::string& question) {
    questions.push_back({title, question});
    // The question is recorded even when no answer is queued, and then the answer is No.
    if (yesNoAnswers.empty()) return false;
    const bool answer = yesNoAnswers.front();
    yesNoAnswers.pop_front();
    return answer;
}

std::optional<std::filesystem::path> HeadlessConfiguratorView::AskFilePath(
    const platform::window::FileRequest& request) {
    fileRequests.push_back(request);
    // Open requests get openFileAnswer; any other mode gets saveFileAnswer.
    return request.mode == platform::window::FileDialogMode::Open ? openFileAnswer : saveFileAnswer;
}

StatusText HeadlessConfiguratorView::LastStatus() const {
    return statusTexts.empty() ? StatusText{} : statusTexts.back();
}

}  // namespace kivrel::configurator::core
