#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kivrel::upgrade::fw {

// Reading kivrel-fw's command line: "--name value" options and the words left over.
class FwArguments {
public:
    /// args: the words after the subcommand. valueOptions: the options that take a value.
    FwArguments(const std::vector<std::string>& args, const std::vector<std::string>& valueOptions);

    /// The first problem (unknown option, missing value, option given twice), empty when none.
    const std::string& Error() const { return m_error; }
    bool Has(const std::string& option) const;
    /// The value of option, empty when not given.
    std::string Value(const std::string& option) const;
    bool WantsHelp() const { return m_help; }
    const std::vector<std::string>& Words() const { return m_words; }

private:
    std::vector<std::pair<std::string, std::string>> m_values;
    std::vector<std::string> m_words;
    std::string m_error;
    bool m_help = false;
};

/// Any thread. text as an unsigned number, hexadecimal after 0x or 0X, else decimal; nothing when
/// text is empty, has other characters or exceeds max.
std::optional<uint32_t> ParseUnsigned(const std::string& text, uint32_t max);

}  // namespace kivrel::upgrade::fw
