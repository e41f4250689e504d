/*
 * The Qt window of the base configurator, built on ConfiguratorDialog from BaseDialogTemplate and
 * the base layout. It binds a custom label for the gamepad report and turns control notifications
 * into IBaseWindowEvents calls. It also moves a BaseParamSet to and from the widgets.
 * ShowEditValues fills the edits as decimal text and EditTexts reads them back unparsed, leaving
 * validation to the engine. ShowParamSet writes the check boxes, IP controls and combos, and
 * CollectParamSet reads them back. While the events pointer is null, every notification is
 * ignored.
 */
#include "base/gui/CKivrelBaseMainPCDlg.h"

#include <QCheckBox>
#include <chrono>

#include "base/core/BaseControlIds.h"
#include "base/core/GamepadReportText.h"
#include "base/gui/BaseDialogTemplate.h"
#include "configurator/gui/CRvkStaticEx.h"
#include "platform/qt/IpAddressEdit.h"
#include "platform/qt/QtConversions.h"
#include "platform/window/WindowMessages.h"

namespace kivrel::base::gui {

namespace {

constexpr std::chrono::milliseconds kGamepadDisplayInterval{20};

// The combo boxes of the set in the order in which they are shown and collected.
std::array<int, 20> SetCombos() {
    // Indices 0-3 are the general combos, in the order ShowParamSet pairs them with fields.
    // Indices 4-19 are the sixteen channel-source combos, with row r at 4 + r.
    std::array<int, 20> ids{base::core::base_id::kMainComMode, base::core::base_id::kOtherComMode,
                            base::core::base_id::kJoystickMode, base::core::base_id::kRadioType};
    for (int r = 0; r < 16; ++r) {
        ids[4 + static_cast<size_t>(r)] = base::core::base_id::SourceCombo(r);
    }
    return ids;
}

// Tells the common dialog which ids are the status line, error code and progress, which are
// commands, and that the icon is the remote controller's.
configurator::gui::ConfiguratorLayout BaseLayout() {
    return {configurator::gui::ApplicationIconKind::RemoteController, base::core::base_id::kStatusLine,
            base::core::base_id::kErrorCode, base::core::base_id::kProgress,
            std::vector<int>(base::core::base_id::kCommandCtrls.begin(),
                             base::core::base_id::kCommandCtrls.end())};
}

}  // namespace

// The gamepad label is created here and bound to kGamepadData in place of the template's
// placeholder.
CKivrelBaseMainPCDlg::CKivrelBaseMainPCDlg(base::core::IBaseWindowEvents* events, QWidget* parent)
    : configurator::gui::ConfiguratorDialog(BaseDialogTemplate(), BaseLayout(), parent),
      m_gamepadLabel(new configurator::gui::CRvkStaticEx) {
    BindCustomControl(base::core::base_id::kGamepadData, m_gamepadLabel);
    QStringList reportWords;
    for (const std::string& word : base::core::GamepadReportWords())
        reportWords.append(platform::qt::ToQString(word));
    // GamepadReportWords is converted once here and handed to the label.
    m_gamepadLabel->PrepareWords(reportWords);
    // A gamepad may send a report every millisecond; the label shows the newest, at the rate of
    // the output reports, and older ones never wake the window.
    MessagePoster().KeepNewestOnly(platform::window::WM_GAMEPAD_DATA, kGamepadDisplayInterval);
    // Edits start from a default set and kInitialVoltCalib, the same starting texts as
    // HeadlessBaseView.
    ShowEditValues(base::core::BaseParamSet{}, base::core::kInitialVoltCalib);
    // Events are set last; a null pointer leaves every control notification ignored until
    // SetEvents is called again.
    SetEvents(events);
}

// Keeps its own pointer for OnControlNotify and hands the same one to the common dialog.
void CKivrelBaseMainPCDlg::SetEvents(base::core::IBaseWindowEvents* events) {
    m_pEvents = events;
    SetWindowEvents(events);
}

// Maps a control's notification to the base window's events; nothing happens while no events are
// set.
void CKivrelBaseMainPCDlg::OnControlNotify(int id, platform::qt::ControlNotification code) {
    if (m_pEvents == nullptr) {
        return;
    }
    switch (code) {
        case platform::qt::ControlNotification::Clicked:
            // Check boxes all belong to the parameter set; push buttons are commands.
            if (ControlAs<QCheckBox>(id) != nullptr) {
                m_pEvents->OnParamControlChanged(id);
            } else {
                m_pEvents->OnButtonClicked(id);
            }
            break;
        // A combo selection always counts as a parameter change.
        case platform::qt::ControlNotification::SelectionChanged:
            m_pEvents->OnParamControlChanged(id);
            break;
        // Opening a drop-down changes nothing.
        case platform::qt::ControlNotification::DropDown:
            break;
    }
}

// kGamepadData's text lives in the bound label; every other id goes to the common dialog.
void CKivrelBaseMainPCDlg::SetControlText(int id, const std::string& text) {
    if (id == base::core::base_id::kGamepadData) {
        m_gamepadLabel->SetText(platform::qt::ToQString(text));
        return;
    }
    configurator::gui::ConfiguratorDialog::SetControlText(id, text);
}

// Mirrors SetControlText for reading.
std::string CKivrelBaseMainPCDlg::ControlText(int id) const {
    if (id == base::core::base_id::kGamepadData) {
        return platform::qt::ToStdString(m_gamepadLabel->Text());
    }
    return configurator::gui::ConfiguratorDialog::ControlText(id);
}

// The calibration button and its edit appear and disappear together.
void CKivrelBaseMainPCDlg::ShowVoltCalib(bool show) {
    ShowControls(std::array{base::core::base_id::kCalibVoltage, base::core::base_id::kVoltCalibEdit}, show);
}

// Warns first, then puts the focus in the failing edit with its text selected.
void CKivrelBaseMainPCDlg::ShowValidationFailure(const base::core::ValidationFailure& failure) {
    ShowWarningBox(platform::qt::ToQString(failure.message));
    FocusAndSelect(failure.focusId);
}

std::string CKivrelBaseMainPCDlg::EditText(int id) const { return platform::qt::ToStdString(TextOf(id)); }

// Raw texts, not parsed here. Row r of the grid fills entry r of each array.
base::core::BaseEditTexts CKivrelBaseMainPCDlg::EditTexts() const {
    base::core::BaseEditTexts texts;
    texts.voltCalib = EditText(base::core::base_id::kVoltCalibEdit);
    texts.baseAuxBaud = EditText(base::core::base_id::kBaseAuxBaud);
    texts.roverAuxBaud = EditText(base::core::base_id::kRoverAuxBaud);
    for (int r = 0; r < 16; ++r) {
        const auto i = static_cast<size_t>(r);
        texts.minPct[i] = EditText(base::core::base_id::MinTravelEdit(r));
        texts.maxPct[i] = EditText(base::core::base_id::MaxTravelEdit(r));
        texts.trimPct[i] = EditText(base::core::base_id::TrimEdit(r));
        texts.failsafePct[i] = EditText(base::core::base_id::FailsafeEdit(r));
    }
    return texts;
}

// Every number is written as decimal, e.g. -25 shows as "-25".
void CKivrelBaseMainPCDlg::ShowEditValues(const base::core::BaseParamSet& set, int32_t voltCalib) {
    const auto show = [this](int id, int32_t value) { SetTextOf(id, QString::number(value)); };
    show(base::core::base_id::kVoltCalibEdit, voltCalib);
    show(base::core::base_id::kBaseAuxBaud, set.m_edit_base_aux_com_baud);
    show(base::core::base_id::kRoverAuxBaud, set.m_edit_rover_aux_com_baud);
    for (int r = 0; r < 16; ++r) {
        const auto i = static_cast<size_t>(r);
        show(base::core::base_id::MinTravelEdit(r), set.m_edit_sbus_ch_min_pct[i]);
        show(base::core::base_id::MaxTravelEdit(r), set.m_edit_sbus_ch_max_pct[i]);
        show(base::core::base_id::TrimEdit(r), set.m_edit_sbus_ch_trim_pct[i]);
        show(base::core::base_id::FailsafeEdit(r), set.m_edit_sbus_failsafe_data_pct[i]);
    }
}

void CKivrelBaseMainPCDlg::SetChecked(int id, int32_t value) {
    // A two-state box shows any nonzero flag as checked; it is collected back as 1.
    ControlAs<QCheckBox>(id)->setChecked(value != 0);
}

int32_t CKivrelBaseMainPCDlg::Checked(int id) const { return ControlAs<QCheckBox>(id)->isChecked() ? 1 : 0; }

void CKivrelBaseMainPCDlg::ShowParamSet(const base::core::BaseParamSet& set, int32_t voltCalib) {
    // Only user actions notify (clicked, activated), so none of this starts an upload.
    ShowEditValues(set, voltCalib);
    ControlAs<platform::qt::IpAddressEdit>(base::core::base_id::kSelfIp)->SetAddress(set.m_self_ip_addr);
    ControlAs<platform::qt::IpAddressEdit>(base::core::base_id::kDestIp)->SetAddress(set.m_dest_ip_addr);
    SetChecked(base::core::base_id::kNetcardSwitch, set.m_check_netcard_switch);
    SetChecked(base::core::base_id::kUsbHidSwitch, set.m_check_usbhid_switch);
    // Reverse boxes first, then failsafe boxes. CollectParamSet reads both row by row, which gives
    // back the same values.
    for (size_t r = 0; r < 16; ++r) {
        SetChecked(base::core::base_id::kReverseCheck[r], set.m_check_sbus_ch_rev[r]);
    }
    for (size_t r = 0; r < 16; ++r) {
        SetChecked(base::core::base_id::kFailsafeCheck[r], set.m_check_sbus_failsafe_flag[r]);
    }
    const std::array<int32_t, 4> general = {set.m_combo_main_com_mode, set.m_combo_other_com_mode,
                                            set.m_combo_joystick_mode, set.m_combo_radio_type};
    const std::array<int, 20> combos = SetCombos();
    for (size_t i = 0; i < combos.size(); ++i) {
        // Entries 0-3 take the general fields and the rest take the channel map; for example, i =
        // 7 selects m_combo_sbus_ch_map[3] in SourceCombo(3).
        SelectComboItem(combos[i], i < 4 ? general[i] : set.m_combo_sbus_ch_map[i - 4]);
    }
}

// Reads every non-edit field back from the widgets; the edits come back through EditTexts.
void CKivrelBaseMainPCDlg::CollectParamSet(base::core::BaseParamSet& set) const {
    set.m_self_ip_addr = ControlAs<platform::qt::IpAddressEdit>(base::core::base_id::kSelfIp)->Address();
    set.m_dest_ip_addr = ControlAs<platform::qt::IpAddressEdit>(base::core::base_id::kDestIp)->Address();
    set.m_check_netcard_switch = Checked(base::core::base_id::kNetcardSwitch);
    set.m_check_usbhid_switch = Checked(base::core::base_id::kUsbHidSwitch);
    for (size_t r = 0; r < 16; ++r) {
        set.m_check_sbus_ch_rev[r] = Checked(base::core::base_id::kReverseCheck[r]);
        set.m_check_sbus_failsafe_flag[r] = Checked(base::core::base_id::kFailsafeCheck[r]);
    }
    set.m_combo_main_com_mode = SelectedComboItem(base::core::base_id::kMainComMode);
    set.m_combo_other_com_mode = SelectedComboItem(base::core::base_id::kOtherComMode);
    set.m_combo_joystick_mode = SelectedComboItem(base::core::base_id::kJoystickMode);
    set.m_combo_radio_type = SelectedComboItem(base::core::base_id::kRadioType);
    for (int r = 0; r < 16; ++r) {
        set.m_combo_sbus_ch_map[static_cast<size_t>(r)] =
            SelectedComboItem(base::core::base_id::SourceCombo(r));
    }
}

}  // namespace kivrel::base::gui
