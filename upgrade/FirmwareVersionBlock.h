#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace kivrel::upgrade {

// The version block that firmware images carry for the devices to report: the 8 ASCII bytes
// KVLFWVER followed by a major and a minor byte.
struct FirmwareVersionBlock {
    size_t offset = 0;  // of the K in the image
    uint8_t major = 0;
    uint8_t minor = 0;
};

/// Any thread. The first complete version block in image, nothing when there is none.
std::optional<FirmwareVersionBlock> FindFirmwareVersionBlock(const std::vector<uint8_t>& image);

}  // namespace kivrel::upgrade
