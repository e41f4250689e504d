/*
 * Creates a uniquely named folder under the system temp folder on construction and deletes it,
 * with its contents, on destruction.
 */
#include "tests/support/TempDir.h"

#include <stdlib.h>

#include <string>
#include <system_error>

namespace kivrel::tests::support {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kivrel-test-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so the string's own buffer is passed and afterwards
    // holds the real name.
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::system_error(errno, std::generic_category(), "mkdtemp");
    m_path = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

}  // namespace kivrel::tests::support
