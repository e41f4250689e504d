#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace kivrel::upgrade {

/// Any thread. value as "0x" and at least digits upper-case hex digits: HexText(0x410, 3) "0x410",
/// HexText(0x8000000, 8) "0x08000000".
std::string HexText(uint32_t value, int digits);
/// Any thread. The chip ids as "0x410, 0x420".
std::string ChipListText(const std::vector<uint16_t>& ids);

}  // namespace kivrel::upgrade
