/*
 * The rover window on top of the shared configurator dialog. It maps Qt control notifications to
 * the rover's event calls, and writes and reads the parameter controls and the port box by their
 * ids. The window is built from RoverDialogTemplate and the rover layout, and forwards nothing
 * until an events object is set.
 */
#include "rover/gui/CKivrelRoverPCDlg.h"

#include <QComboBox>

#include "platform/qt/IpAddressEdit.h"
#include "platform/qt/QtConversions.h"
#include "rover/core/RoverControlIds.h"
#include "rover/gui/RoverDialogTemplate.h"

namespace kivrel::rover::gui {

namespace {

// Names the controls the shared dialog handles itself: status line, error-code box, progress and
// the parameter command group, copied into a vector.
configurator::gui::ConfiguratorLayout RoverLayout() {
    return {configurator::gui::ApplicationIconKind::Rover, rover::core::rover_id::kStatusLine,
            rover::core::rover_id::kErrorCode, rover::core::rover_id::kProgress,
            std::vector<int>(rover::core::rover_id::kCommandCtrls.begin(),
                             rover::core::rover_id::kCommandCtrls.end())};
}

}  // namespace

CKivrelRoverPCDlg::CKivrelRoverPCDlg(rover::core::IRoverWindowEvents* events, QWidget* parent)
    : configurator::gui::ConfiguratorDialog(RoverDialogTemplate(), RoverLayout(), parent) {
    // Goes through SetEvents, so the rover events and the base class's window events are always
    // set together.
    SetEvents(events);
}

void CKivrelRoverPCDlg::SetEvents(rover::core::IRoverWindowEvents* events) {
    m_pEvents = events;
    SetWindowEvents(events);
}

void CKivrelRoverPCDlg::OnControlNotify(int id, platform::qt::ControlNotification code) {
    // With no events object, every notification is dropped.
    if (m_pEvents == nullptr) {
        return;
    }
    switch (code) {
        case platform::qt::ControlNotification::Clicked:
            m_pEvents->OnButtonClicked(id);
            break;
        case platform::qt::ControlNotification::SelectionChanged:
            // Selection changes of any other control are ignored.
            if (id == rover::core::rover_id::kRadioType) {
                m_pEvents->OnRadioTypeChanged();
            } else if (id == rover::core::rover_id::kPortList) {
                m_pEvents->OnPortSelectionChanged();
            }
            break;
        case platform::qt::ControlNotification::DropDown:
            if (id == rover::core::rover_id::kPortList) {
                m_pEvents->OnPortDropDown();
            }
            break;
    }
}

void CKivrelRoverPCDlg::ShowParamSet(const rover::core::RoverParams& params) {
    // setCurrentIndex does not emit activated, so showing never starts an upload.
    ControlAs<platform::qt::IpAddressEdit>(rover::core::rover_id::kSelfIp)->SetAddress(params.m_self_ip_addr);
    ControlAs<platform::qt::IpAddressEdit>(rover::core::rover_id::kDestIp)->SetAddress(params.m_dest_ip_addr);
    SelectComboItem(rover::core::rover_id::kRadioType, params.m_combo_radio_type);
}

void CKivrelRoverPCDlg::CollectParamSet(rover::core::RoverParams& params) const {
    params.m_self_ip_addr = ControlAs<platform::qt::IpAddressEdit>(rover::core::rover_id::kSelfIp)->Address();
    params.m_dest_ip_addr = ControlAs<platform::qt::IpAddressEdit>(rover::core::rover_id::kDestIp)->Address();
    params.m_combo_radio_type = SelectedComboItem(rover::core::rover_id::kRadioType);
}

void CKivrelRoverPCDlg::SetPortEntries(const std::vector<std::string>& names) {
    QStringList entries;
    for (const std::string& name : names) {
        entries.append(platform::qt::ToQString(name));
    }
    // The port box is sorted, so entry positions need not follow the order of names; callers read
    // an entry back by index with PortEntry.
    SetComboItems(rover::core::rover_id::kPortList, entries);
}

void CKivrelRoverPCDlg::SelectPort(int index) { SelectComboItem(rover::core::rover_id::kPortList, index); }

int CKivrelRoverPCDlg::SelectedPort() const { return SelectedComboItem(rover::core::rover_id::kPortList); }

std::string CKivrelRoverPCDlg::PortEntry(int index) const {
    const auto* ports = ControlAs<QComboBox>(rover::core::rover_id::kPortList);
    // An index outside the box, -1 included, gives an empty string instead of reading an item.
    return index >= 0 && index < ports->count() ? platform::qt::ToStdString(ports->itemText(index))
                                                : std::string();
}

}  // namespace kivrel::rover::gui
