#pragma once
#include <span>
#include <string>
#include <vector>

#include "configurator/core/ConfiguratorView.h"
#include "configurator/core/WindowEvents.h"
#include "configurator/gui/ApplicationIcon.h"
#include "platform/qt/DialogWindow.h"
#include "platform/qt/QtMessagePoster.h"

namespace kivrel::configurator::gui {

class CProgressBar;

// The controls both programs' windows have, by their ids.
struct ConfiguratorLayout {
    ApplicationIconKind icon;
    int statusLine;
    int errorCode;
    int progress;
    std::vector<int> commandCtrls;
};

// What the windows of both programs share: the template dialog with its icon, the progress bar,
// the status line, the error-code box with its tooltip, the command controls, questions and file
// dialogs as the common view, and the forwarding of keys, posted blocks and the close to the
// program logic. Each program's window adds its own controls and events. Window thread, except
// where IOwnerWindow and IMessagePoster say otherwise.
class ConfiguratorDialog : public platform::qt::DialogWindow,
                           public virtual configurator::core::IConfiguratorView {
public:
    ConfiguratorDialog(const platform::qt::DialogTemplate& dialogTemplate, ConfiguratorLayout layout,
                       QWidget* parent);

    /// Hands blocks from worker threads to the window thread, where they reach OnWindowMessage.
    platform::qt::QtMessagePoster& MessagePoster() { return m_messagePoster; }
    CProgressBar& ProgressBar() { return *m_progress; }

    void ShowStatusText(platform::window::ColorRef color, const std::string& text) override;
    void ShowStatusToolTip(const std::string& text) override;
    void ShowErrorCodeText(const std::string& text, platform::window::ColorRef color) override;
    void EnableCommandCtrls(bool enable) override;
    void SetControlText(int id, const std::string& text) override;
    std::string ControlText(int id) const override;
    bool AskYesNo(const std::string& title, const std::string& question) override;
    std::optional<std::filesystem::path> AskFilePath(const platform::window::FileRequest& request) override;
    void EnableControl(int id, bool enable) override;
    int32_t ProgressPercent() const override;
    void SetProgressPercent(int32_t percent) override;

protected:
    /// events may be null: nothing is forwarded then (a window whose logic has gone).
    void SetWindowEvents(configurator::core::IWindowEvents* events) { m_pWindowEvents = events; }

    void OnEnterKey() override;
    void OnWindowClosing(configurator::core::WindowCloseKind kind) override;

private:
    const ConfiguratorLayout m_layout;
    configurator::core::IWindowEvents* m_pWindowEvents = nullptr;
    platform::qt::QtMessagePoster m_messagePoster;
    CProgressBar* m_progress;
};

}  // namespace kivrel::configurator::gui
