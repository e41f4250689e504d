#pragma once
#include <cstdint>
#include <filesystem>
#include <string>

namespace kivrel::base::core {

// The base configurator's own keys of Setting.ini (section "Settings"). The rover configurator
// keeps its key in the same file, so only these seven keys are ever read or written here.
struct BaseSettings {
    int32_t m_nShowVoltCalib = 0;  // VOLT_CALIB: voltage calibration offered when not 0
    std::string m_strMainVid = "0403";
    std::string m_strMainPid = "6015";
    std::string m_strSlavVid = "10C4";
    std::string m_strSlavPid = "EA60";
    std::string m_strUserVid = "CEEA";
    std::string m_strUserPid = "3B5D";

    bool operator==(const BaseSettings&) const = default;
};

/// Window thread. The seven keys of iniPath from one reading of it, each with its default when the
/// file, section or key is missing or the file unreadable; VOLT_CALIB read as a decimal integer,
/// the identifiers kept as text.
BaseSettings LoadBaseSettings(const std::filesystem::path& iniPath);

/// Window thread. Writes the seven keys as held (VOLT_CALIB as "%d"), keeping every other line
/// of the file. False when the file could not be written (one this user may not write among them);
/// it is then left as it was. The program is closing then and has nowhere left to say so.
bool SaveBaseSettings(const BaseSettings& settings, const std::filesystem::path& iniPath);

}  // namespace kivrel::base::core
