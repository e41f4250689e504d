#pragma once
#include "platform/qt/QtFramePoster.h"
#include "platform/qt/TemplateDialog.h"
#include "rover/core/RoverView.h"
#include "rover/core/RoverWindowEvents.h"

class CProgressBar;

// The single window of KivrelRoverPC. It shows what the program logic tells it (IRoverView) and
// forwards every user action to the events object; it decides nothing itself.
// Window thread, except where IOwnerWindow and FramePoster say otherwise.
class CKivrelRoverPCDlg : public TemplateDialog, public IRoverView {
public:
    /// events may be null (nothing is forwarded then) and may be set later with SetEvents.
    explicit CKivrelRoverPCDlg(IRoverWindowEvents* events, QWidget* parent = nullptr);

    void SetEvents(IRoverWindowEvents* events) { m_pEvents = events; }
    /// Hands received frames to the window thread, where they reach OnLinkFrame of the events.
    IFramePoster& FramePoster() { return m_framePoster; }
    CProgressBar& ProgressBar() { return *m_progress; }

    void ShowStatusText(ColorRef color, const std::string& text) override;
    void ShowErrorCodeText(const std::string& text, ColorRef color) override;
    void EnableCommandCtrls(bool enable) override;
    void SetControlText(int id, const std::string& text) override;
    std::string ControlText(int id) const override;
    bool AskYesNo(const std::string& title, const std::string& question) override;
    void ShowParamSet(const RoverParams& params) override;
    void CollectParamSet(RoverParams& params) const override;
    void SetPortEntries(const std::vector<std::string>& names) override;
    void SelectPort(int index) override;
    int SelectedPort() const override;
    std::string PortEntry(int index) const override;
    std::optional<std::filesystem::path> AskOpenParamFile(const std::string& initialName) override;
    std::optional<std::filesystem::path> AskSaveParamFile(const std::string& initialName) override;
    std::optional<std::filesystem::path> AskOpenFirmwareFile() override;
    void EnableControl(int id, bool enable) override;
    int32_t ProgressPercent() const override;
    void SetProgressPercent(int32_t percent) override;

protected:
    void OnControlNotify(int id, ControlNotification code) override;
    void OnEnterKey() override;
    void OnWindowClosing(bool saveSettings) override;

private:
    IRoverWindowEvents* m_pEvents;
    QtFramePoster m_framePoster;
    CProgressBar* m_progress;
};
