#pragma once
#include <string>

#include "commandline/CommandSpec.h"

namespace kivrel::commandline {

/// The first fault of a command's declaration (a name the parser could not match, an option
/// declared twice or over a built-in one), empty when there is none.
std::string CheckCommandSpec(const CommandSpec& spec);

}  // namespace kivrel::commandline
