#pragma once
#include <filesystem>

namespace kivrel::fuzz {

// One private folder for the whole fuzzing process, removed at exit. Fuzz targets write their
// files there, never anywhere else.
const std::filesystem::path& FuzzFolder();

}  // namespace kivrel::fuzz
