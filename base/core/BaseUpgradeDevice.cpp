/*
 * Picks the upgrade target MCU from the firmware file's extension, takes that MCU's USB ids from
 * the link's settings and finds the COM number of the serial converter with those ids. It also
 * saves a backup of the parameter set the link has downloaded. FindPort searches with the ids that
 * ChooseFirmware stored last, so ChooseFirmware has to run first.
 */
#include "base/core/BaseUpgradeDevice.h"

#include <optional>
#include <vector>

#include "base/core/BaseParamFile.h"
#include "configurator/core/ParamBackup.h"
#include "platform/os/FileExtension.h"
#include "platform/ports/SerialPortDiscovery.h"

namespace kivrel::base::core {

void BaseUpgradeDevice::ChooseFirmware(const std::filesystem::path& path) {
    const BaseSettings& settings = m_link.Settings();
    const std::string extension = platform::os::LowerFileExtension(path);
    // The ids are cleared first, so a file with any other extension leaves them empty, while the
    // target name of the previous file stays as it was.
    m_strUpgradeVid.clear();
    m_strUpgradePid.clear();
    if (extension == "bgsf") {
        m_strUpgradeVid = settings.m_strMainVid;
        m_strUpgradePid = settings.m_strMainPid;
        m_strUpgradeTarget = Tr(base_text::kUpgradeTargetMaster);
    } else if (extension == "bmcf") {
        m_strUpgradeVid = settings.m_strSlavVid;
        m_strUpgradePid = settings.m_strSlavPid;
        m_strUpgradeTarget = Tr(base_text::kUpgradeTargetSlave);
    }
    m_nUpgradePort = FindUpgradePort();
}

void BaseUpgradeDevice::BackUpParams() {
    const std::optional<BaseParamSet> set = m_link.DownloadedParamSet();
    // Nothing is written when no download has finished since the port was last opened.
    if (!set) return;
    configurator::core::SaveParamBackup("base-params", ".kvlm", [&set](const std::filesystem::path& path) {
        return WriteParamFile(path, *set);
    });
}

int32_t BaseUpgradeDevice::FindPort() {
    // Automatic COM numbers follow the order devices came in: after a replug since the file was
    // opened, the number found then may name the other MCU's converter.
    m_nUpgradePort = FindUpgradePort();
    return m_nUpgradePort;
}

int32_t BaseUpgradeDevice::FindUpgradePort() const {
    // The ports are listed afresh on each call, so a converter plugged in after the file was
    // chosen can still be found.
    std::vector<platform::ports::SerialInfo> ports;
    platform::ports::EnumSerialPorts(ports);
    return platform::ports::FindPortNumber(ports, m_strUpgradeVid, m_strUpgradePid);
}

}  // namespace kivrel::base::core
