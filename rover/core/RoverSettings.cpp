/*
 * Reads and writes the port box's stored index as key COM_NUM in section Settings of an ini file,
 * using the platform's profile-string functions. The index is kept as decimal text.
 */
#include "rover/core/RoverSettings.h"

#include <string>

#include "platform/profile/Profile.h"
#include "platform/profile/TextToNumber.h"

namespace kivrel::rover::core {

namespace {
constexpr char kSection[] = "Settings";
constexpr char kComNumKey[] = "COM_NUM";
}  // namespace

int32_t LoadComIndex(const std::filesystem::path& iniPath) {
    // The default "0" is used when the key or file is absent, so the first port entry is chosen
    // then.
    return platform::profile::DecimalToInt(
        platform::profile::GetPrivateProfileString(kSection, kComNumKey, "0", iniPath));
}

bool SaveComIndex(const std::filesystem::path& iniPath, int32_t comIndex) {
    // std::to_string writes a negative index such as -1 as "-1".
    return platform::profile::WritePrivateProfileString(kSection, kComNumKey, std::to_string(comIndex),
                                                        iniPath);
}

}  // namespace kivrel::rover::core
