#pragma once
#include <cstdint>

#include "base/core/BaseView.h"
#include "base/core/BaseWindowEvents.h"
#include "configurator/gui/ConfiguratorDialog.h"

class CRvkStaticEx;

// The single window of KivrelBaseMainPC. It shows what the program logic tells it (IBaseView)
// and forwards every user action to the events object; it decides nothing itself.
// Window thread, except where IOwnerWindow and IMessagePoster say otherwise.
class CKivrelBaseMainPCDlg : public ConfiguratorDialog, public IBaseView {
public:
    /// events may be null (nothing is forwarded then) and may be set later with SetEvents.
    explicit CKivrelBaseMainPCDlg(IBaseWindowEvents* events, QWidget* parent = nullptr);

    void SetEvents(IBaseWindowEvents* events);
    CRvkStaticEx& GamepadLabel() { return *m_gamepadLabel; }

    void SetControlText(int id, const std::string& text) override;
    std::string ControlText(int id) const override;
    void ShowVoltCalib(bool show) override;
    void ShowValidationFailure(const ValidationFailure& failure) override;
    BaseEditTexts EditTexts() const override;
    void ShowParamSet(const BaseParamSet& set, int32_t voltCalib) override;
    void CollectParamSet(BaseParamSet& set) const override;

protected:
    void OnControlNotify(int id, ControlNotification code) override;

private:
    void ShowEditValues(const BaseParamSet& set, int32_t voltCalib);
    std::string EditText(int id) const;
    void SetChecked(int id, int32_t value);
    int32_t Checked(int id) const;

    IBaseWindowEvents* m_pEvents = nullptr;
    CRvkStaticEx* m_gamepadLabel;
};
