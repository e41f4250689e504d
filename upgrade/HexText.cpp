/*
 * Formats numbers as zero-padded upper-case hex after "0x", and joins chip ids into a
 * comma-separated list of three-digit hex.
 */
#include "upgrade/HexText.h"

#include <cstdio>

namespace kivrel::upgrade {

std::string HexText(uint32_t value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%0*X", digits, value);
    return text;
}

std::string ChipListText(const std::vector<uint16_t>& ids) {
    std::string text;
    for (const uint16_t id : ids) text += (text.empty() ? "" : ", ") + HexText(id, 3);
    return text;
}

}  // namespace kivrel::upgrade
