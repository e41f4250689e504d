#include "commandline/BuiltinOptions.h"

namespace kivrel::commandline {

const std::vector<OptionSpec>& BuiltinOptions() {
    static const std::vector<OptionSpec> options{
        {kHelpOption, 'h', "", "show this help and exit"},
        {kVersionOption, '\0', "", "show the version and exit"},
    };
    return options;
}

std::vector<OptionSpec> AllOptions(const CommandSpec& spec) {
    std::vector<OptionSpec> options = spec.options;
    // An empty section after a named one: the built-ins stand apart, under no heading.
    options.insert(options.end(), BuiltinOptions().begin(), BuiltinOptions().end());
    return options;
}

}  // namespace kivrel::commandline
