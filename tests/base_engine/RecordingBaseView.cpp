/*
 * Records every call the engine makes in public members the test reads afterwards, and answers the
 * engine's questions and dialogs from members the test fills beforehand. Yes/no answers are taken
 * one at a time from a queue, while each file dialog returns the same scripted path on every call.
 * Edit texts and control values come from fields the test sets. The constructor seeds them with
 * the values a newly created window holds, so a test that scripts nothing still sees a plausible
 * window.
 */
#include "tests/base_engine/RecordingBaseView.h"

// Seeds both button captions, the voltage calibration edit and the two aux baud edits. It then
// fills each of the four per-channel columns with "0".
RecordingBaseView::RecordingBaseView() {
    controlTexts[1002] = "连接设备";  // the captions the window is created with
    controlTexts[1032] = "开始升级";
    editTexts.voltCalib = "12000";
    editTexts.baseAuxBaud = "0";
    editTexts.roverAuxBaud = "0";
    for (auto* column : {&editTexts.minPct, &editTexts.maxPct, &editTexts.trimPct, &editTexts.failsafePct}) {
        column->fill("0");
    }
}

void RecordingBaseView::ShowStatusText(ColorRef color, const std::string& text) {
    statusTexts.push_back({color, text});
}

void RecordingBaseView::ShowErrorCodeText(const std::string& text, ColorRef color) {
    // Only the latest error code is kept, whereas status lines accumulate in statusTexts. The text
    // arrives first and the color second, the reverse of ShowStatusText.
    errorCode = {color, text};
}

void RecordingBaseView::EnableCommandCtrls(bool enable) { commandCtrlsEnabled = enable; }

void RecordingBaseView::SetControlText(int id, const std::string& text) { controlTexts[id] = text; }

// An id never set reads as an empty string. The lookup uses find rather than operator[], so
// reading a caption never adds an entry to the map.
std::string RecordingBaseView::ControlText(int id) const {
    const auto it = controlTexts.find(id);
    return it == controlTexts.end() ? std::string() : it->second;
}

void RecordingBaseView::ShowVoltCalib(bool show) { voltCalibShown = show; }

// Every question is recorded whether or not an answer is scripted. Answers are taken front first,
// so yesNoAnswers {true, false} answers the first question Yes, the second No, and any later one
// No.
bool RecordingBaseView::AskYesNo(const std::string& title, const std::string& question) {
    questions.push_back({title, question});
    if (yesNoAnswers.empty()) return false;
    const bool answer = yesNoAnswers.front();
    yesNoAnswers.pop_front();
    return answer;
}

void RecordingBaseView::ShowValidationFailure(const ValidationFailure& failure) {
    validationFailures.push_back(failure);
}

BaseEditTexts RecordingBaseView::EditTexts() const { return editTexts; }

// Each shown set is appended with its calibration value, so a test can check how many sets reached
// the window and in what order.
void RecordingBaseView::ShowParamSet(const BaseParamSet& set, int32_t voltCalib) {
    shownSets.push_back({set, voltCalib});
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

// Both dialogs record the initial name and return the scripted answer without consuming it. An
// unset answer is therefore returned as empty on every call until the test changes it.
std::optional<std::filesystem::path> RecordingBaseView::AskOpenParamFile(const std::string& initialName) {
    openDialogNames.push_back(initialName);
    return openDialogAnswer;
}

std::optional<std::filesystem::path> RecordingBaseView::AskSaveParamFile(const std::string& initialName) {
    saveDialogNames.push_back(initialName);
    return saveDialogAnswer;
}

// Only the back of the list is read, so a test that cares about earlier lines must look at
// statusTexts itself.
StatusText RecordingBaseView::LastStatus() const {
    return statusTexts.empty() ? StatusText{} : statusTexts.back();
}
