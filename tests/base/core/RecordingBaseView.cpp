#include "tests/base/core/RecordingBaseView.h"

namespace kivrel::base::core {

RecordingBaseView::RecordingBaseView() {
    controlTexts[1003] = "查看游戏手柄数据";  // the caption the window is created with
    editTexts.voltCalib = "12000";
    editTexts.baseAuxBaud = "0";
    editTexts.roverAuxBaud = "0";
    for (auto* column : {&editTexts.minPct, &editTexts.maxPct, &editTexts.trimPct, &editTexts.failsafePct}) {
        column->fill("0");
    }
}

void RecordingBaseView::CollectParamSet(BaseParamSet& set) const {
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
