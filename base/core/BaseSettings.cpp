/*
 * Loads and saves the seven "Settings" keys through one table of key names and pointers to
 * BaseSettings members, so loading and saving visit the six identifier keys in the same order,
 * after VOLT_CALIB. Loading reads the file once as a snapshot; saving builds all seven name and
 * value pairs and hands them to a single profile write.
 */
#include "base/core/BaseSettings.h"

#include <utility>
#include <vector>

#include "platform/profile/Profile.h"
#include "platform/profile/ProfileSnapshot.h"
#include "platform/profile/TextToNumber.h"

namespace kivrel::base::core {

namespace {

constexpr const char* kSection = "Settings";

struct TextKey {
    const char* key;
    std::string BaseSettings::*member;
};

// Reading and writing order of the six identifier keys (after VOLT_CALIB).
constexpr TextKey kTextKeys[] = {
    {"MAIN_VID", &BaseSettings::m_strMainVid}, {"MAIN_PID", &BaseSettings::m_strMainPid},
    {"SLAV_VID", &BaseSettings::m_strSlavVid}, {"SLAV_PID", &BaseSettings::m_strSlavPid},
    {"USER_VID", &BaseSettings::m_strUserVid}, {"USER_PID", &BaseSettings::m_strUserPid},
};

}  // namespace

BaseSettings LoadBaseSettings(const std::filesystem::path& iniPath) {
    const platform::profile::ProfileSnapshot profile(iniPath);
    // A default-constructed object supplies each identifier's fallback, so the table needs no
    // default column; VOLT_CALIB alone falls back to the text "0" before it is read as a decimal
    // integer.
    const BaseSettings defaults;
    BaseSettings settings;
    settings.m_nShowVoltCalib = platform::profile::DecimalToInt(profile.Value(kSection, "VOLT_CALIB", "0"));
    for (const TextKey& k : kTextKeys)
        settings.*k.member = profile.Value(kSection, k.key, defaults.*k.member);
    return settings;
}

bool SaveBaseSettings(const BaseSettings& settings, const std::filesystem::path& iniPath) {
    std::vector<std::pair<std::string, std::string>> entries;
    // VOLT_CALIB is written as plain decimal text, the same form that LoadBaseSettings reads back.
    entries.emplace_back("VOLT_CALIB", std::to_string(settings.m_nShowVoltCalib));
    for (const TextKey& k : kTextKeys) entries.emplace_back(k.key, settings.*k.member);
    return platform::profile::WritePrivateProfileStrings(kSection, entries, iniPath);
}

}  // namespace kivrel::base::core
