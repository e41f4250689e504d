#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace kivrel::upgrade {

// The MCU a firmware file is made for. The numbers are stored in the file header.
enum class FirmwareTarget : uint8_t { Master = 1, Slave = 2, Rover = 3 };

/// Any thread. "master", "slave" or "rover".
const char* FirmwareTargetName(FirmwareTarget target);
/// Any thread. The target named by text ("master", "slave", "rover"), nothing for any other text.
std::optional<FirmwareTarget> FirmwareTargetFromName(const std::string& text);
/// Any thread. The target a file is opened for, by the extension of path compared lower-cased:
/// bgsf master, bmcf slave, sgcf rover; nothing for any other extension.
std::optional<FirmwareTarget> FirmwareTargetOfPath(const std::string& path);
/// Any thread. Whether value is the number of a target.
bool IsFirmwareTarget(uint8_t value);

}  // namespace kivrel::upgrade
