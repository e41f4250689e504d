#pragma once
#include <filesystem>
#include <string>

#include "tests/support/TempDir.h"

namespace kivrel::tests::support {

// A port map for one test: a temporary file with [Ports] Automatic=0, so that only the ports the
// test registers exist and no real serial device of the machine is ever opened. KIVREL_PORT_MAP
// points to it while the object lives and gets its previous value back afterwards.
class TestPortMap {
public:
    TestPortMap();
    ~TestPortMap();
    TestPortMap(const TestPortMap&) = delete;
    TestPortMap& operator=(const TestPortMap&) = delete;

    /// Makes COM<number> name device (vid and pid as hex text, may be empty). Replaces an earlier entry.
    void Register(int number, const std::string& device, const std::string& vid = "",
                  const std::string& pid = "", const std::string& description = "");
    /// Removes COM<number>.
    void Unregister(int number);
    const std::filesystem::path& Path() const { return m_path; }

private:
    TempDir m_dir;
    std::filesystem::path m_path;
    bool m_hadPrevious = false;
    std::string m_previous;
};

}  // namespace kivrel::tests::support
