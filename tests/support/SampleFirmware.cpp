/*
 * Builds a firmware file in memory for the given target, encodes it with the upgrade library's
 * encoder and writes the encoded bytes to path in binary mode.
 */
#include "tests/support/SampleFirmware.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "upgrade/FirmwareFile.h"

namespace kivrel::tests::support {

void WriteSampleFirmware(const std::filesystem::path& path, upgrade::FirmwareTarget target) {
    upgrade::FirmwareFile file;
    file.target = target;
    file.chipIds = {0x410};
    file.loadAddress = 0x08000000;
    file.image.assign(1024, 0x5A);
    std::string error;
    const std::vector<uint8_t> bytes = upgrade::EncodeFirmwareFile(file, error);
    // An empty result means encoding failed; the assertion returns from the function, so no file
    // is written.
    ASSERT_FALSE(bytes.empty()) << error;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace kivrel::tests::support
