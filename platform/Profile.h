#pragma once
#include <filesystem>
#include <string>
#include <string_view>

// Stand-ins for the private-profile (INI) calls: section and key names match without regard
// to case and surrounding white space, values come back trimmed and cut to 259 characters.
namespace platform {

constexpr size_t kProfileValueMax = 259;

/// Any thread. The value of key in section of file, or def when the file, section or key is missing.
std::string GetPrivateProfileString(std::string_view section, std::string_view key, std::string_view def,
                                    const std::filesystem::path& file);

/// Any thread. Sets key=value in section of file, creating file and section as needed and keeping
/// every other line. Writes through a temporary file and a rename, so the file is never half written.
/// Returns false when the file could not be written (the old file then stays as it was).
bool WritePrivateProfileString(std::string_view section, std::string_view key, std::string_view value,
                               const std::filesystem::path& file);

}  // namespace platform

namespace platform {

/// Any thread. Removes section and all its keys from file, keeping every other line (the
/// simulator unregisters its port this way). False when the file could not be written.
bool DeletePrivateProfileSection(std::string_view section, const std::filesystem::path& file);

}  // namespace platform
