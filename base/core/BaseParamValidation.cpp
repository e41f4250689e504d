/*
 * Turns the window's integer edit texts into the voltage calibration and the parameter set, and
 * the other way round. ValidateBaseEdits reads every edit in a fixed order with a strict integer
 * parser and stops at the first text that is not an integer. The channel ranges are checked only
 * after all edits are read. Each failure carries a translated message and the id of the control
 * that takes the focus, and EditTextsOf produces texts that the validation reads back unchanged.
 */
#include "base/core/BaseParamValidation.h"

#include <limits>
#include <string_view>

#include "base/core/BaseControlIds.h"
#include "base/core/BaseTexts.h"
#include "platform/locale/Placeholders.h"
#include "platform/os/FormatText.h"

namespace kivrel::base::core {

namespace {

// Inclusive bounds of the voltage calibration edit; the initial 12000 lies inside them.
constexpr int32_t kVoltCalibMin = 9000;
constexpr int32_t kVoltCalibMax = 15000;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// An optional sign and decimal digits with only spaces or tabs around them, within 32 bits.
std::optional<int32_t> ParseInteger(std::string_view text) {
    size_t pos = 0;
    while (pos < text.size() && IsBlank(text[pos])) ++pos;
    bool negative = false;
    // A sign counts only right after the leading blanks, so "- 5" fails because no digit follows
    // the sign.
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) negative = text[pos++] == '-';
    const size_t digitsStart = pos;
    int64_t magnitude = 0;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
        magnitude = magnitude * 10 + (text[pos++] - '0');
        // One past INT32_MAX is allowed so that -2147483648 parses. Stopping as soon as the bound
        // is passed keeps a long run of digits from overflowing the 64-bit magnitude.
        if (magnitude > int64_t{std::numeric_limits<int32_t>::max()} + 1) return std::nullopt;
    }
    // No digits at all: empty, blank-only and sign-only texts fail.
    if (pos == digitsStart) return std::nullopt;
    while (pos < text.size() && IsBlank(text[pos])) ++pos;
    // Anything but trailing blanks, such as "12a" or "1.5", fails.
    if (pos != text.size()) return std::nullopt;
    const int64_t value = negative ? -magnitude : magnitude;
    // Rejects +2147483648, which the digit loop let through for the negative case.
    if (value > std::numeric_limits<int32_t>::max()) return std::nullopt;
    return static_cast<int32_t>(value);
}

std::string RangeMessage(int32_t low, int32_t high) {
    return platform::locale::FillPlaceholders(Tr(base_text::kEnterIntegerBetween),
                                              {IntToText(low), IntToText(high)});
}

}  // namespace

std::string IntToText(int32_t value) { return platform::os::FormatText("%d", value); }

BaseEditTexts EditTextsOf(const BaseParamSet& set, int32_t voltCalib) {
    BaseEditTexts texts;
    texts.voltCalib = IntToText(voltCalib);
    texts.baseAuxBaud = IntToText(set.m_edit_base_aux_com_baud);
    texts.roverAuxBaud = IntToText(set.m_edit_rover_aux_com_baud);
    for (size_t ch = 0; ch < 16; ++ch) {
        texts.minPct[ch] = IntToText(set.m_edit_sbus_ch_min_pct[ch]);
        texts.maxPct[ch] = IntToText(set.m_edit_sbus_ch_max_pct[ch]);
        texts.trimPct[ch] = IntToText(set.m_edit_sbus_ch_trim_pct[ch]);
        texts.failsafePct[ch] = IntToText(set.m_edit_sbus_failsafe_data_pct[ch]);
    }
    return texts;
}

std::optional<ValidationFailure> ValidateBaseEdits(const BaseEditTexts& texts, int32_t& voltCalib,
                                                   BaseParamSet& set) {
    // Reads one edit into its field; an edit that holds no integer stops with the focus on it.
    auto read = [](const std::string& text, int id, int32_t& field) -> std::optional<ValidationFailure> {
        const std::optional<int32_t> value = ParseInteger(text);
        if (!value) return ValidationFailure{Tr(base_text::kEnterInteger), id};
        field = *value;
        return std::nullopt;
    };

    // The calibration is range-checked at once, before any later edit is read, unlike the channel
    // columns.
    if (auto failure = read(texts.voltCalib, base_id::kVoltCalibEdit, voltCalib)) return failure;
    if (!EditRange{kVoltCalibMin, kVoltCalibMax}.Contains(voltCalib)) {
        return ValidationFailure{RangeMessage(kVoltCalibMin, kVoltCalibMax), base_id::kVoltCalibEdit};
    }
    // Baud rates are only parsed; any 32-bit integer is accepted.
    if (auto failure = read(texts.baseAuxBaud, base_id::kBaseAuxBaud, set.m_edit_base_aux_com_baud))
        return failure;
    if (auto failure = read(texts.roverAuxBaud, base_id::kRoverAuxBaud, set.m_edit_rover_aux_com_baud)) {
        return failure;
    }

    // One column of 16 channel edits: its texts, a function giving each channel's edit id, the
    // fields it fills, and its bounds.
    struct Column {
        const std::array<std::string, 16>& texts;
        int (*editId)(int);
        std::array<int32_t, 16>& fields;
        EditRange range;
    };
    const Column columns[] = {
        {texts.minPct, base_id::MinTravelEdit, set.m_edit_sbus_ch_min_pct, kTravelPctRange},
        {texts.maxPct, base_id::MaxTravelEdit, set.m_edit_sbus_ch_max_pct, kTravelPctRange},
        {texts.trimPct, base_id::TrimEdit, set.m_edit_sbus_ch_trim_pct, kTrimPctRange},
        {texts.failsafePct, base_id::FailsafeEdit, set.m_edit_sbus_failsafe_data_pct, kFailsafePctRange},
    };
    // Reads column by column (all minimums, then maximums, trims and failsafes); the first
    // non-integer stops here and keeps the fields already read.
    for (const Column& column : columns) {
        for (int ch = 0; ch < 16; ++ch) {
            if (auto failure = read(column.texts[ch], column.editId(ch), column.fields[ch])) return failure;
        }
    }

    // Ranges are checked only after every edit is read, so the focus stays on the last edit read.
    const int lastEditRead = base_id::FailsafeEdit(15);
    // Checks channel by channel across the columns, so channel 0's maximum is reported before
    // channel 1's minimum; the message names the range that was broken.
    for (int ch = 0; ch < 16; ++ch) {
        for (const Column& column : columns) {
            if (!column.range.Contains(column.fields[ch])) {
                return ValidationFailure{RangeMessage(column.range.low, column.range.high), lastEditRead};
            }
        }
    }
    return std::nullopt;
}

}  // namespace kivrel::base::core
