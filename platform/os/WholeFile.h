#pragma once
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kivrel::platform::os {

// Whole-file reading and crash-safe replacement for small text files (settings, parameter files).

enum class FileReadResult { Read, Missing, Failed };

/// Settings, port maps and parameter files are a few KiB; anything far larger is not one of them.
constexpr size_t kWholeFileMaxBytes = 4 * 1024 * 1024;

/// Any thread. Reads every byte of file into bytes. Missing when the file does not exist; Failed
/// when it exists but cannot be read: not a regular file once links are followed (a folder, a FIFO,
/// a device), no permission, larger than kWholeFileMaxBytes, an I/O error. Never waits for a writer
/// of a FIFO or for a device.
FileReadResult ReadWholeFile(const std::filesystem::path& file, std::string& bytes);
/// Any thread. ReadWholeFile for files of up to maxBytes that says why a file was not read: error
/// gets the errno of the call that failed, EISDIR for a folder, EINVAL for another file that is not
/// a regular one (a FIFO, a device), EFBIG for a file larger than maxBytes; 0 when it was read.
FileReadResult ReadWholeFile(const std::filesystem::path& file, std::string& bytes, size_t maxBytes,
                             int& error);

/// Any thread. The file that file finally names once symbolic links are followed; nothing (said on
/// stderr) for a link that the kernel's protected_symlinks rule would not follow: one in a sticky
/// folder that anyone may write to (/tmp) whose owner is neither this user nor the folder's owner.
/// Writes follow links by hand, so the rule that keeps another user's link from redirecting them is
/// applied here.
std::optional<std::filesystem::path> FollowLinks(std::filesystem::path file);

/// Any thread. Replaces file with bytes through a temporary file in the same folder, flushed to
/// disk and renamed over the original, so the file is either the old one or the new one, never
/// half written. A symbolic link is written through (see FollowLinks for the links refused), an
/// existing file keeps its permission bits, and the new content is never more open than the old.
/// An existing file that this process may not write is refused. When only the folder refuses the
/// temporary file, an existing file is rewritten in place instead (and put back on failure).
/// Hidden temporaries of this file left by processes that are gone are removed first.
/// False on any failure; the old file then stays as it was and the temporary file is removed.
/// Callers serialise writes of one file (the temporaries of this process count as in use).
bool ReplaceWholeFile(const std::filesystem::path& file, std::string_view bytes);

}  // namespace kivrel::platform::os
