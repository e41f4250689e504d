#pragma once
#include <optional>
#include <ostream>
#include <string_view>

#include "commandline/CommandSpec.h"
#include "commandline/ParsedCommandLine.h"

namespace kivrel::commandline {

inline constexpr int kExitUsage = 2;
// sysexits' EX_SOFTWARE: the program's own declaration is at fault, not the user.
inline constexpr int kExitBadTable = 70;

/// Answers what the parser found that ends the program: the help or the version to out (exit 0),
/// a usage error or a faulty declaration to err. Nothing, and nothing printed, when the program
/// should run.
std::optional<int> Answer(const CommandSpec& spec, const ParsedCommandLine& line, std::ostream& out,
                          std::ostream& err);

/// "PROGRAM: MESSAGE" and "Try 'PROGRAM --help' for more information." to err; kExitUsage.
/// For the checks a program makes itself after the parser, so that they read like the parser's.
int UsageError(std::string_view program, std::string_view message, std::ostream& err);

}  // namespace kivrel::commandline
