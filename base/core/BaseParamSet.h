#pragma once
#include <array>
#include <cstdint>

namespace kivrel::base::core {

// The remote controller's parameter set; fields bear the names of their parameter-file keys.
// All zero at construction.
struct BaseParamSet {
    int32_t m_combo_main_com_mode = 0;
    int32_t m_combo_other_com_mode = 0;
    int32_t m_combo_joystick_mode = 0;  // item index; sent as index + 1
    int32_t m_check_netcard_switch = 0;
    int32_t m_check_usbhid_switch = 0;
    int32_t m_edit_base_aux_com_baud = 0;
    int32_t m_edit_rover_aux_com_baud = 0;
    int32_t m_combo_radio_type = 0;
    uint32_t m_self_ip_addr = 0;  // a.b.c.d packed as a<<24 | b<<16 | c<<8 | d
    uint32_t m_dest_ip_addr = 0;
    std::array<int32_t, 16> m_combo_sbus_ch_map{};
    std::array<int32_t, 16> m_check_sbus_ch_rev{};
    std::array<int32_t, 16> m_edit_sbus_ch_min_pct{};
    std::array<int32_t, 16> m_edit_sbus_ch_max_pct{};
    std::array<int32_t, 16> m_edit_sbus_ch_trim_pct{};
    std::array<int32_t, 16> m_check_sbus_failsafe_flag{};
    std::array<int32_t, 16> m_edit_sbus_failsafe_data_pct{};

    bool operator==(const BaseParamSet&) const = default;
};

}  // namespace kivrel::base::core
