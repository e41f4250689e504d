// The text-to-number rules of settings and parameter files, and the validation of the base
// window's edits, each against a plain reference built on the C library.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "base/core/BaseControlIds.h"
#include "base/core/BaseParamValidation.h"
#include "fuzz/FuzzCheck.h"
#include "platform/profile/TextToNumber.h"

namespace kivrel::fuzz {

namespace {

int32_t ReferenceDecimal(const std::string& text) {
    const long long value = std::strtoll(text.c_str(), nullptr, 10);  // stops at a NUL as the rule does
    return static_cast<int32_t>(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
}

uint32_t ReferenceHex(const std::string& text) {
    const size_t start = text.find_first_not_of(" \t\r\n\v\f");
    if (start != text.npos && (text[start] == '+' || text[start] == '-'))
        return 0;  // strtoull would take a sign
    const unsigned long long value = std::strtoull(text.c_str(), nullptr, 16);
    return static_cast<uint32_t>(std::min<unsigned long long>(value, UINT32_MAX));
}

// An optional sign and decimal digits with only spaces or tabs around them, within 32 bits.
std::optional<int32_t> ReferenceInteger(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == text.npos) return std::nullopt;
    text = text.substr(first, text.find_last_not_of(" \t") - first + 1);
    std::string digits(text);
    if (digits[0] == '+') {
        digits.erase(0, 1);
        if (digits.empty() || digits[0] < '0' || digits[0] > '9') return std::nullopt;
    }
    int32_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

struct Expected {
    int focusId = 0;  // 0: every edit valid
    bool rangeFailure = false;
};

// Reads in window order, stopping at the first edit without an integer; ranges after all reads.
Expected ReferenceValidation(const base::core::BaseEditTexts& texts) {
    const auto voltCalib = ReferenceInteger(texts.voltCalib);
    if (!voltCalib) return {base::core::base_id::kVoltCalibEdit, false};
    if (*voltCalib < 9000 || *voltCalib > 15000) return {base::core::base_id::kVoltCalibEdit, true};
    if (!ReferenceInteger(texts.baseAuxBaud)) return {base::core::base_id::kBaseAuxBaud, false};
    if (!ReferenceInteger(texts.roverAuxBaud)) return {base::core::base_id::kRoverAuxBaud, false};
    struct Column {
        const std::array<std::string, 16>& texts;
        int (*editId)(int);
        int32_t low, high;
    };
    const Column columns[] = {{texts.minPct, base::core::base_id::MinTravelEdit, 0, 150},
                              {texts.maxPct, base::core::base_id::MaxTravelEdit, 0, 150},
                              {texts.trimPct, base::core::base_id::TrimEdit, -125, 125},
                              {texts.failsafePct, base::core::base_id::FailsafeEdit, -150, 150}};
    bool inRange = true;
    for (const Column& column : columns) {
        for (int ch = 0; ch < 16; ++ch) {
            const auto value = ReferenceInteger(column.texts[ch]);
            if (!value) return {column.editId(ch), false};
            inRange = inRange && *value >= column.low && *value <= column.high;
        }
    }
    return inRange ? Expected{} : Expected{base::core::base_id::FailsafeEdit(15), true};
}

// Mostly numbers near the ranges, written with blanks and signs, so that validation gets past the
// first edit; sometimes any text.
std::string EditText(FuzzedDataProvider& input) {
    if (input.ConsumeIntegralInRange(0, 7) == 0) return input.ConsumeRandomLengthString(14);
    std::string text(input.ConsumeIntegralInRange(0, 2), ' ');
    text += std::to_string(input.ConsumeIntegralInRange(-200, 16000));
    text += std::string(input.ConsumeIntegralInRange(0, 1), '\t');
    return text;
}

int TestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    const std::string number = input.ConsumeRandomLengthString(40);
    FUZZ_CHECK(platform::profile::DecimalToInt(number) == ReferenceDecimal(number));
    FUZZ_CHECK(platform::profile::HexToUInt(number) == ReferenceHex(number));
    FUZZ_CHECK(ReferenceInteger(base::core::IntToText(platform::profile::DecimalToInt(number))) ==
               platform::profile::DecimalToInt(number));

    base::core::BaseEditTexts texts;
    texts.voltCalib = EditText(input);
    texts.baseAuxBaud = EditText(input);
    texts.roverAuxBaud = EditText(input);
    for (auto* column : {&texts.minPct, &texts.maxPct, &texts.trimPct, &texts.failsafePct}) {
        for (std::string& text : *column) text = EditText(input);
    }
    int32_t voltCalib = 0;
    base::core::BaseParamSet set;
    const std::optional<base::core::ValidationFailure> failure =
        base::core::ValidateBaseEdits(texts, voltCalib, set);
    const Expected expected = ReferenceValidation(texts);
    FUZZ_CHECK(failure.has_value() == (expected.focusId != 0));
    if (failure) {
        FUZZ_CHECK(failure->focusId == expected.focusId);
        // A range message names its bounds; the plain one has no digits.
        FUZZ_CHECK((failure->message.find_first_of("0123456789") != std::string::npos) ==
                   expected.rangeFailure);
    } else {
        FUZZ_CHECK(voltCalib == ReferenceInteger(texts.voltCalib));
        FUZZ_CHECK(set.m_edit_sbus_failsafe_data_pct[15] == ReferenceInteger(texts.failsafePct[15]));
    }
    return 0;
}

}  // namespace

}  // namespace kivrel::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return kivrel::fuzz::TestOneInput(data, size);
}
