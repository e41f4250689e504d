#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kivrel::platform::profile {

// Stand-ins for the private-profile (INI) calls: section and key names match without regard
// to case and surrounding white space, values come back trimmed and cut to 259 characters.
// A file that is not a regular file, or is far too large (see ReadWholeFile), reads as missing and
// is never written. A loader that wants many values reads the file once through ProfileSnapshot.

constexpr size_t kProfileValueMax = 259;

/// Any thread. The value of key in section of file, or def when the file, section or key is missing.
std::string GetPrivateProfileString(std::string_view section, std::string_view key, std::string_view def,
                                    const std::filesystem::path& file);

/// Any thread. Sets key=value in section of file, creating file and section as needed and keeping
/// every other line. Writes through a temporary file and a rename, so the file is never half written
/// (see ReplaceWholeFile), under a lock that keeps other processes' writes of the file out.
/// Returns false when the file could not be written (the old file then stays as it was), and
/// writes nothing when a name or the value would break the line structure (a line break or NUL
/// anywhere, '=' in a key, ']' in a section, an empty name, a key starting with ';' or '[').
bool WritePrivateProfileString(std::string_view section, std::string_view key, std::string_view value,
                               const std::filesystem::path& file);

/// Any thread. The values of keys in section of file, in order, each exactly as
/// GetPrivateProfileString would give it with default def, from one reading of the file.
std::vector<std::string> GetPrivateProfileStrings(std::string_view section,
                                                  const std::vector<std::string>& keys, std::string_view def,
                                                  const std::filesystem::path& file);

/// Any thread. Like GetPrivateProfileStrings, but nothing when the file itself cannot be read
/// (missing, a folder, no permission): a caller that loads a whole set can then keep the old one.
std::optional<std::vector<std::string>> ReadPrivateProfileStrings(std::string_view section,
                                                                  const std::vector<std::string>& keys,
                                                                  std::string_view def,
                                                                  const std::filesystem::path& file);

/// Any thread. Sets every key=value of entries in section of file, in order, with the same result as
/// one WritePrivateProfileString per entry, but in one rewrite of the file. False when nothing was
/// written (the old file then stays as it was).
bool WritePrivateProfileStrings(std::string_view section,
                                const std::vector<std::pair<std::string, std::string>>& entries,
                                const std::filesystem::path& file);

/// Any thread. The bytes WritePrivateProfileStrings writes into a file that does not exist yet: the
/// section with every key=value of entries, in order. Empty when it would write nothing.
std::string NewProfileText(std::string_view section,
                           const std::vector<std::pair<std::string, std::string>>& entries);

/// Any thread. The section names of file in file order, trimmed, each once (the first spelling of
/// names that differ only in case). Empty when the file cannot be read.
std::vector<std::string> GetPrivateProfileSectionNames(const std::filesystem::path& file);

/// Any thread. Removes section and all its keys from file, keeping every other line (the
/// simulator unregisters its port this way). False when the file could not be written.
bool DeletePrivateProfileSection(std::string_view section, const std::filesystem::path& file);

}  // namespace kivrel::platform::profile
