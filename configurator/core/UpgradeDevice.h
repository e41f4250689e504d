#pragma once
#include <cstdint>
#include <filesystem>
#include <string>

#include "upgrade/FirmwareTarget.h"

namespace kivrel::configurator::core {

// What differs between the programs' firmware upgrades: which MCU a file is for, which port
// reaches it, and whether the link gives its port up first. Window thread.
class IUpgradeDevice {
public:
    virtual ~IUpgradeDevice() = default;

    /// A firmware file was picked for the next start.
    virtual void ChooseFirmware(const std::filesystem::path& path) = 0;
    /// The name of the chosen file's MCU that the status texts start with; empty for none.
    virtual std::string TargetName() const = 0;
    /// The MCU the library is told it flashes: it refuses a file made for another.
    virtual upgrade::FirmwareTarget Target() const = 0;
    /// Whether that MCU is reached through the link's port, which the upgrade then takes over.
    virtual bool SharesLinkPort() const = 0;
    /// A firmware may reset the parameters: keeps the downloaded ones in a file, when there are any.
    virtual void BackUpParams() = 0;
    /// The disconnect steps without a status text.
    virtual void CloseLink() = 0;
    /// At a start: the COM number of the chosen MCU, looked up now; -1 when none.
    virtual int32_t FindPort() = 0;
};

}  // namespace kivrel::configurator::core
