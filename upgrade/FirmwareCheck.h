#pragma once
#include <cstdint>
#include <string>

#include "upgrade/FirmwareFile.h"
#include "upgrade/FirmwareTarget.h"

/// Any thread. Reads the firmware file at path into file and checks all of it before a device is
/// touched, for an upgrade of target: format and both CRCs, every chip it names known to the
/// library, the image inside the flash of each. 0 when good; otherwise 31 (target, the extension
/// and the file's target are not all the same MCU, or the extension is none of bgsf, bmcf, sgcf)
/// or 32 (unreadable or bad file), with error saying why.
int32_t CheckFirmwareForUpgrade(const std::string& path, FirmwareTarget target, FirmwareFile& file,
                                std::string& error);
