#pragma once
#include <filesystem>

#include "rover/core/RoverParams.h"

namespace kivrel::rover::core {

/// Reads section "Param" of a "*.kvlr" file into params ("0" when missing).
/// False, with params unchanged, when the file itself cannot be read.
bool ReadParamFile(const std::filesystem::path& path, RoverParams& params);
/// Writes the three keys into section "Param", keeping every other line. False when not written.
bool WriteParamFile(const std::filesystem::path& path, const RoverParams& params);

}  // namespace kivrel::rover::core
