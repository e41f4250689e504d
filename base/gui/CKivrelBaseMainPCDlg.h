#pragma once
#include <cstdint>

#include "base/core/BaseView.h"
#include "base/core/BaseWindowEvents.h"
#include "configurator/gui/CRvkStaticEx.h"
#include "configurator/gui/ConfiguratorDialog.h"

namespace kivrel::base::gui {

// The single window of KivrelBaseMainPC. It shows what the program logic tells it (IBaseView)
// and forwards every user action to the events object; it decides nothing itself.
// Window thread, except where IOwnerWindow and IMessagePoster say otherwise.
class CKivrelBaseMainPCDlg : public configurator::gui::ConfiguratorDialog, public base::core::IBaseView {
public:
    /// events may be null (nothing is forwarded then) and may be set later with SetEvents.
    explicit CKivrelBaseMainPCDlg(base::core::IBaseWindowEvents* events, QWidget* parent = nullptr);

    void SetEvents(base::core::IBaseWindowEvents* events);
    configurator::gui::CRvkStaticEx& GamepadLabel() { return *m_gamepadLabel; }

    void SetControlText(int id, const std::string& text) override;
    std::string ControlText(int id) const override;
    void ShowVoltCalib(bool show) override;
    void ShowValidationFailure(const base::core::ValidationFailure& failure) override;
    base::core::BaseEditTexts EditTexts() const override;
    void ShowParamSet(const base::core::BaseParamSet& set, int32_t voltCalib) override;
    void CollectParamSet(base::core::BaseParamSet& set) const override;

protected:
    void OnControlNotify(int id, platform::qt::ControlNotification code) override;

private:
    void ShowEditValues(const base::core::BaseParamSet& set, int32_t voltCalib);
    std::string EditText(int id) const;
    void SetChecked(int id, int32_t value);
    int32_t Checked(int id) const;

    base::core::IBaseWindowEvents* m_pEvents = nullptr;
    configurator::gui::CRvkStaticEx* m_gamepadLabel;
};

}  // namespace kivrel::base::gui
