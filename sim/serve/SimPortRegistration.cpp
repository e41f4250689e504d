#include "sim/serve/SimPortRegistration.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <system_error>
#include <vector>

#include "platform/ports/PortMap.h"
#include "platform/ports/UsbId.h"
#include "platform/profile/Profile.h"
#include "platform/profile/TextToNumber.h"

namespace kivrel::sim::serve {

namespace fs = std::filesystem;

namespace {

// The pid of the simulator that wrote a section, so a section left by one that was killed can be
// taken again.
constexpr const char* kOwnerKey = "sim_pid";

std::string SectionOf(int number) { return "COM" + std::to_string(number); }

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool HasControlCharacter(const std::string& text) {
    return std::any_of(text.begin(), text.end(), [](unsigned char c) { return c < 0x20 || c == 0x7F; });
}

bool ProcessRuns(int pid) { return pid > 0 && (kill(pid, 0) == 0 || errno == EPERM); }

// Serialises choosing a number and writing it between simulators started at the same moment
// (also between two in one process: flock locks belong to the open file). It locks the map's
// folder, which every simulator of the map can open, so that no lock file is left beside the map.
class MapLock {
public:
    explicit MapLock(const fs::path& mapFile) {
        const fs::path folder = mapFile.has_parent_path() ? mapFile.parent_path() : fs::path(".");
        m_fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (m_fd >= 0) {
            while (flock(m_fd, LOCK_EX) != 0 && errno == EINTR) {
            }
        }
    }
    ~MapLock() {
        if (m_fd >= 0) close(m_fd);  // releases the lock
    }
    MapLock(const MapLock&) = delete;
    MapLock& operator=(const MapLock&) = delete;

private:
    int m_fd = -1;
};

}  // namespace

SimPortRegistration::~SimPortRegistration() { Unregister(); }

bool SimPortRegistration::IsTaken(int number) const {
    const std::string section = SectionOf(number);
    const std::vector<std::string> names = platform::profile::GetPrivateProfileSectionNames(m_mapFile);
    const bool named = std::any_of(names.begin(), names.end(),
                                   [&](const std::string& name) { return Lower(name) == Lower(section); });
    if (named) {
        const int owner = platform::profile::DecimalToInt(
            platform::profile::GetPrivateProfileString(section, kOwnerKey, "", m_mapFile));
        if (owner <= 0 || ProcessRuns(owner)) return true;
        // Left behind by a simulator that was killed: its pty is gone with it.
        if (!platform::profile::DeletePrivateProfileSection(section, m_mapFile)) return true;
    }
    // Also taken when the programs read the number from another spelling, such as COM020.
    const platform::ports::PortMap map = platform::ports::ReadPortMap(m_mapFile);
    return std::any_of(map.m_ports.begin(), map.m_ports.end(),
                       [&](const platform::ports::PortMapEntry& entry) { return entry.m_nPort == number; });
}

bool SimPortRegistration::Register(const Entry& entry, std::string& error) {
    Unregister();
    const std::string vid = platform::ports::NormalizeUsbId(entry.vid);
    const std::string pid = platform::ports::NormalizeUsbId(entry.pid);
    if (vid.empty() != entry.vid.empty() || pid.empty() != entry.pid.empty() || vid.empty() != pid.empty()) {
        error = "USB ids must be given together, each as 1 to 4 hex digits";
        return false;
    }
    if (HasControlCharacter(entry.description) || HasControlCharacter(entry.devicePath) ||
        entry.devicePath.empty()) {
        error = "the device path and the description must be one line of text";
        return false;
    }
    const bool automatic = entry.comNumber == kLowestFree || entry.comNumber == kHighestFree;
    if (!automatic && (entry.comNumber < 1 || entry.comNumber > kLastCom)) {
        error = "the COM number must be 1 to " + std::to_string(kLastCom);
        return false;
    }

    std::error_code ec;
    if (m_mapFile.has_parent_path()) fs::create_directories(m_mapFile.parent_path(), ec);
    MapLock lock(m_mapFile);

    int number = automatic ? 0 : entry.comNumber;
    if (!automatic) {
        if (IsTaken(number)) {
            error = SectionOf(number) + " is already in the port map " + m_mapFile.string();
            return false;
        }
    } else {
        const bool up = entry.comNumber == kLowestFree;
        for (int n = up ? kFirstAutomaticCom : kLastCom;
             n >= kFirstAutomaticCom && n <= kLastCom && number == 0; n += up ? 1 : -1) {
            if (!IsTaken(n)) number = n;
        }
        if (number == 0) {
            error = "no free COM number from " + std::to_string(kFirstAutomaticCom) + " to " +
                    std::to_string(kLastCom) + " in the port map " + m_mapFile.string();
            return false;
        }
    }

    std::vector<std::pair<std::string, std::string>> keys = {{"device", entry.devicePath}};
    if (!vid.empty()) {
        keys.emplace_back("vid", vid);
        keys.emplace_back("pid", pid);
    }
    keys.emplace_back("description", entry.description);
    keys.emplace_back(kOwnerKey, std::to_string(getpid()));
    if (!platform::profile::WritePrivateProfileStrings(SectionOf(number), keys, m_mapFile)) {
        error = "cannot write the port map " + m_mapFile.string();
        return false;
    }
    m_comNumber = number;
    m_devicePath = entry.devicePath;
    return true;
}

void SimPortRegistration::Unregister() {
    if (m_comNumber == 0) return;
    MapLock lock(m_mapFile);
    const std::string section = SectionOf(m_comNumber);
    // Only our own entry goes: someone may have edited the file in the meantime.
    if (platform::profile::GetPrivateProfileString(section, "device", "", m_mapFile) == m_devicePath) {
        platform::profile::DeletePrivateProfileSection(section, m_mapFile);
    }
    m_comNumber = 0;
    m_devicePath.clear();
}

}  // namespace kivrel::sim::serve
