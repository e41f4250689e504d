#pragma once
#include <optional>
#include <string_view>

namespace kivrel::commandline {

/// The whole text as an integer within [min, max]: decimal ("010" is ten), or hexadecimal after
/// 0x or 0X. A minus sign only before decimal digits and only where min is negative; no plus
/// sign, no spaces.
std::optional<long long> ParseInteger(std::string_view text, long long min, long long max);

/// The whole text as a finite decimal number (1, 0.25, 1e-3) within [min, max].
std::optional<double> ParseDecimal(std::string_view text, double min, double max);

}  // namespace kivrel::commandline
