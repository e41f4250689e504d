#include "commandline/CommandSpecCheck.h"

#include <algorithm>
#include <set>

#include "commandline/BuiltinOptions.h"

namespace kivrel::commandline {

namespace {

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// A long name must be told apart from "--", from "=value" and from the next word.
bool IsGoodLongName(const std::string& name) {
    return !name.empty() && name[0] != '-' &&
           std::all_of(name.begin(), name.end(), [](char c) { return c > ' ' && c != '=' && c < 0x7F; });
}

}  // namespace

std::string CheckCommandSpec(const CommandSpec& spec) {
    if (spec.program.empty()) return "no program name";
    if (spec.minOperands > spec.maxOperands) return "more operands needed than allowed";
    std::set<std::string> names;
    std::set<char> letters;
    for (const OptionSpec& option : BuiltinOptions()) {
        names.insert(option.name);
        if (option.shortName != '\0') letters.insert(option.shortName);
    }
    for (const OptionSpec& option : spec.options) {
        if (!IsGoodLongName(option.name)) return "bad option name '" + option.name + "'";
        if (!names.insert(option.name).second) return "option '--" + option.name + "' declared twice";
        if (option.shortName == '\0') continue;
        // Letters only: a digit could not be told from a negative number given as a value.
        if (!IsAsciiLetter(option.shortName)) return "bad short option for '--" + option.name + "'";
        if (!letters.insert(option.shortName).second) {
            return "short option '-" + std::string(1, option.shortName) + "' declared twice";
        }
    }
    return {};
}

}  // namespace kivrel::commandline
