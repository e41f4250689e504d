#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace platform {

/// Any thread. The section names of a profile (INI) file in file order, trimmed, each once (the
/// first spelling of names that differ only in case). Empty when the file cannot be read.
std::vector<std::string> GetPrivateProfileSectionNames(const std::filesystem::path& file);

}  // namespace platform
