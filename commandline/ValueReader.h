#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "commandline/ParsedCommandLine.h"

namespace kivrel::commandline {

// Reads option values strictly and keeps the first bad one as a usage message, so that every
// tool words it the same way: "invalid value 'x' for '--com': expected a whole number from 1 to 255".
class ValueReader {
public:
    explicit ValueReader(const ParsedCommandLine& line) : m_line(line) {}

    /// Nothing when the option was not given or its value is bad (see Error).
    std::optional<long long> Integer(std::string_view name, long long min, long long max);
    std::optional<double> Decimal(std::string_view name, double min, double max);
    /// A value that may not be empty, such as a file name.
    std::optional<std::string> Text(std::string_view name);

    /// The first bad value as a message for UsageError, empty when all were good.
    const std::string& Error() const { return m_error; }

private:
    void Refuse(std::string_view name, const std::string& value, const std::string& wanted);

    const ParsedCommandLine& m_line;
    std::string m_error;
};

/// The message of ValueReader::Error, for a value that a tool's own rule refuses. wanted: "expected
/// master, slave or rover" makes "invalid value 'boss' for '--target': expected master, slave or rover".
std::string InvalidValue(std::string_view name, std::string_view value, std::string_view wanted);

}  // namespace kivrel::commandline
