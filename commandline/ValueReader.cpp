/*
 * Turns option values from the parsed command line into checked numbers or non-empty text, and
 * keeps only the first refusal as a usage message. Each reader returns nothing both when the
 * option is absent and when its value is bad, and only the bad case calls Refuse, so a caller
 * tells the two apart through Error. Range messages are built from the caller's own bounds, and
 * decimal bounds go through PlainNumber.
 */
#include "commandline/ValueReader.h"

#include <charconv>

#include "commandline/NumberText.h"

namespace kivrel::commandline {

namespace {

// 0.5 and 1000000, rather than std::to_string's 0.500000 or a stream's 1e+06.
std::string PlainNumber(double value) {
    char text[400];  // the longest fixed form of a double has 309 digits before the point
    // Fixed notation with no precision gives the shortest text that reads back as the same double,
    // so 0.5 stays "0.5" and 1e6 becomes "1000000".
    const auto [end, ec] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
    // If to_chars reports any error, the six-decimal std::to_string form is used instead.
    return ec == std::errc() ? std::string(text, end) : std::to_string(value);
}

}  // namespace

std::optional<long long> ValueReader::Integer(std::string_view name, long long min, long long max) {
    if (!m_line.Has(name)) return std::nullopt;
    const std::string value = m_line.Value(name);
    const std::optional<long long> number = ParseInteger(value, min, max);
    // For min 1 and max 255, a value of 300 is kept as "expected a whole number from 1 to 255".
    if (!number)
        Refuse(name, value,
               "expected a whole number from " + std::to_string(min) + " to " + std::to_string(max));
    return number;
}

std::optional<double> ValueReader::Decimal(std::string_view name, double min, double max) {
    if (!m_line.Has(name)) return std::nullopt;
    const std::string value = m_line.Value(name);
    const std::optional<double> number = ParseDecimal(value, min, max);
    if (!number)
        Refuse(name, value, "expected a number from " + PlainNumber(min) + " to " + PlainNumber(max));
    return number;
}

std::optional<std::string> ValueReader::Text(std::string_view name) {
    if (!m_line.Has(name)) return std::nullopt;
    std::string value = m_line.Value(name);
    // An option that is present with an empty value counts as bad, not as absent.
    if (value.empty()) {
        Refuse(name, value, "expected a value that is not empty");
        return std::nullopt;
    }
    return value;
}

void ValueReader::Refuse(std::string_view name, const std::string& value, const std::string& wanted) {
    // Later refusals are dropped, so Error names the first bad option in call order.
    if (m_error.empty()) m_error = InvalidValue(name, value, wanted);
}

std::string InvalidValue(std::string_view name, std::string_view value, std::string_view wanted) {
    return "invalid value '" + std::string(value) + "' for '--" + std::string(name) +
           "': " + std::string(wanted);
}

}  // namespace kivrel::commandline
