#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace kivrel::platform::ports {

// The device rules of the package (packaging/udev/60-kivrel.rules): they give the user at the seat
// the remote controller's serial converters and keep ModemManager away from them.

/// Whether the rules name the serial converter with these USB ids (normalised or not).
bool DeviceRulesCover(const std::string& vid, const std::string& pid);

/// Any thread. Whether the rules are installed in one of folders (udev's rule folders by default).
bool DeviceRulesInstalled(const std::vector<std::filesystem::path>& folders = {
                              "/etc/udev/rules.d", "/lib/udev/rules.d", "/usr/lib/udev/rules.d"});

}  // namespace kivrel::platform::ports
