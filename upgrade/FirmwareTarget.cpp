/*
 * Maps each firmware target to its name, finds a target from a name or a file extension, and
 * checks that a header byte is a target number.
 */
#include "upgrade/FirmwareTarget.h"

#include "platform/os/FileExtension.h"

namespace kivrel::upgrade {

const char* FirmwareTargetName(FirmwareTarget target) {
    switch (target) {
        case FirmwareTarget::Master:
            return "master";
        case FirmwareTarget::Slave:
            return "slave";
        case FirmwareTarget::Rover:
            return "rover";
    }
    // Reached only for a value outside the enumeration, such as a byte cast without
    // IsFirmwareTarget.
    return "?";
}

std::optional<FirmwareTarget> FirmwareTargetFromName(const std::string& text) {
    // Matching against FirmwareTargetName keeps each name written in one place.
    for (const FirmwareTarget target :
         {FirmwareTarget::Master, FirmwareTarget::Slave, FirmwareTarget::Rover}) {
        if (text == FirmwareTargetName(target)) return target;
    }
    return std::nullopt;
}

std::optional<FirmwareTarget> FirmwareTargetOfPath(const std::string& path) {
    const std::string extension = platform::os::LowerFileExtension(path);
    if (extension == "bgsf") return FirmwareTarget::Master;
    if (extension == "bmcf") return FirmwareTarget::Slave;
    if (extension == "sgcf") return FirmwareTarget::Rover;
    return std::nullopt;
}

// Matches the enumerators 1 to 3, so DecodeFirmwareFile can cast a byte that passes.
bool IsFirmwareTarget(uint8_t value) { return value >= 1 && value <= 3; }

}  // namespace kivrel::upgrade
