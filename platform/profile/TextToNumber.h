#pragma once
#include <cstdint>
#include <string_view>

namespace kivrel::platform::profile {

// The text-to-number rules of settings and parameter files.

/// Leading white space, an optional sign, then decimal digits up to the first other character;
/// no digits give 0. Values beyond 32 bits saturate at INT32_MIN / INT32_MAX.
int32_t DecimalToInt(std::string_view text);

/// Leading white space, an optional "0x"/"0X", then hexadecimal digits of either case up to the
/// first other character; no digits give 0. Values beyond 32 bits saturate at 0xFFFFFFFF.
uint32_t HexToUInt(std::string_view text);

}  // namespace kivrel::platform::profile
