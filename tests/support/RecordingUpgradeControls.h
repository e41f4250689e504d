#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <vector>

// The firmware upgrade's part of a recording window (View: IBaseView or IRoverView): the firmware
// file dialog as the test scripts it, controls switched one by one, and the progress bar.
template <class View>
class RecordingUpgradeControls : public View {
public:
    std::optional<std::filesystem::path> AskOpenFirmwareFile() override {
        ++firmwareDialogs;
        return firmwareDialogAnswer;
    }
    void EnableControl(int id, bool enable) override { enabledControls[id] = enable; }
    int32_t ProgressPercent() const override { return progressPercent; }
    void SetProgressPercent(int32_t percent) override {
        progressPercent = percent;
        progressRepaints.push_back(percent);
    }

    std::map<int, bool> enabledControls;    // 1032 starts disabled
    int32_t progressPercent = 0;            // what the progress bar shows
    std::vector<int32_t> progressRepaints;  // the percentage of every repaint asked for
    int firmwareDialogs = 0;
    std::optional<std::filesystem::path> firmwareDialogAnswer;  // nothing: the user cancels
};
