#pragma once
#include "configurator/gui/ConfiguratorDialog.h"
#include "rover/core/RoverView.h"
#include "rover/core/RoverWindowEvents.h"

namespace kivrel::rover::gui {

// The single window of KivrelRoverPC. It shows what the program logic tells it (IRoverView) and
// forwards every user action to the events object; it decides nothing itself.
// Window thread, except where IOwnerWindow and IMessagePoster say otherwise.
class CKivrelRoverPCDlg : public configurator::gui::ConfiguratorDialog, public rover::core::IRoverView {
public:
    /// events may be null (nothing is forwarded then) and may be set later with SetEvents.
    explicit CKivrelRoverPCDlg(rover::core::IRoverWindowEvents* events, QWidget* parent = nullptr);

    void SetEvents(rover::core::IRoverWindowEvents* events);

    void ShowParamSet(const rover::core::RoverParams& params) override;
    void CollectParamSet(rover::core::RoverParams& params) const override;
    void SetPortEntries(const std::vector<std::string>& names) override;
    void SelectPort(int index) override;
    int SelectedPort() const override;
    std::string PortEntry(int index) const override;

protected:
    void OnControlNotify(int id, platform::qt::ControlNotification code) override;

private:
    rover::core::IRoverWindowEvents* m_pEvents = nullptr;
};

}  // namespace kivrel::rover::gui
