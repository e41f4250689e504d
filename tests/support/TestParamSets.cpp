/*
 * Fills one base parameter set and one rover parameter set with values that differ field by field,
 * for tests that carry a set through the program.
 */
#include "tests/support/TestParamSets.h"

namespace kivrel::tests::support {

namespace test_sets {

base::core::BaseParamSet DistinctBaseParamSet() {
    base::core::BaseParamSet set;
    set.m_combo_main_com_mode = 1;
    set.m_combo_other_com_mode = 2;
    set.m_combo_joystick_mode = 3;
    set.m_check_netcard_switch = 1;
    set.m_check_usbhid_switch = 0;
    set.m_edit_base_aux_com_baud = 115200;
    set.m_edit_rover_aux_com_baud = 57600;
    set.m_combo_radio_type = 1;
    set.m_self_ip_addr = 0xC0A8010A;  // 192.168.1.10
    set.m_dest_ip_addr = 0xC0A80114;  // 192.168.1.20
    // Channel 0 gets failsafe -150 with its flag on, and channel 15 gets travel 115 to 135, trim 7
    // and failsafe 150; the flags are on for channels 0, 3, 6, 9, 12 and 15.
    for (int i = 0; i < 16; ++i) {
        set.m_combo_sbus_ch_map[i] = i;
        set.m_check_sbus_ch_rev[i] = i % 2;
        set.m_edit_sbus_ch_min_pct[i] = 100 + i;
        set.m_edit_sbus_ch_max_pct[i] = 150 - i;
        set.m_edit_sbus_ch_trim_pct[i] = i - 8;
        set.m_check_sbus_failsafe_flag[i] = i % 3 == 0 ? 1 : 0;
        set.m_edit_sbus_failsafe_data_pct[i] = -150 + 20 * i;
    }
    return set;
}

rover::core::RoverParams DistinctRoverParams() { return {1, 0xC0A8010A, 0xC0A80114}; }

}  // namespace test_sets

}  // namespace kivrel::tests::support
