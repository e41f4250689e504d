/*
 * Gives the headless base view its behaviour. The constructor sets what a new window shows.
 * ShowParamSet writes a set into both the edit texts and the controls set. CollectParamSet reads
 * back only the fields that are not edits, so edit values return to the engine solely through
 * EditTexts.
 */
#include "base/core/HeadlessBaseView.h"

#include "base/core/BaseControlIds.h"
#include "base/core/BaseTexts.h"

namespace kivrel::base::core {

HeadlessBaseView::HeadlessBaseView(std::FILE* log) : HeadlessConfiguratorView(base_id::kStatusLine, log) {
    controlTexts[base_id::kConnect] = Tr(base_text::kConnect);
    controlTexts[base_id::kGamepadView] = Tr(base_text::kViewGamepad);
    controlTexts[base_id::kStartUpgrade] = Tr(base_text::kStartUpgrade);
    // A default BaseParamSet gives the starting edit texts, and the voltage edit takes
    // kInitialVoltCalib.
    editTexts = EditTextsOf(BaseParamSet{}, kInitialVoltCalib);
}

void HeadlessBaseView::ShowValidationFailure(const ValidationFailure& failure) {
    validationFailures.push_back(failure);
    // Logged as "edit <focusId>: <message>", and only when a log was given; the failure is
    // remembered either way.
    if (Log() != nullptr) std::fprintf(Log(), "edit %d: %s\n", failure.focusId, failure.message.c_str());
}

void HeadlessBaseView::ShowParamSet(const BaseParamSet& set, int32_t voltCalib) {
    editTexts = EditTextsOf(set, voltCalib);
    // The whole set is kept, but CollectParamSet reads only its non-edit fields.
    controls = set;
}

void HeadlessBaseView::CollectParamSet(BaseParamSet& set) const {
    // Only what the IP controls, check boxes and combos hold; the edits travel through EditTexts.
    set.m_self_ip_addr = controls.m_self_ip_addr;
    set.m_dest_ip_addr = controls.m_dest_ip_addr;
    set.m_check_netcard_switch = controls.m_check_netcard_switch;
    set.m_check_usbhid_switch = controls.m_check_usbhid_switch;
    set.m_check_sbus_ch_rev = controls.m_check_sbus_ch_rev;
    set.m_check_sbus_failsafe_flag = controls.m_check_sbus_failsafe_flag;
    set.m_combo_main_com_mode = controls.m_combo_main_com_mode;
    set.m_combo_other_com_mode = controls.m_combo_other_com_mode;
    set.m_combo_joystick_mode = controls.m_combo_joystick_mode;
    set.m_combo_radio_type = controls.m_combo_radio_type;
    set.m_combo_sbus_ch_map = controls.m_combo_sbus_ch_map;
}

}  // namespace kivrel::base::core
