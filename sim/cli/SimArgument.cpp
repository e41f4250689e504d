/*
 * Small helpers for hand-parsed command lines: strict whole-string integers and switch/value
 * pairs.
 */
#include "sim/cli/SimArgument.h"

#include <charconv>

namespace kivrel::sim::cli {

bool ParseSimInteger(const std::string& text, long long min, long long max, long long& value) {
    int base = 10;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    // The text needs a digit after 0x; a bare "0x" stays base 10 and fails at the x, while "0x1F"
    // gives 31.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        first += 2;
    }
    const auto [end, ec] = std::from_chars(first, last, value, base);
    // first != last refuses empty text, and end == last refuses trailing characters such as
    // "12abc".
    return ec == std::errc() && end == last && first != last && value >= min && value <= max;
}

bool TakeSimSwitchValue(const std::vector<std::string>& args, size_t& i, std::string& value,
                        std::string& error) {
    const std::string& arg = args[i];
    if (arg.rfind("--", 0) != 0) {
        error = "unknown argument '" + arg + "'";
        return false;
    }
    if (i + 1 >= args.size()) {
        error = arg + " needs a value";
        return false;
    }
    value = args[++i];
    return true;
}

}  // namespace kivrel::sim::cli
