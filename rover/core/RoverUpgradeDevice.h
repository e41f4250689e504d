#pragma once
#include <cstdint>
#include <filesystem>
#include <string>

#include "configurator/core/FirmwareUpgradeTable.h"
#include "configurator/core/UpgradeDevice.h"
#include "rover/core/RoverControlIds.h"
#include "rover/core/RoverTexts.h"
#include "rover/core/RoverUpgradeLink.h"

namespace kivrel::rover::core {

// The rover as its firmware upgrade sees it: one MCU on the port of the port box, which the link
// hands over. Its texts name no MCU. Window thread.
class RoverUpgradeDevice : public configurator::core::IUpgradeDevice {
public:
    explicit RoverUpgradeDevice(IRoverUpgradeLink& link) : m_link(link) {}

    void ChooseFirmware(const std::filesystem::path&) override {}
    std::string TargetName() const override { return ""; }
    // Both MCUs of the remote controller have the rover's chip: only the target keeps their
    // firmware out of the rover.
    upgrade::FirmwareTarget Target() const override { return upgrade::FirmwareTarget::Rover; }
    bool SharesLinkPort() const override { return true; }
    void BackUpParams() override;
    void CloseLink() override { m_link.CloseLinkForUpgrade(); }
    int32_t FindPort() override { return m_link.ComNumber(); }

private:
    IRoverUpgradeLink& m_link;
};

// In the order of the table's fields. A stop clears the status line.
inline constexpr configurator::core::FirmwareUpgradeTable kRoverUpgradeTable{
    rover_text::kFirmwareFileFilter, rover_text::kFirmwareFileDefaultExt,
    rover_text::kFirmwareOpened,     rover_id::kStartUpgrade,
    rover_text::kStartUpgrade,       rover_text::kStopUpgrade,
    rover_id::kFirmwareVersion,      rover_text::kEnteringUpgrade,
    rover_text::kUpgrading,          rover_text::kPortOpenFailed,
    rover_text::kUpgradeDone,        rover_text::kWrongDevice,
    rover_text::kUpgradeStepFailed,  ""};

}  // namespace kivrel::rover::core
