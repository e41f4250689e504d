#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/ColorRef.h"
#include "rover/core/RoverParams.h"

// What the rover link engine needs of its window, in the window's own words. Controls are named
// by their ids (rover/core/RoverControlIds.h). Every call runs on the window thread.
class IRoverView {
public:
    virtual ~IRoverView() = default;

    virtual void ShowStatusText(ColorRef color, const std::string& text) = 0;
    /// The error-code box 1264.
    virtual void ShowErrorCodeText(const std::string& text, ColorRef color) = 0;
    /// The parameter group 1012, 1011, 1265, 1266, 1267, together.
    virtual void EnableCommandCtrls(bool enable) = 0;
    virtual void SetControlText(int id, const std::string& text) = 0;
    virtual std::string ControlText(int id) const = 0;

    virtual bool AskYesNo(const std::string& title, const std::string& question) = 0;

    /// Radio type box, IP controls. An index that names no entry leaves no selection.
    virtual void ShowParamSet(const RoverParams& params) = 0;
    virtual void CollectParamSet(RoverParams& params) const = 0;

    /// Port box 1268 (sorted as text by the box): replace its entries; select an index (-1 none);
    /// read the selected index (-1 none) and an entry's text.
    virtual void SetPortEntries(const std::vector<std::string>& names) = 0;
    virtual void SelectPort(int index) = 0;
    virtual int SelectedPort() const = 0;
    virtual std::string PortEntry(int index) const = 0;

    /// File dialogs ("kvlr file(*.kvlr)|*.kvlr|"): the chosen full path, or nothing on cancel.
    virtual std::optional<std::filesystem::path> AskOpenParamFile(const std::string& initialName) = 0;
    virtual std::optional<std::filesystem::path> AskSaveParamFile(const std::string& initialName) = 0;

    /// Firmware file dialog ("Firmware File(*.sgcf)|*.sgcf||", the file must exist): the chosen
    /// full path, or nothing on cancel.
    virtual std::optional<std::filesystem::path> AskOpenFirmwareFile() = 0;
    /// Enables or disables one control.
    virtual void EnableControl(int id, bool enable) = 0;
    /// The progress bar 1263: the percentage it shows; a new one is stored and the bar repainted.
    virtual int32_t ProgressPercent() const = 0;
    virtual void SetProgressPercent(int32_t percent) = 0;
};
