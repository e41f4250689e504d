#pragma once
#include <filesystem>
#include <string>

#include "rover/core/RoverParams.h"

namespace kivrel::rover::core {

/// Reads section "Param" of a "*.kvlr" file into params ("0" when missing).
/// False, with params unchanged, when the file itself cannot be read.
bool ReadParamFile(const std::filesystem::path& path, RoverParams& params);
/// Writes the three keys into section "Param", keeping every other line. False when not written.
bool WriteParamFile(const std::filesystem::path& path, const RoverParams& params);
/// The bytes WriteParamFile writes where there was no file (a new backup is one), for a file to be
/// written elsewhere or printed.
std::string NewParamFileText(const RoverParams& params);

}  // namespace kivrel::rover::core
