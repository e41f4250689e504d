#pragma once
#include <string>

namespace kivrel::commandline {

// One option of a command, declared once: the parser and the help text both read it. Every member
// has a default, so a table row may leave out the trailing ones without a warning.
struct OptionSpec {
    std::string name{};       // the long name without "--", e.g. "com"
    char shortName = '\0';    // a letter for -c, '\0' for none
    std::string valueName{};  // empty: a flag; else the option takes a value, shown as --com=N
    std::string help{};       // one or more lines (split at '\n') for the help text
    bool repeatable = false;  // a value option given again adds a value; else it is refused
    std::string section{};    // heading of the help group it belongs to; empty for the first one
};

}  // namespace kivrel::commandline
