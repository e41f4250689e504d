#pragma once
#include <string>

#include "commandline/CommandSpec.h"

namespace kivrel::commandline {

/// What --help prints: the usage lines (the bare program name when none are given), the
/// description, every option (the built-in ones last) in groups under their section headings, and
/// the epilogue.
std::string HelpText(const CommandSpec& spec);

}  // namespace kivrel::commandline
