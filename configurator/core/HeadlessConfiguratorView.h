#pragma once
#include <cstdint>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "configurator/core/ConfiguratorView.h"
#include "configurator/core/StatusText.h"

namespace kivrel::configurator::core {

// The common part of a window without widgets or a display, for tools that drive an engine and
// for tests: it keeps what the engine shows by control id, writes every status text to the log as
// a line, and answers questions and file dialogs with what the caller put in, since a headless
// run cannot ask: a question is No and a file dialog is cancelled unless the caller said
// otherwise. Every call runs on the window thread.
class HeadlessConfiguratorView : public virtual IConfiguratorView {
public:
    struct Question {
        std::string title;
        std::string text;
    };

    /// statusLine: the control whose text reads back as the status line. log: where status texts
    /// go (stderr for a tool); nullptr keeps them silent.
    HeadlessConfiguratorView(int statusLine, std::FILE* log);

    void ShowStatusText(platform::window::ColorRef color, const std::string& text) override;
    /// Kept, not written: its one source, the port-open diagnosis, writes the same cause to stderr.
    void ShowStatusToolTip(const std::string& text) override { statusToolTip = text; }
    void ShowErrorCodeText(const std::string& text, platform::window::ColorRef color) override;
    void EnableCommandCtrls(bool enable) override { commandCtrlsEnabled = enable; }
    void SetControlText(int id, const std::string& text) override { controlTexts[id] = text; }
    std::string ControlText(int id) const override;
    bool AskYesNo(const std::string& title, const std::string& question) override;
    std::optional<std::filesystem::path> AskFilePath(const platform::window::FileRequest& request) override;
    void EnableControl(int id, bool enable) override { enabledControls[id] = enable; }
    int32_t ProgressPercent() const override { return progressPercent; }
    void SetProgressPercent(int32_t percent) override { progressPercent = percent; }

    /// The last status text, or an empty black one when none was shown.
    StatusText LastStatus() const;

    // What the engine showed.
    std::vector<StatusText> statusTexts;
    std::string statusToolTip;  // cleared by the next status text
    StatusText errorCode;
    std::optional<bool> commandCtrlsEnabled;  // nothing until the engine first switches them
    std::map<int, std::string> controlTexts;
    std::map<int, bool> enabledControls;  // controls switched one by one
    int32_t progressPercent = 0;
    std::vector<Question> questions;
    std::vector<platform::window::FileRequest> fileRequests;

    // What the caller answers in the user's place.
    std::deque<bool> yesNoAnswers;  // taken in order; No once none is left
    std::optional<std::filesystem::path> openFileAnswer;
    std::optional<std::filesystem::path> saveFileAnswer;

protected:
    std::FILE* Log() const { return m_log; }

private:
    int m_statusLine;
    std::FILE* m_log;
};

}  // namespace kivrel::configurator::core
