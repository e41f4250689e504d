#include "upgrade/FirmwareCheck.h"

#include "platform/WholeFile.h"
#include "upgrade/ChipInfo.h"
#include "upgrade/HexText.h"
#include "upgrade/IapStatusRecord.h"

namespace {

// Firmware files are a few hundred kilobytes; anything far larger is not one.
constexpr size_t kMaxFileSize = 16u * 1024 * 1024 + FirmwareFile::kHeaderSize;

}  // namespace

int32_t CheckFirmwareForUpgrade(const std::string& path, FirmwareTarget target, FirmwareFile& file,
                                std::string& error) {
    const std::optional<FirmwareTarget> openedFor = FirmwareTargetOfPath(path);
    if (!openedFor) {
        error = "the file name ends in none of .bgsf, .bmcf, .sgcf";
        return iap::kStatusWrongDevice;
    }
    // The caller says which MCU it flashes: a file named for another is refused unread.
    if (*openedFor != target) {
        error = std::string("the ") + FirmwareTargetName(target) +
                " is to be flashed, the file name is for the " + FirmwareTargetName(*openedFor);
        return iap::kStatusWrongDevice;
    }
    std::string text;
    if (platform::ReadWholeFile(path, text) != platform::FileReadResult::Read) {
        error = "cannot read " + path;
        return iap::kStatusStepFailed;
    }
    if (text.size() > kMaxFileSize) {
        error = "too large for a firmware file";
        return iap::kStatusStepFailed;
    }
    const FirmwareDecodeResult decoded =
        DecodeFirmwareFile(std::vector<uint8_t>(text.begin(), text.end()), file);
    if (!decoded.ok) {
        error = decoded.error;
        return iap::kStatusStepFailed;
    }
    if (file.target != *openedFor) {
        error = std::string("the file is for the ") + FirmwareTargetName(file.target) +
                ", its name for the " + FirmwareTargetName(*openedFor);
        return iap::kStatusWrongDevice;
    }
    for (const uint16_t id : file.chipIds) {
        const std::optional<ChipInfo> chip = FindChipInfo(id);
        if (!chip) {
            error = "chip " + HexText(id, 3) + " is not one this library can program";
            return iap::kStatusStepFailed;
        }
        const uint64_t end = uint64_t{file.loadAddress} + file.image.size();
        if (file.loadAddress < chip->flashBase || end > uint64_t{chip->flashBase} + chip->flashSize) {
            error = "the image does not fit the flash of chip " + HexText(id, 3);
            return iap::kStatusStepFailed;
        }
    }
    return 0;
}
