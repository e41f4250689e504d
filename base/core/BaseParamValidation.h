#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "base/core/BaseParamSet.h"

namespace kivrel::base::core {

// The validating data exchange of the base window as a pure function over its 67 edit texts.

/// The texts of the 67 integer edits, in reading order.
struct BaseEditTexts {
    std::string voltCalib;     // base_id::kVoltCalibEdit (1181)
    std::string baseAuxBaud;   // base_id::kBaseAuxBaud (1182)
    std::string roverAuxBaud;  // base_id::kRoverAuxBaud (1275)
    std::array<std::string, 16> minPct, maxPct, trimPct, failsafePct;
};

struct ValidationFailure {
    std::string message;  // "Enter an integer." or "Enter an integer between <lo> and <hi>."
    int focusId = 0;      // the edit that gets the focus (its text selected)
};

/// What the voltage calibration edit base_id::kVoltCalibEdit (1181) holds before the user changes it.
inline constexpr int32_t kInitialVoltCalib = 12000;

/// The bounds the exchange holds a channel's edits to (the baud rates may be any integer).
struct EditRange {
    int32_t low;
    int32_t high;
    constexpr bool Contains(int32_t value) const { return value >= low && value <= high; }
};
inline constexpr EditRange kTravelPctRange{0, 150};       // negative and positive travel
inline constexpr EditRange kTrimPctRange{-125, 125};      // trim
inline constexpr EditRange kFailsafePctRange{-150, 150};  // failsafe value

/// Reads the edits in order into voltCalib and set; fields read before a stop keep what was read.
/// Nothing when every edit is an integer in range.
std::optional<ValidationFailure> ValidateBaseEdits(const BaseEditTexts& texts, int32_t& voltCalib,
                                                   BaseParamSet& set);

/// The window-side text of an integer field ("%d").
std::string IntToText(int32_t value);

/// The edit texts that show set and voltCalib, which ValidateBaseEdits reads back as the same values.
BaseEditTexts EditTextsOf(const BaseParamSet& set, int32_t voltCalib);

}  // namespace kivrel::base::core
