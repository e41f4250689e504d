#pragma once
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace kivrel::configurator::core {

// Safety copies of a device's parameters, taken before a firmware upgrade that may reset them.

/// $XDG_DATA_HOME/kivrel/backups, or $HOME/.local/share/kivrel/backups when XDG_DATA_HOME is unset
/// or relative (the XDG rules ignore a relative one). Empty when neither variable gives a folder.
std::filesystem::path ParamBackupFolder();

/// folder/<prefix>-YYYYMMDD-HHMMSS<extension> for the local time of now; when that file exists,
/// the first free name with -2, -3, ... before the extension, so an earlier backup is never overwritten.
std::filesystem::path NewBackupPath(const std::filesystem::path& folder, const std::string& prefix,
                                    const std::string& extension, std::chrono::system_clock::time_point now);

/// Window thread. Creates the backup folder, picks a new name and lets write fill the file; says on
/// stderr where the copy went or that it failed. The path written, or nothing on a failure.
std::optional<std::filesystem::path> SaveParamBackup(
    const std::string& prefix, const std::string& extension,
    const std::function<bool(const std::filesystem::path&)>& write);

}  // namespace kivrel::configurator::core
