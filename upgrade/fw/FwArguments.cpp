/*
 * Splits a command line into '--name value' pairs and leftover words, keeping only the first
 * problem, and parses unsigned decimal or 0x-prefixed hexadecimal text. The constructor does all
 * the reading; the accessors only look at what it stored.
 */
#include "upgrade/fw/FwArguments.h"

#include <algorithm>

namespace kivrel::upgrade::fw {

FwArguments::FwArguments(const std::vector<std::string>& args, const std::vector<std::string>& valueOptions) {
    // Stops once m_error is set, so only the first problem is reported and later words stay
    // unread.
    for (size_t i = 0; i < args.size() && m_error.empty(); ++i) {
        const std::string& word = args[i];
        if (word == "--help" || word == "-h") {
            m_help = true;
        } else if (word.size() > 1 && word[0] == '-') {
            if (std::find(valueOptions.begin(), valueOptions.end(), word) == valueOptions.end()) {
                m_error = "unknown option " + word;
            } else if (i + 1 >= args.size()) {
                m_error = word + " needs a value";
            } else if (Has(word)) {
                m_error = word + " given twice";
            } else {
                m_values.emplace_back(word, args[++i]);
            }
        } else {
            m_words.push_back(word);
        }
    }
}

bool FwArguments::Has(const std::string& option) const {
    return std::any_of(m_values.begin(), m_values.end(),
                       [&](const auto& value) { return value.first == option; });
}

std::string FwArguments::Value(const std::string& option) const {
    for (const auto& [name, value] : m_values) {
        if (name == option) return value;
    }
    return {};
}

std::optional<uint32_t> ParseUnsigned(const std::string& text, uint32_t max) {
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const std::string digits = hex ? text.substr(2) : text;
    // "0x" alone is read as decimal and fails on its 'x'; at most ten digits keep value inside 64
    // bits before the max check.
    if (digits.empty() || digits.size() > 10) return std::nullopt;
    uint64_t value = 0;
    for (const char c : digits) {
        int digit = -1;
        if (c >= '0' && c <= '9') digit = c - '0';
        if (hex && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        if (hex && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        if (digit < 0) return std::nullopt;
        value = value * (hex ? 16 : 10) + static_cast<uint64_t>(digit);
    }
    if (value > max) return std::nullopt;
    return static_cast<uint32_t>(value);
}

}  // namespace kivrel::upgrade::fw
