#pragma once
#include <cstddef>
#include <limits>
#include <string>
#include <vector>

#include "commandline/OptionSpec.h"

namespace kivrel::commandline {

inline constexpr size_t kAnyNumber = std::numeric_limits<size_t>::max();

// Everything a tool (or one subcommand of it) says about its command line.
struct CommandSpec {
    std::string program{};              // as messages name it: "kivrel-sim", or "kivrel-fw pack"
    std::string version{};              // --version prints the program's first word and this
    std::vector<std::string> usages{};  // each follows "Usage: PROGRAM ", e.g. "[OPTION]... FILE"
    std::string description{};          // text between the usage lines and the options
    std::vector<OptionSpec> options{};  // -h, --help and --version are added to every command
    std::string epilogue{};             // text after the options
    size_t minOperands = 0;
    size_t maxOperands = kAnyNumber;
    // The first operand ends the options, so that the words after a subcommand or a program
    // to run are left to it.
    bool operandsEndOptions = false;
};

}  // namespace kivrel::commandline
