#pragma once
#include "configurator/gui/ConfiguratorDialog.h"
#include "rover/core/RoverView.h"
#include "rover/core/RoverWindowEvents.h"

// The single window of KivrelRoverPC. It shows what the program logic tells it (IRoverView) and
// forwards every user action to the events object; it decides nothing itself.
// Window thread, except where IOwnerWindow and IMessagePoster say otherwise.
class CKivrelRoverPCDlg : public ConfiguratorDialog, public IRoverView {
public:
    /// events may be null (nothing is forwarded then) and may be set later with SetEvents.
    explicit CKivrelRoverPCDlg(IRoverWindowEvents* events, QWidget* parent = nullptr);

    void SetEvents(IRoverWindowEvents* events);

    void ShowParamSet(const RoverParams& params) override;
    void CollectParamSet(RoverParams& params) const override;
    void SetPortEntries(const std::vector<std::string>& names) override;
    void SelectPort(int index) override;
    int SelectedPort() const override;
    std::string PortEntry(int index) const override;

protected:
    void OnControlNotify(int id, ControlNotification code) override;

private:
    IRoverWindowEvents* m_pEvents = nullptr;
};
