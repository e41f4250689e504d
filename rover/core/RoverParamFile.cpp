#include "rover/core/RoverParamFile.h"

#include <optional>
#include <string>
#include <vector>

#include "platform/os/FormatText.h"
#include "platform/profile/Profile.h"
#include "platform/profile/TextToNumber.h"

namespace kivrel::rover::core {

namespace {

constexpr const char* kSection = "Param";

}  // namespace

bool ReadParamFile(const std::filesystem::path& path, RoverParams& params) {
    const std::optional<std::vector<std::string>> values = platform::profile::ReadPrivateProfileStrings(
        kSection, {"m_combo_radio_type", "m_self_ip_addr", "m_dest_ip_addr"}, "0", path);
    if (!values) return false;
    params.m_combo_radio_type = platform::profile::DecimalToInt((*values)[0]);
    params.m_self_ip_addr = platform::profile::HexToUInt((*values)[1]);
    params.m_dest_ip_addr = platform::profile::HexToUInt((*values)[2]);
    return true;
}

bool WriteParamFile(const std::filesystem::path& path, const RoverParams& params) {
    return platform::profile::WritePrivateProfileStrings(
        kSection,
        {{"m_combo_radio_type", platform::os::FormatText("%d", static_cast<int>(params.m_combo_radio_type))},
         {"m_self_ip_addr", platform::os::FormatText("%08X", static_cast<unsigned>(params.m_self_ip_addr))},
         {"m_dest_ip_addr", platform::os::FormatText("%08X", static_cast<unsigned>(params.m_dest_ip_addr))}},
        path);
}

}  // namespace kivrel::rover::core
