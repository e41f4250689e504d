#pragma once
#include <cstdint>
#include <optional>
#include <vector>

namespace kivrel::sim::devices {

/// The firmware version a simulated MCU reports after running the image in flash: the first
/// block "KVLFWVER" followed by a major and a minor byte, as a status page carries it (tenths:
/// 1.3 is 13). Nothing without a block, or when the version does not fit that byte (a minor
/// above 9 or more than 25.5).
std::optional<uint8_t> FindSimFirmwareVersion(const std::vector<uint8_t>& flash);

}  // namespace kivrel::sim::devices
