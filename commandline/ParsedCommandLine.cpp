/*
 * Answers queries about the recorded options by long name, each by a linear scan in the order the
 * options were given.
 */
#include "commandline/ParsedCommandLine.h"

#include <algorithm>

namespace kivrel::commandline {

bool ParsedCommandLine::Has(std::string_view name) const {
    return std::any_of(options.begin(), options.end(), [&](const ParsedOption& o) { return o.name == name; });
}

std::string ParsedCommandLine::Value(std::string_view name) const {
    const std::vector<std::string> values = Values(name);
    // The last value wins: with "--com=1 --com=2" on a repeatable option this gives "2".
    return values.empty() ? std::string() : values.back();
}

std::vector<std::string> ParsedCommandLine::Values(std::string_view name) const {
    std::vector<std::string> values;
    for (const ParsedOption& option : options) {
        if (option.name == name) values.push_back(option.value);
    }
    return values;
}

}  // namespace kivrel::commandline
