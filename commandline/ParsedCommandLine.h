#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace kivrel::commandline {

enum class Outcome {
    Run,         // go on with the options and operands
    Help,        // -h or --help was given: print the help, exit 0
    Version,     // --version was given: print the version, exit 0
    UsageError,  // the user's mistake, in error: one line and a pointer to --help, exit 2
    BadTable,    // the command's own declaration is faulty, in error
};

struct ParsedOption {
    std::string name{};   // the declared long name, however the user spelled it
    std::string value{};  // empty for a flag
};

// What a command line said, in the order it said it.
struct ParsedCommandLine {
    Outcome outcome = Outcome::Run;
    std::string error{};
    std::vector<ParsedOption> options{};  // every occurrence, built-in options left out
    std::vector<std::string> operands{};

    bool Has(std::string_view name) const;
    /// The last value given to the option, empty when it was not given.
    std::string Value(std::string_view name) const;
    /// Every value given to the option, in order.
    std::vector<std::string> Values(std::string_view name) const;
};

}  // namespace kivrel::commandline
