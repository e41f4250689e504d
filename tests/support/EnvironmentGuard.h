#pragma once
#include <optional>
#include <string>
#include <vector>

namespace kivrel::tests::support {

// Environment variables that a test changes get their previous values (or absence) back at the end.
class EnvironmentGuard {
public:
    explicit EnvironmentGuard(std::vector<std::string> names);
    ~EnvironmentGuard();
    EnvironmentGuard(const EnvironmentGuard&) = delete;
    EnvironmentGuard& operator=(const EnvironmentGuard&) = delete;

    /// Sets name to value, or removes it for nothing.
    static void Set(const std::string& name, const std::optional<std::string>& value);

private:
    std::vector<std::string> m_names;
    std::vector<std::optional<std::string>> m_saved;
};

}  // namespace kivrel::tests::support
