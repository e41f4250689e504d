#pragma once
#include <cstddef>
#include <string>

#include "base/core/BaseParamSet.h"

namespace kivrel::base::core {

/// Calls visit(key, field) for the 122 keys of a parameter file in file order: the ten general
/// keys, then the seven keys of each channel, channel by channel ("m_combo_sbus_ch_map[0]", ...).
/// Set is BaseParamSet, const or not.
template <class Set, class Visit>
void VisitBaseParamKeys(Set& set, Visit&& visit) {
    visit("m_combo_main_com_mode", set.m_combo_main_com_mode);
    visit("m_combo_other_com_mode", set.m_combo_other_com_mode);
    visit("m_combo_joystick_mode", set.m_combo_joystick_mode);
    visit("m_check_netcard_switch", set.m_check_netcard_switch);
    visit("m_check_usbhid_switch", set.m_check_usbhid_switch);
    visit("m_edit_base_aux_com_baud", set.m_edit_base_aux_com_baud);
    visit("m_edit_rover_aux_com_baud", set.m_edit_rover_aux_com_baud);
    visit("m_combo_radio_type", set.m_combo_radio_type);
    visit("m_self_ip_addr", set.m_self_ip_addr);
    visit("m_dest_ip_addr", set.m_dest_ip_addr);
    for (size_t ch = 0; ch < set.m_combo_sbus_ch_map.size(); ++ch) {
        const std::string index = "[" + std::to_string(ch) + "]";
        visit("m_combo_sbus_ch_map" + index, set.m_combo_sbus_ch_map[ch]);
        visit("m_check_sbus_ch_rev" + index, set.m_check_sbus_ch_rev[ch]);
        visit("m_edit_sbus_ch_min_pct" + index, set.m_edit_sbus_ch_min_pct[ch]);
        visit("m_edit_sbus_ch_max_pct" + index, set.m_edit_sbus_ch_max_pct[ch]);
        visit("m_edit_sbus_ch_trim_pct" + index, set.m_edit_sbus_ch_trim_pct[ch]);
        visit("m_check_sbus_failsafe_flag" + index, set.m_check_sbus_failsafe_flag[ch]);
        visit("m_edit_sbus_failsafe_data_pct" + index, set.m_edit_sbus_failsafe_data_pct[ch]);
    }
}

}  // namespace kivrel::base::core
