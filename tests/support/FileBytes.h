#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace kivrel::tests::support {

// Whole files as bytes, for fixtures and for comparing what a program wrote.

/// Every byte of file; empty when it cannot be read.
std::string ReadFileBytes(const std::filesystem::path& file);
/// Creates or replaces file with exactly bytes.
void WriteFileBytes(const std::filesystem::path& file, const std::string& bytes);
/// The names in folder (hidden ones too), sorted: shows what a write left beside its file.
std::vector<std::string> FolderEntries(const std::filesystem::path& folder);

}  // namespace kivrel::tests::support
