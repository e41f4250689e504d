#pragma once
#include <cstdint>
#include <filesystem>
#include <string>

#include "base/core/BaseTexts.h"
#include "base/core/BaseUpgradeLink.h"
#include "configurator/core/UpgradeDevice.h"

namespace kivrel::base::core {

// The remote controller as its firmware upgrade sees it: two MCUs, named by the file's extension,
// whose serial converters are found by their USB ids. The master's converter is the link's port;
// the slave has one of its own. Window thread.
class BaseUpgradeDevice : public configurator::core::IUpgradeDevice {
public:
    explicit BaseUpgradeDevice(IBaseUpgradeLink& link) : m_link(link) {}

    void ChooseFirmware(const std::filesystem::path& path) override;
    std::string TargetName() const override { return m_strUpgradeTarget; }
    upgrade::FirmwareTarget Target() const override {
        return IsMaster() ? upgrade::FirmwareTarget::Master : upgrade::FirmwareTarget::Slave;
    }
    bool SharesLinkPort() const override { return IsMaster(); }
    void BackUpParams() override;
    void CloseLink() override { m_link.DisconnectLink(); }
    int32_t FindPort() override;

    /// The COM number found last, when the file was opened or at the start since (-1: none).
    int32_t UpgradePort() const { return m_nUpgradePort; }

private:
    bool IsMaster() const { return m_strUpgradeTarget == Tr(base_text::kUpgradeTargetMaster); }
    /// The COM number of the serial converter with the USB ids of the file's MCU; -1 when none.
    int32_t FindUpgradePort() const;

    IBaseUpgradeLink& m_link;
    std::string m_strUpgradeTarget;  // the MCU of the file opened last; kept for another kind of file
    std::string m_strUpgradeVid;     // the USB ids of the file's MCU; empty for another kind of file
    std::string m_strUpgradePid;
    int32_t m_nUpgradePort = -1;
};

}  // namespace kivrel::base::core
