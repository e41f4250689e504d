/*
 * Points XDG_DATA_HOME at a fresh temporary folder and lists the files the program writes into its
 * kivrel/backups subfolder there.
 */
#include "tests/support/TestDataHome.h"

namespace kivrel::tests::support {

TestDataHome::TestDataHome() { EnvironmentGuard::Set("XDG_DATA_HOME", m_dir.Path().string()); }

std::vector<std::filesystem::path> TestDataHome::Backups() const {
    std::vector<std::filesystem::path> files;
    const std::filesystem::path folder = m_dir / "kivrel" / "backups";
    std::error_code error;
    // The error_code overload turns a missing backup folder into an empty list instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        files.push_back(entry.path());
    return files;
}

}  // namespace kivrel::tests::support
