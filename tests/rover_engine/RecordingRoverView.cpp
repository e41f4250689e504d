/*
 * Stands in for the rover window. Display calls append to or overwrite public fields that tests
 * read, and questions return answers set beforehand. Two parts keep state as real controls do:
 * paramControls is filled by ShowParamSet and read back by CollectParamSet, and the port box keeps
 * portEntries and selectedPort.
 */
#include "tests/rover_engine/RecordingRoverView.h"

#include <algorithm>

namespace {
// The radio type box holds "LC6600" and "CX670X".
constexpr int kRadioTypeEntries = 2;
}  // namespace

std::string RecordingRoverView::Text(int id) const {
    const auto it = controlTexts.find(id);
    // An id never written reads as an empty string.
    return it == controlTexts.end() ? std::string() : it->second;
}

void RecordingRoverView::ShowStatusText(ColorRef color, const std::string& text) {
    statusTexts.push_back({color, text});
}

void RecordingRoverView::ShowErrorCodeText(const std::string& text, ColorRef color) {
    errorCode = {color, text};
}

void RecordingRoverView::EnableCommandCtrls(bool enable) { commandCtrlsEnabled = enable; }

void RecordingRoverView::SetControlText(int id, const std::string& text) { controlTexts[id] = text; }

bool RecordingRoverView::AskYesNo(const std::string& title, const std::string& question) {
    questions.push_back({title, question});
    // The question is recorded, but the answer is the same fixed answerYes every time.
    return answerYes;
}

void RecordingRoverView::ShowParamSet(const RoverParams& params) {
    shownParamSets.push_back(params);
    paramControls = params;
    // Types outside 0 and 1 match no box entry, so the controls read back -1 while shownParamSets
    // keeps the value as sent; type 2 records 2 but collects -1.
    const bool namesEntry = 0 <= params.m_combo_radio_type && params.m_combo_radio_type < kRadioTypeEntries;
    if (!namesEntry) paramControls.m_combo_radio_type = -1;
}

void RecordingRoverView::SetPortEntries(const std::vector<std::string>& names) {
    portEntries = names;
    // Entries are sorted by plain std::string comparison; replacing them clears the selection.
    std::sort(portEntries.begin(), portEntries.end());
    selectedPort = -1;
}

void RecordingRoverView::SelectPort(int index) {
    // An index outside the entries clears the selection instead of keeping the old one.
    selectedPort = 0 <= index && index < static_cast<int>(portEntries.size()) ? index : -1;
}

std::string RecordingRoverView::PortEntry(int index) const {
    return 0 <= index && index < static_cast<int>(portEntries.size()) ? portEntries[index] : std::string();
}

std::optional<std::filesystem::path> RecordingRoverView::AskOpenParamFile(const std::string& initialName) {
    // The suggested name is recorded, and the scripted answer is returned unchanged.
    fileDialogInitialNames.push_back(initialName);
    return openFileAnswer;
}

std::optional<std::filesystem::path> RecordingRoverView::AskSaveParamFile(const std::string& initialName) {
    fileDialogInitialNames.push_back(initialName);
    return saveFileAnswer;
}
