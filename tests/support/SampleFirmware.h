#pragma once
#include <filesystem>

#include "upgrade/FirmwareTarget.h"

namespace kivrel::tests::support {

/// Writes a valid firmware file for target (chip 0x410, 1 KiB image at 0x08000000), so that the
/// upgrade library gets past its file check and on to the port.
void WriteSampleFirmware(const std::filesystem::path& path, upgrade::FirmwareTarget target);

}  // namespace kivrel::tests::support
