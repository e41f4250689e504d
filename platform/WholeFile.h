#pragma once
#include <filesystem>
#include <string>
#include <string_view>

// Whole-file reading and crash-safe replacement for small text files (settings, parameter files).
namespace platform {

enum class FileReadResult { Read, Missing, Failed };

/// Any thread. Reads every byte of file into bytes. Missing when the file does not exist; Failed
/// when it exists but cannot be read (a folder, no permission, an I/O error).
FileReadResult ReadWholeFile(const std::filesystem::path& file, std::string& bytes);

/// Any thread. Replaces file with bytes through a temporary file in the same folder, flushed to
/// disk and renamed over the original, so the file is either the old one or the new one, never
/// half written. A symbolic link is written through, an existing file keeps its permission bits.
/// False on any failure; the old file then stays as it was and the temporary file is removed.
bool ReplaceWholeFile(const std::filesystem::path& file, std::string_view bytes);

}  // namespace platform
