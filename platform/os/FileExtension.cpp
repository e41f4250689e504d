#include "platform/os/FileExtension.h"

#include <algorithm>
#include <cctype>

namespace kivrel::platform::os {

std::string LowerFileExtension(const std::filesystem::path& path) {
    // Not path::extension(): it gives nothing for ".bgsf", which the user still means as a firmware file.
    const std::string name = path.filename().string();
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos) return "";
    std::string extension = name.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

}  // namespace kivrel::platform::os
