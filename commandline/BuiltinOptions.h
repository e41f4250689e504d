#pragma once
#include <vector>

#include "commandline/CommandSpec.h"
#include "commandline/OptionSpec.h"

namespace kivrel::commandline {

inline constexpr const char* kHelpOption = "help";
inline constexpr const char* kVersionOption = "version";

/// -h/--help and --version, which every command answers.
const std::vector<OptionSpec>& BuiltinOptions();

/// The command's own options followed by the built-in ones: what it accepts and lists.
std::vector<OptionSpec> AllOptions(const CommandSpec& spec);

}  // namespace kivrel::commandline
