#pragma once
#include <cstdint>
#include <string>

#include "upgrade/FirmwareFile.h"

namespace kivrel::upgrade {

/// Any thread. Reads the firmware file at path into file and checks all of it before a device is
/// touched: format and both CRCs, every chip it names known to the library, the image inside the
/// flash of each. 0 when good; otherwise 31 (the file is for another MCU than its extension
/// says, or the extension is none of bgsf, bmcf, sgcf) or 32 (unreadable or bad file), with error
/// saying why.
int32_t CheckFirmwareForUpgrade(const std::string& path, FirmwareFile& file, std::string& error);

}  // namespace kivrel::upgrade
