#pragma once
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/StatusText.h"
#include "rover/core/RoverView.h"
#include "tests/support/RecordingUpgradeControls.h"

// A window without a display: records what the engine shows and answers its questions as the
// test scripts them. The parameter controls and the port box keep their state like the real ones.
class RecordingRoverView : public RecordingUpgradeControls<IRoverView> {
public:
    struct Question {
        std::string title;
        std::string text;
    };

    // What the engine showed.
    std::vector<StatusText> statusTexts;  // every status line, in order
    StatusText errorCode;                 // the error-code box
    std::optional<bool> commandCtrlsEnabled;
    std::map<int, std::string> controlTexts;
    std::vector<Question> questions;
    std::vector<RoverParams> shownParamSets;
    std::vector<std::string> fileDialogInitialNames;

    // What the user did or will do.
    bool answerYes = true;
    RoverParams paramControls;  // radio type index (-1 none) and both addresses as in the controls
    std::optional<std::filesystem::path> openFileAnswer;
    std::optional<std::filesystem::path> saveFileAnswer;

    // The port box: sorted entries and the selection (-1 none).
    std::vector<std::string> portEntries;
    int selectedPort = -1;

    StatusText LastStatus() const { return statusTexts.empty() ? StatusText{} : statusTexts.back(); }
    std::string Text(int id) const;

    void ShowStatusText(ColorRef color, const std::string& text) override;
    void ShowErrorCodeText(const std::string& text, ColorRef color) override;
    void EnableCommandCtrls(bool enable) override;
    void SetControlText(int id, const std::string& text) override;
    std::string ControlText(int id) const override { return Text(id); }
    bool AskYesNo(const std::string& title, const std::string& question) override;
    void ShowParamSet(const RoverParams& params) override;
    void CollectParamSet(RoverParams& params) const override { params = paramControls; }
    void SetPortEntries(const std::vector<std::string>& names) override;
    void SelectPort(int index) override;
    int SelectedPort() const override { return selectedPort; }
    std::string PortEntry(int index) const override;
    std::optional<std::filesystem::path> AskOpenParamFile(const std::string& initialName) override;
    std::optional<std::filesystem::path> AskSaveParamFile(const std::string& initialName) override;
};
