#pragma once
#include <cstdint>
#include <filesystem>

namespace kivrel::rover::core {

// The rover configurator's key in the Setting.ini that it shares with the base configurator:
// COM_NUM of section Settings, the index of the chosen entry of the port box.

/// Window thread. COM_NUM read as a decimal number; "0" when the file or key is missing.
int32_t LoadComIndex(const std::filesystem::path& iniPath);

/// Window thread. Writes only COM_NUM ("%d"), keeping every other key of the file. False when the
/// file could not be written (the old file then stays as it was).
bool SaveComIndex(const std::filesystem::path& iniPath, int32_t comIndex);

}  // namespace kivrel::rover::core
