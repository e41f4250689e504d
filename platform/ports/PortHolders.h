#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace kivrel::platform::ports {

/// Any thread. The programs that have device open, as "name (pid N)", found through the fd links in
/// proc (normally /proc). Processes whose descriptors the current user may not see (those of other
/// users, such as ModemManager) are not listed.
std::vector<std::string> ProgramsHoldingDevice(const std::string& device,
                                               const std::filesystem::path& proc = "/proc");

/// Any thread. The system services that take serial ports of their own accord and run now, as
/// found in proc: "ModemManager" (probes converters as modems) and "brltty" (takes CP210x converters
/// for braille displays). Their descriptors are hidden from other users, so their names stand in.
std::vector<std::string> SerialPortServicesRunning(const std::filesystem::path& proc = "/proc");

}  // namespace kivrel::platform::ports
