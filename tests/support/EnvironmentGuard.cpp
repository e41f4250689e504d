/*
 * Snapshots the named environment variables at construction, and the destructor puts each one back
 * through Set, so whatever a test changes in between is undone.
 */
#include "tests/support/EnvironmentGuard.h"

#include <stdlib.h>

#include <utility>

namespace kivrel::tests::support {

EnvironmentGuard::EnvironmentGuard(std::vector<std::string> names) : m_names(std::move(names)) {
    for (const std::string& name : m_names) {
        const char* value = getenv(name.c_str());
        // A missing variable is kept as nullopt, so restoring it unsets it rather than setting it
        // to an empty string.
        m_saved.push_back(value ? std::optional<std::string>(value) : std::nullopt);
    }
}

EnvironmentGuard::~EnvironmentGuard() {
    for (size_t i = 0; i < m_names.size(); ++i) Set(m_names[i], m_saved[i]);
}

void EnvironmentGuard::Set(const std::string& name, const std::optional<std::string>& value) {
    if (value) {
        setenv(name.c_str(), value->c_str(), 1);
    } else {
        unsetenv(name.c_str());
    }
}

}  // namespace kivrel::tests::support
