/*
 * Converts option values to numbers with std::from_chars, refusing any text not consumed whole or
 * outside [min, max].
 */
#include "commandline/NumberText.h"

#include <charconv>
#include <cmath>

namespace kivrel::commandline {

std::optional<long long> ParseInteger(std::string_view text, long long min, long long max) {
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
        // from_chars would take a sign after the prefix: "0x-5" is no number.
        if (text[0] == '-') return std::nullopt;
    }
    // Refuses "-0" when min is non-negative, although from_chars would read it as zero.
    if (text.empty() || (text[0] == '-' && min >= 0)) return std::nullopt;
    long long value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    // Overflow gives result_out_of_range, so "99999999999999999999" is refused rather than
    // clipped.
    if (ec != std::errc() || end != text.data() + text.size() || value < min || value > max)
        return std::nullopt;
    return value;
}

std::optional<double> ParseDecimal(std::string_view text, double min, double max) {
    double value = 0.0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // isfinite refuses "inf" and "nan", which from_chars accepts.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value) ||
        value < min || value > max) {
        return std::nullopt;
    }
    return value;
}

}  // namespace kivrel::commandline
