#pragma once
#include <string>
#include <vector>

#include "commandline/CommandSpec.h"
#include "commandline/ParsedCommandLine.h"

namespace kivrel::commandline {

/// Reads args (the words after the program or subcommand name) by GNU conventions:
/// - --name=value or --name value; -c value, -cvalue, and flags grouped as -abc;
/// - a long name may be shortened to any prefix that names one option only (an exact name wins);
/// - a value in the next word never looks like an option (it starts with '-' and a non-digit):
///   such a value is given as --name=-value or -c-value;
/// - operands may stand between options, unless operandsEndOptions; "--" ends the options;
/// - -h, --help or --version anywhere among the options answers the first of them, even when
///   other words are wrong; otherwise the first problem found is the error;
/// - a value option given twice is refused unless repeatable; a flag may be repeated.
ParsedCommandLine ParseCommandLine(const CommandSpec& spec, const std::vector<std::string>& args);

}  // namespace kivrel::commandline
