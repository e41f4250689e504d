/*
 * Chooses a folder and an unused file name for a parameter backup, then lets the caller's function
 * write the file and reports the outcome on stderr. The folder comes from XDG_DATA_HOME or HOME,
 * and any failure returns nothing so that the upgrade goes on without a backup.
 */
#include "configurator/core/ParamBackup.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <system_error>

namespace kivrel::configurator::core {

namespace {

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    // An unset variable becomes an empty path, which is not absolute, so ParamBackupFolder moves
    // on to the next choice.
    return value != nullptr ? value : "";
}

std::string LocalTimestamp(std::chrono::system_clock::time_point now) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[32];
    // The stamp takes fifteen characters plus the terminator, well within 32.
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

}  // namespace

std::filesystem::path ParamBackupFolder() {
    const std::filesystem::path dataHome = Environment("XDG_DATA_HOME");
    if (dataHome.is_absolute()) return dataHome / "kivrel" / "backups";
    const std::filesystem::path home = Environment("HOME");
    if (home.is_absolute()) return home / ".local" / "share" / "kivrel" / "backups";
    return {};
}

std::filesystem::path NewBackupPath(const std::filesystem::path& folder, const std::string& prefix,
                                    const std::string& extension, std::chrono::system_clock::time_point now) {
    const std::string stem = prefix + "-" + LocalTimestamp(now);
    std::filesystem::path path = folder / (stem + extension);
    std::error_code error;
    // With prefix "params" and extension ".ini", a taken params-<stamp>.ini leads to
    // params-<stamp>-2.ini, then -3. If exists reports an error, it returns false and that name is
    // used.
    for (int copy = 2; std::filesystem::exists(path, error); ++copy) {
        path = folder / (stem + "-" + std::to_string(copy) + extension);
    }
    return path;
}

std::optional<std::filesystem::path> SaveParamBackup(
    const std::string& prefix, const std::string& extension,
    const std::function<bool(const std::filesystem::path&)>& write) {
    const std::filesystem::path folder = ParamBackupFolder();
    std::error_code error;
    // The comma operator runs create_directories and then tests the error code; a folder that
    // already exists raises no error.
    if (folder.empty() || (std::filesystem::create_directories(folder, error), error)) {
        std::fprintf(stderr, "kivrel: no folder for the parameter backup (%s); upgrading without one\n",
                     folder.empty() ? "neither XDG_DATA_HOME nor HOME is set" : folder.c_str());
        return std::nullopt;
    }
    const std::filesystem::path path =
        NewBackupPath(folder, prefix, extension, std::chrono::system_clock::now());
    // The write function decides what goes in the file; when it returns false, no path is
    // returned.
    if (!write(path)) {
        std::fprintf(stderr, "kivrel: could not write the parameter backup %s; upgrading without one\n",
                     path.c_str());
        return std::nullopt;
    }
    std::fprintf(stderr, "kivrel: parameters saved before the firmware upgrade to %s\n", path.c_str());
    return path;
}

}  // namespace kivrel::configurator::core
