#pragma once
#include <cstdint>

#include "base/core/BaseView.h"
#include "base/core/BaseWindowEvents.h"
#include "platform/qt/QtFramePoster.h"
#include "platform/qt/TemplateDialog.h"

class CProgressBar;
class CRvkStaticEx;

// The single window of KivrelBaseMainPC. It shows what the program logic tells it (IBaseView)
// and forwards every user action to the events object; it decides nothing itself.
// Window thread, except where IOwnerWindow and FramePoster say otherwise.
class CKivrelBaseMainPCDlg : public TemplateDialog, public IBaseView {
public:
    /// events may be null (nothing is forwarded then) and may be set later with SetEvents.
    explicit CKivrelBaseMainPCDlg(IBaseWindowEvents* events, QWidget* parent = nullptr);

    void SetEvents(IBaseWindowEvents* events) { m_pEvents = events; }
    /// Hands received frames to the window thread, where they reach OnLinkFrame of the events.
    IFramePoster& FramePoster() { return m_framePoster; }
    CProgressBar& ProgressBar() { return *m_progress; }
    CRvkStaticEx& GamepadLabel() { return *m_gamepadLabel; }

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
    std::optional<std::filesystem::path> AskOpenFirmwareFile() override;
    void EnableControl(int id, bool enable) override;
    int32_t ProgressPercent() const override;
    void SetProgressPercent(int32_t percent) override;

    static constexpr int32_t kInitialVoltCalib = 12000;

protected:
    void OnControlNotify(int id, ControlNotification code) override;
    void OnEnterKey() override;
    void OnWindowClosing(bool saveSettings) override;

private:
    void ShowEditValues(const BaseParamSet& set, int32_t voltCalib);
    std::string EditText(int id) const;
    void SetChecked(int id, int32_t value);
    int32_t Checked(int id) const;

    IBaseWindowEvents* m_pEvents;
    QtFramePoster m_framePoster;
    CProgressBar* m_progress;
    CRvkStaticEx* m_gamepadLabel;
};
