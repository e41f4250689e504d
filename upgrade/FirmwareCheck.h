#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "upgrade/FirmwareFile.h"
#include "upgrade/FirmwareTarget.h"

namespace kivrel::upgrade {

// The rules a firmware file keeps, one set for making (kivrel-fw pack), showing (info) and
// flashing it, so that no tool accepts a file that the upgrade would refuse. Status codes as the
// upgrade reports them: 31 when the file is for another MCU, 32 for any other fault.

/// The flash that every chip of a file has: where its image may lie.
struct FlashWindow {
    uint32_t begin = 0;
    uint64_t end = 0;       // one past the last byte
    uint32_t pageSize = 0;  // the largest page among the chips: the image starts on a page of each
};

/// Any thread. The flash that every chip of chipIds has, for an image loaded at loadAddress;
/// nothing, with error, when a chip is not one the library knows or the address lies outside that
/// flash or off a page boundary (whole pages are erased).
std::optional<FlashWindow> FlashWindowAt(const std::vector<uint16_t>& chipIds, uint32_t loadAddress,
                                         std::string& error);

/// Any thread. Every rule for a decoded file named path: the name's extension (bgsf master, bmcf
/// slave, sgcf rover) names the file's target (else 31), FlashWindowAt holds and the image ends
/// inside that flash (else 32). 0 when good, with error saying why not.
int32_t CheckFirmwareFile(const FirmwareFile& file, const std::string& path, std::string& error);

/// Any thread. Reads the firmware file at path into file and checks all of it before a device is
/// touched, for an upgrade of target: 31 when target, the name's extension and the file's target
/// are not all the same MCU; 32 for a file that cannot be read, is damaged or breaks a rule of
/// CheckFirmwareFile; 0 when good. error says why.
int32_t CheckFirmwareForUpgrade(const std::string& path, FirmwareTarget target, FirmwareFile& file,
                                std::string& error);

}  // namespace kivrel::upgrade
