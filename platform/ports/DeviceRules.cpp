/*
 * Answers whether the packaged udev rules name a given USB converter, and whether the rules file
 * is installed in any of the given folders.
 */
#include "platform/ports/DeviceRules.h"

#include <algorithm>
#include <system_error>
#include <utility>

#include "platform/ports/UsbId.h"

namespace kivrel::platform::ports {

namespace {

// The master MCU's FT230X and the slave MCU's CP2102 converter, as the rules name them.
const std::pair<const char*, const char*> kCoveredConverters[] = {{"0403", "6015"}, {"10c4", "ea60"}};

}  // namespace

bool DeviceRulesCover(const std::string& vid, const std::string& pid) {
    const std::string v = NormalizeUsbId(vid);
    const std::string p = NormalizeUsbId(pid);
    // Both ids are normalised before comparing, and an empty normalised vendor id never matches,
    // so unparsable input counts as not covered.
    return !v.empty() && std::any_of(std::begin(kCoveredConverters), std::end(kCoveredConverters),
                                     [&](const auto& ids) { return v == ids.first && p == ids.second; });
}

bool DeviceRulesInstalled(const std::vector<std::filesystem::path>& folders) {
    return std::any_of(folders.begin(), folders.end(), [](const std::filesystem::path& folder) {
        std::error_code error;
        // The error code makes a missing or unreadable folder count as not holding the rules
        // instead of throwing.
        return std::filesystem::is_regular_file(folder / "60-kivrel.rules", error);
    });
}

}  // namespace kivrel::platform::ports
