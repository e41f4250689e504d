/*
 * Scans the numbered entries of a proc folder: ProgramsHoldingDevice compares each readable fd
 * link with the device's resolved path, and SerialPortServicesRunning matches each process's comm
 * name against two known services.
 */
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <system_error>

#include "platform/ports/PortHolders.h"

namespace kivrel::platform::ports {

namespace fs = std::filesystem;

namespace {

std::string ProgramName(const fs::path& processDir) {
    std::ifstream in(processDir / "comm");
    std::string name;
    std::getline(in, name);
    // A process that ended between listing and reading leaves comm unreadable, shown as "?".
    return name.empty() ? "?" : name;
}

// Keeps only per-process entries; others such as "self" or "sys" are not all digits.
bool IsProcessNumber(const std::string& name) {
    return !name.empty() && name.find_first_not_of("0123456789") == std::string::npos;
}

}  // namespace

std::vector<std::string> ProgramsHoldingDevice(const std::string& device, const fs::path& proc) {
    std::vector<std::string> holders;
    std::error_code ec;
    // The fd links name the node itself, so a /dev/serial/by-id link is resolved first.
    const fs::path target = fs::weakly_canonical(device, ec);
    if (ec) return holders;
    const std::string self = std::to_string(getpid());
    // Processes come and go while we look: every step takes an error code instead of throwing.
    for (fs::directory_iterator process(proc, ec), end; !ec && process != end; process.increment(ec)) {
        const std::string pid = process->path().filename().string();
        // This process is skipped so that its own open of the port is not reported as a holder.
        if (!IsProcessNumber(pid) || pid == self) continue;
        std::error_code fdError;
        // An fd folder the user may not read just ends this loop, so that process is left out
        // without an error.
        for (fs::directory_iterator fd(process->path() / "fd", fdError); !fdError && fd != end;
             fd.increment(fdError)) {
            std::error_code linkError;
            if (fs::read_symlink(fd->path(), linkError) == target) {
                holders.push_back(ProgramName(process->path()) + " (pid " + pid + ")");
                // One match is enough, so a process holding the node through several descriptors
                // appears once.
                break;
            }
        }
    }
    return holders;
}

std::vector<std::string> SerialPortServicesRunning(const fs::path& proc) {
    std::vector<std::string> running;
    std::error_code ec;
    for (fs::directory_iterator process(proc, ec), end; !ec && process != end; process.increment(ec)) {
        if (!IsProcessNumber(process->path().filename().string())) continue;
        const std::string name = ProgramName(process->path());
        const bool service = name == "ModemManager" || name == "brltty";
        if (service && std::find(running.begin(), running.end(), name) == running.end())
            running.push_back(name);
    }
    // Sorted byte-wise, so "ModemManager" comes before "brltty".
    std::sort(running.begin(), running.end());
    return running;
}

}  // namespace kivrel::platform::ports
