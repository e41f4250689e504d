#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "base/core/BaseParamSet.h"
#include "base/core/BaseParamValidation.h"
#include "platform/ColorRef.h"

// What the base link engine needs of its window, in the window's own words. Controls are named
// by their ids (base/core/BaseControlIds.h). Every call runs on the window thread.
class IBaseView {
public:
    virtual ~IBaseView() = default;

    /// The one status line: replaces the previous text and its colour.
    virtual void ShowStatusText(ColorRef color, const std::string& text) = 0;
    /// The error-code box 1270.
    virtual void ShowErrorCodeText(const std::string& text, ColorRef color) = 0;
    /// The fifteen command controls, together.
    virtual void EnableCommandCtrls(bool enable) = 0;
    /// Text of a value box, edit or button caption.
    virtual void SetControlText(int id, const std::string& text) = 0;
    virtual std::string ControlText(int id) const = 0;
    /// Shows or hides button 1007 and edit 1181 (the VOLT_CALIB setting).
    virtual void ShowVoltCalib(bool show) = 0;

    /// Question box with Yes and No, warning icon, No as default. True for Yes.
    virtual bool AskYesNo(const std::string& title, const std::string& question) = 0;
    /// Message box of a failed validation, then the focus on the edit with its text selected.
    virtual void ShowValidationFailure(const ValidationFailure& failure) = 0;

    /// The texts of the 67 integer edits, for the validating data exchange.
    virtual BaseEditTexts EditTexts() const = 0;
    /// Shows the set (edits as decimal, IP controls, check boxes, combos) and 1181 from voltCalib.
    /// Never counts as a user change.
    virtual void ShowParamSet(const BaseParamSet& set, int32_t voltCalib) = 0;
    /// Takes the IP controls, the 34 check boxes and the 20 combos into set (-1 for no selection).
    virtual void CollectParamSet(BaseParamSet& set) const = 0;

    /// File dialogs ("kvlm file(*.kvlm)|*.kvlm|"): the chosen full path, or nothing on cancel.
    virtual std::optional<std::filesystem::path> AskOpenParamFile(const std::string& initialName) = 0;
    virtual std::optional<std::filesystem::path> AskSaveParamFile(const std::string& initialName) = 0;

    /// Firmware file dialog ("Firmware File(*.bgsf;*.bmcf)|*.bgsf;*.bmcf||", the file must exist):
    /// the chosen full path, or nothing on cancel.
    virtual std::optional<std::filesystem::path> AskOpenFirmwareFile() = 0;
    /// Enables or disables one control.
    virtual void EnableControl(int id, bool enable) = 0;
    /// The progress bar 1263: the percentage it shows; a new one is stored and the bar repainted.
    virtual int32_t ProgressPercent() const = 0;
    virtual void SetProgressPercent(int32_t percent) = 0;
};
