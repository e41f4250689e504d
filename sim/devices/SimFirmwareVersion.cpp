/*
 * Reads the two bytes after the first mark in the flash as a version in tenths. When there is no
 * mark, the search stops at the end, so the length test below refuses it.
 */
#include "sim/devices/SimFirmwareVersion.h"

#include <algorithm>
#include <string_view>

namespace kivrel::sim::devices {

std::optional<uint8_t> FindSimFirmwareVersion(const std::vector<uint8_t>& flash) {
    constexpr std::string_view kMark = "KVLFWVER";
    const auto at = std::search(flash.begin(), flash.end(), kMark.begin(), kMark.end());
    if (flash.end() - at < static_cast<std::ptrdiff_t>(kMark.size() + 2)) return std::nullopt;
    const unsigned major = at[kMark.size()];
    const unsigned minor = at[kMark.size() + 1];
    // Unsigned arithmetic keeps the sum from wrapping: major 1 and minor 3 give 13, while major 25
    // and minor 6 give 256 and are refused.
    if (minor > 9 || major * 10 + minor > 255) return std::nullopt;
    return static_cast<uint8_t>(major * 10 + minor);
}

}  // namespace kivrel::sim::devices
