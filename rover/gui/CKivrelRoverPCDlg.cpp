#include "rover/gui/CKivrelRoverPCDlg.h"

#include <QComboBox>

#include "platform/qt/IpAddressEdit.h"
#include "platform/qt/QtConversions.h"
#include "rover/core/RoverControlIds.h"
#include "rover/gui/RoverDialogTemplate.h"

namespace {

ConfiguratorLayout RoverLayout() {
    return {ApplicationIconKind::Rover, rover_id::kStatusLine, rover_id::kErrorCode, rover_id::kProgress,
            std::vector<int>(rover_id::kCommandCtrls.begin(), rover_id::kCommandCtrls.end())};
}

}  // namespace

CKivrelRoverPCDlg::CKivrelRoverPCDlg(IRoverWindowEvents* events, QWidget* parent)
    : ConfiguratorDialog(RoverDialogTemplate(), RoverLayout(), parent) {
    SetEvents(events);
}

void CKivrelRoverPCDlg::SetEvents(IRoverWindowEvents* events) {
    m_pEvents = events;
    SetWindowEvents(events);
}

void CKivrelRoverPCDlg::OnControlNotify(int id, ControlNotification code) {
    if (m_pEvents == nullptr) {
        return;
    }
    switch (code) {
        case ControlNotification::Clicked:
            m_pEvents->OnButtonClicked(id);
            break;
        case ControlNotification::SelectionChanged:
            if (id == rover_id::kRadioType) {
                m_pEvents->OnRadioTypeChanged();
            } else if (id == rover_id::kPortList) {
                m_pEvents->OnPortSelectionChanged();
            }
            break;
        case ControlNotification::DropDown:
            if (id == rover_id::kPortList) {
                m_pEvents->OnPortDropDown();
            }
            break;
    }
}

void CKivrelRoverPCDlg::ShowParamSet(const RoverParams& params) {
    // setCurrentIndex does not emit activated, so showing never starts an upload.
    ControlAs<IpAddressEdit>(rover_id::kSelfIp)->SetAddress(params.m_self_ip_addr);
    ControlAs<IpAddressEdit>(rover_id::kDestIp)->SetAddress(params.m_dest_ip_addr);
    SelectComboItem(rover_id::kRadioType, params.m_combo_radio_type);
}

void CKivrelRoverPCDlg::CollectParamSet(RoverParams& params) const {
    params.m_self_ip_addr = ControlAs<IpAddressEdit>(rover_id::kSelfIp)->Address();
    params.m_dest_ip_addr = ControlAs<IpAddressEdit>(rover_id::kDestIp)->Address();
    params.m_combo_radio_type = SelectedComboItem(rover_id::kRadioType);
}

void CKivrelRoverPCDlg::SetPortEntries(const std::vector<std::string>& names) {
    QStringList entries;
    for (const std::string& name : names) {
        entries.append(ToQString(name));
    }
    SetComboItems(rover_id::kPortList, entries);
}

void CKivrelRoverPCDlg::SelectPort(int index) { SelectComboItem(rover_id::kPortList, index); }

int CKivrelRoverPCDlg::SelectedPort() const { return SelectedComboItem(rover_id::kPortList); }

std::string CKivrelRoverPCDlg::PortEntry(int index) const {
    const auto* ports = ControlAs<QComboBox>(rover_id::kPortList);
    return index >= 0 && index < ports->count() ? ToStdString(ports->itemText(index)) : std::string();
}
