#include "commandline/ValueReader.h"

#include <sstream>

#include "commandline/NumberText.h"

namespace kivrel::commandline {

std::optional<long long> ValueReader::Integer(std::string_view name, long long min, long long max) {
    if (!m_line.Has(name)) return std::nullopt;
    const std::string value = m_line.Value(name);
    const std::optional<long long> number = ParseInteger(value, min, max);
    if (!number)
        Refuse(name, value,
               "expected a whole number from " + std::to_string(min) + " to " + std::to_string(max));
    return number;
}

std::optional<double> ValueReader::Decimal(std::string_view name, double min, double max) {
    if (!m_line.Has(name)) return std::nullopt;
    const std::string value = m_line.Value(name);
    const std::optional<double> number = ParseDecimal(value, min, max);
    if (!number) {
        std::ostringstream wanted;  // 0.5 rather than std::to_string's 0.500000
        wanted << "expected a number from " << min << " to " << max;
        Refuse(name, value, wanted.str());
    }
    return number;
}

std::optional<std::string> ValueReader::Text(std::string_view name) {
    if (!m_line.Has(name)) return std::nullopt;
    std::string value = m_line.Value(name);
    if (value.empty()) {
        Refuse(name, value, "expected a value that is not empty");
        return std::nullopt;
    }
    return value;
}

void ValueReader::Refuse(std::string_view name, const std::string& value, const std::string& wanted) {
    if (m_error.empty())
        m_error = "invalid value '" + value + "' for '--" + std::string(name) + "': " + wanted;
}

}  // namespace kivrel::commandline
