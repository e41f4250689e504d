#include "platform/qt/FontFilePages.h"

#include <sys/mman.h>

#include <array>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

namespace kivrel::platform::qt {

namespace {

bool IsFontFile(std::string_view path) {
    static constexpr std::array<std::string_view, 5> kEndings = {".ttf", ".ttc", ".otf", ".otc", ".pfb"};
    for (const std::string_view ending : kEndings) {
        if (path.size() > ending.size() && path.substr(path.size() - ending.size()) == ending) {
            return true;
        }
    }
    return false;
}

// A mapping's first line: "start-end perms offset dev inode   path"; the path may hold spaces.
bool ReadMapping(const std::string& line, uintptr_t& start, uintptr_t& end, bool& privateFontFile) {
    char permissions[5] = {};
    int pathAt = 0;
    if (std::sscanf(line.c_str(), "%" SCNxPTR "-%" SCNxPTR " %4s %*s %*s %*s %n", &start, &end, permissions,
                    &pathAt) < 3) {
        return false;
    }
    // FreeType maps a font read-only and private: nothing in it was ever written, so pages dropped
    // now come back unchanged from the file when read again.
    privateFontFile = pathAt > 0 && std::string_view(permissions) == "r--p" &&
                      IsFontFile(std::string_view(line).substr(pathAt));
    return true;
}

}  // namespace

std::size_t ReleaseFontFilePages() {
    std::ifstream smaps("/proc/self/smaps");
    std::size_t released = 0;
    uintptr_t start = 0, end = 0;
    bool font = false;
    for (std::string line; std::getline(smaps, line);) {
        if (ReadMapping(line, start, end, font)) continue;
        if (font && line.rfind("Rss:", 0) == 0) {
            const std::size_t resident = std::strtoull(line.c_str() + 4, nullptr, 10) * 1024;
            if (resident > 0 && madvise(reinterpret_cast<void*>(start), end - start, MADV_DONTNEED) == 0) {
                released += resident;
            }
            font = false;
        }
    }
    return released;
}

}  // namespace kivrel::platform::qt
