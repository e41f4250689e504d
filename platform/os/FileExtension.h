#pragma once
#include <filesystem>
#include <string>

namespace kivrel::platform::os {

/// The text after the last '.' of path's file name, in lower case ("bgsf" for "fw.BGSF", and for a
/// file named only ".bgsf"); empty when the name has no '.'.
std::string LowerFileExtension(const std::filesystem::path& path);

}  // namespace kivrel::platform::os
