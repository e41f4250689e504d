/*
 * Holds the checks a firmware file must pass: its extension names the same MCU as its header, its
 * load address lies on a page boundary inside the flash that all its listed chips share, and its
 * image ends inside that flash. FlashWindowAt intersects the chips' flash ranges from
 * FindChipInfo, and CheckFirmwareFile applies every rule to a decoded file.
 * CheckFirmwareForUpgrade compares the name with the requested target before reading, then decodes
 * the file and hands it to CheckFirmwareFile. Each function puts its first fault as text in error.
 */
#include "upgrade/FirmwareCheck.h"

#include <algorithm>

#include "upgrade/BoundedFileRead.h"
#include "upgrade/ChipInfo.h"
#include "upgrade/HexText.h"
#include "upgrade/IapStatusRecord.h"

namespace kivrel::upgrade {

namespace {

// "the flash of 0x410 (0x08000000 to 0x0801FFFF)"
std::string FlashText(const std::vector<uint16_t>& chipIds, const FlashWindow& window) {
    std::string text = "the flash of " + ChipListText(chipIds);
    // An empty intersection, with end at or below begin, has no last byte to print, so it is named
    // instead.
    if (window.end <= window.begin) return text + " (none in common)";
    return text + " (" + HexText(window.begin, 8) + " to " +
           HexText(static_cast<uint32_t>(window.end - 1), 8) + ")";
}

// The MCU that path's extension names; nothing, with error, for another extension.
std::optional<FirmwareTarget> NamedTarget(const std::string& path, std::string& error) {
    const std::optional<FirmwareTarget> named = FirmwareTargetOfPath(path);
    if (!named) error = "the file name ends in none of .bgsf, .bmcf, .sgcf";
    return named;
}

}  // namespace

std::optional<FlashWindow> FlashWindowAt(const std::vector<uint16_t>& chipIds, uint32_t loadAddress,
                                         std::string& error) {
    if (chipIds.empty()) {
        error = "no chip ids";
        return std::nullopt;
    }
    // begin starts at 0 and end at the largest value so that the first chip replaces both; end is
    // 64-bit so flashBase plus flashSize cannot wrap.
    FlashWindow window{0, UINT64_MAX, 0};
    for (const uint16_t id : chipIds) {
        const std::optional<ChipInfo> chip = FindChipInfo(id);
        if (!chip) {
            error = "chip " + HexText(id, 3) + " is not one this library can program";
            return std::nullopt;
        }
        window.begin = std::max(window.begin, chip->flashBase);
        window.end = std::min(window.end, uint64_t{chip->flashBase} + chip->flashSize);
        window.pageSize = std::max(window.pageSize, chip->pageSize);
    }
    // Example: ids 0x410 and 0x414 give 0x08000000 to 0x08020000 with 2048-byte pages; a load at
    // 0x08000400 lies inside, but 0x400 % 2048 = 1024, so it is refused below.
    if (loadAddress < window.begin || loadAddress >= window.end) {
        error = "the load address " + HexText(loadAddress, 8) + " lies outside " + FlashText(chipIds, window);
        return std::nullopt;
    }
    // Page sizes are powers of two, so the largest page's boundaries are every chip's.
    if ((loadAddress - window.begin) % window.pageSize != 0) {
        error = "the load address " + HexText(loadAddress, 8) + " is not on a " +
                std::to_string(window.pageSize) + "-byte page boundary: whole pages are erased";
        return std::nullopt;
    }
    return window;
}

int32_t CheckFirmwareFile(const FirmwareFile& file, const std::string& path, std::string& error) {
    const std::optional<FirmwareTarget> named = NamedTarget(path, error);
    if (!named) return iap::kStatusWrongDevice;
    if (*named != file.target) {
        error = std::string("the file is for the ") + FirmwareTargetName(file.target) +
                ", its name for the " + FirmwareTargetName(*named);
        return iap::kStatusWrongDevice;
    }
    const std::optional<FlashWindow> window = FlashWindowAt(file.chipIds, file.loadAddress, error);
    if (!window) return iap::kStatusStepFailed;
    // Summed in 64 bits so a large image cannot wrap; for 0x410 at 0x08000000, 131072 bytes end
    // exactly at 0x08020000 and fit, and one more does not.
    if (uint64_t{file.loadAddress} + file.image.size() > window->end) {
        error = "the image's " + std::to_string(file.image.size()) + " bytes from " +
                HexText(file.loadAddress, 8) + " do not fit " + FlashText(file.chipIds, *window);
        return iap::kStatusStepFailed;
    }
    return 0;
}

int32_t CheckFirmwareForUpgrade(const std::string& path, FirmwareTarget target, FirmwareFile& file,
                                std::string& error) {
    // The caller says which MCU it flashes: a file named for another is refused unread.
    const std::optional<FirmwareTarget> named = NamedTarget(path, error);
    if (!named) return iap::kStatusWrongDevice;
    if (*named != target) {
        error = std::string("the ") + FirmwareTargetName(target) +
                " is to be flashed, the file name is for the " + FirmwareTargetName(*named);
        return iap::kStatusWrongDevice;
    }
    std::string text;
    if (!ReadFileUpTo(path, FirmwareFile::kMaxFileSize, "a firmware file", text, error)) {
        return iap::kStatusStepFailed;
    }
    const FirmwareDecodeResult decoded =
        DecodeFirmwareFile(std::vector<uint8_t>(text.begin(), text.end()), file);
    if (!decoded.ok) {
        error = decoded.error;
        return iap::kStatusStepFailed;
    }
    // The name already matches target, so this also refuses, with kStatusWrongDevice, a file whose
    // header names another MCU.
    return CheckFirmwareFile(file, path, error);
}

}  // namespace kivrel::upgrade
