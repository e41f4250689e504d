#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>
#include <system_error>

#include "platform/os/PrivateRuntimeFolder.h"

namespace kivrel::platform::os {

namespace {

// A folder of this user's that nobody else may enter, let alone write to.
bool IsPrivateFolder(const struct stat& info) {
    return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
}

std::filesystem::path AbsoluteFromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    const std::filesystem::path path = value != nullptr ? value : "";
    return path.is_absolute() ? path : std::filesystem::path();
}

// A home folder shared over the network serves several machines; each keeps its own names.
std::string HostPart() {
    char name[HOST_NAME_MAX + 1] = {};
    if (::gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') return "localhost";
    std::string host(name);
    host.resize(std::min<size_t>(host.size(), 32));  // a socket path has room for little
    for (char& c : host) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '.' || c == '-';
        if (!plain) c = '_';
    }
    return host;
}

// Creates folder (mode 0700) unless it exists; a folder of this user's that others may open is
// closed to them. Only a real folder counts, not a link to one.
bool MakePrivateFolder(const std::filesystem::path& folder) {
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
    struct stat info {};
    if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()) {
        return false;
    }
    return IsPrivateFolder(info) || ::chmod(folder.c_str(), 0700) == 0;
}

}  // namespace

std::filesystem::path PrivateRuntimeFolder() {
    const std::filesystem::path runtime = AbsoluteFromEnvironment("XDG_RUNTIME_DIR");
    struct stat info {};
    if (!runtime.empty() && ::stat(runtime.c_str(), &info) == 0 && IsPrivateFolder(info)) return runtime;

    std::filesystem::path cache = AbsoluteFromEnvironment("XDG_CACHE_HOME");
    if (cache.empty()) {
        const std::filesystem::path home = AbsoluteFromEnvironment("HOME");
        if (home.empty()) return {};
        cache = home / ".cache";
    }
    std::error_code ignored;
    std::filesystem::create_directories(cache, ignored);
    const std::filesystem::path kivrel = cache / "kivrel";
    const std::filesystem::path folder = kivrel / ("runtime-" + HostPart());
    return MakePrivateFolder(kivrel) && MakePrivateFolder(folder) ? folder : std::filesystem::path();
}

}  // namespace kivrel::platform::os
