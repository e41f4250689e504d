#pragma once
#include <filesystem>
#include <vector>

#include "tests/support/EnvironmentGuard.h"
#include "tests/support/TempDir.h"

namespace kivrel::tests::support {

// XDG_DATA_HOME pointed at a fresh folder while the object lives, where the parameter backups go.
class TestDataHome {
public:
    TestDataHome();
    /// The files in the backup folder, in no particular order.
    std::vector<std::filesystem::path> Backups() const;

private:
    EnvironmentGuard m_guard{{"XDG_DATA_HOME"}};
    TempDir m_dir;
};

}  // namespace kivrel::tests::support
