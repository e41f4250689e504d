/*
 * Keeps a temporary port map file for one test and points KIVREL_PORT_MAP at it, restoring the
 * variable's earlier state when the object goes. Register and Unregister edit the COM sections of
 * that file through the platform profile functions, and any failed write throws.
 */
#include "tests/support/TestPortMap.h"

#include <stdlib.h>

#include <stdexcept>

#include "platform/profile/Profile.h"

namespace kivrel::tests::support {

namespace {

void Write(const std::string& section, const std::string& key, const std::string& value,
           const std::filesystem::path& file) {
    if (!platform::profile::WritePrivateProfileString(section, key, value, file)) {
        throw std::runtime_error("cannot write the test port map " + file.string());
    }
}

}  // namespace

// m_dir is declared before m_path, so the folder exists when the path is formed; the file is
// written before the variable points to it.
TestPortMap::TestPortMap() : m_path(m_dir / "ports.ini") {
    Write("Ports", "Automatic", "0", m_path);
    if (const char* previous = getenv("KIVREL_PORT_MAP")) {
        m_hadPrevious = true;
        m_previous = previous;
    }
    setenv("KIVREL_PORT_MAP", m_path.c_str(), 1);
}

TestPortMap::~TestPortMap() {
    if (m_hadPrevious) {
        setenv("KIVREL_PORT_MAP", m_previous.c_str(), 1);
    } else {
        unsetenv("KIVREL_PORT_MAP");
    }
}

void TestPortMap::Register(int number, const std::string& device, const std::string& vid,
                           const std::string& pid, const std::string& description) {
    const std::string section = "COM" + std::to_string(number);
    // Deleting the section first drops the keys of an earlier registration, so an empty vid, pid
    // or description leaves none behind.
    platform::profile::DeletePrivateProfileSection(section, m_path);
    Write(section, "device", device, m_path);
    if (!vid.empty()) Write(section, "vid", vid, m_path);
    if (!pid.empty()) Write(section, "pid", pid, m_path);
    if (!description.empty()) Write(section, "description", description, m_path);
}

void TestPortMap::Unregister(int number) {
    platform::profile::DeletePrivateProfileSection("COM" + std::to_string(number), m_path);
}

}  // namespace kivrel::tests::support
