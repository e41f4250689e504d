#pragma once
#include <filesystem>
#include <string>

#include "base/core/BaseParamSet.h"

namespace kivrel::base::core {

/// Reads the 122 keys of section "Param" into set ("0" when missing; decimal, addresses hex).
/// False, with set unchanged, when the file itself cannot be read.
bool ReadParamFile(const std::filesystem::path& path, BaseParamSet& set);
/// Writes the 122 keys into section "Param", keeping every other line. False when the file could
/// not be written.
bool WriteParamFile(const std::filesystem::path& path, const BaseParamSet& set);
/// The bytes WriteParamFile writes where there was no file (a new backup is one), for a file to be
/// written elsewhere or printed.
std::string NewParamFileText(const BaseParamSet& set);

}  // namespace kivrel::base::core
