/*
 * Finds a version mark inside a firmware image and reads the two bytes that follow it.
 */
#include "upgrade/FirmwareVersionBlock.h"

#include <algorithm>
#include <string_view>

namespace kivrel::upgrade {

std::optional<FirmwareVersionBlock> FindFirmwareVersionBlock(const std::vector<uint8_t>& image) {
    constexpr std::string_view kMark = "KVLFWVER";
    const auto found = std::search(image.begin(), image.end(), kMark.begin(), kMark.end());
    const size_t offset = static_cast<size_t>(found - image.begin());
    // Only the first mark counts: one found within two bytes of the end gives nothing, and no
    // later mark is sought.
    if (found == image.end() || offset + kMark.size() + 2 > image.size()) return std::nullopt;
    return FirmwareVersionBlock{offset, image[offset + kMark.size()], image[offset + kMark.size() + 1]};
}

}  // namespace kivrel::upgrade
