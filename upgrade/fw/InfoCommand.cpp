
#include "upgrade/BoundedFileRead.h"
#include "upgrade/FirmwareCheck.h"
#include "upgrade/FirmwareFile.h"
#include "upgrade/FirmwareVersionBlock.h"
#include "upgrade/HexText.h"
#include "upgrade/fw/FwArguments.h"
#include "upgrade/fw/FwCommands.h"

namespace kivrel::upgrade::fw {

namespace {

constexpr const char* kHelp =
    "usage: kivrel-fw info FILE\n"
    "Prints the header fields of the firmware file FILE and whether its CRCs hold.\n"
    "Exit status 0 only for a valid file: one that kivrel-fw flash would take for the MCU its name\n"
    "and header say.\n";

}  // namespace

int RunInfoCommand(const std::vector<std::string>& args, FwToolIo& io) {
    const FwArguments arguments(args, {});
    if (arguments.WantsHelp()) {
        io.out << kHelp;
        return 0;
    }
    if (!arguments.Error().empty() || arguments.Words().size() != 1) {
        io.err << "kivrel-fw info: "
               << (arguments.Error().empty() ? std::string("one FILE is needed") : arguments.Error())
               << "; see kivrel-fw info --help\n";
        return kFwExitUsage;
    }
    const std::string& path = arguments.Words()[0];
    std::string bytes;
    std::string error;
    if (!upgrade::ReadFileUpTo(path, upgrade::FirmwareFile::kMaxFileSize, "a firmware file", bytes, error)) {
        io.err << "kivrel-fw info: " << error << "\n";
        return kFwExitFailed;
    }
    upgrade::FirmwareFile file;
    const upgrade::FirmwareDecodeResult result =
        upgrade::DecodeFirmwareFile(std::vector<uint8_t>(bytes.begin(), bytes.end()), file);
    io.out << "file:          " << path << "\n";
    io.out << "header:        " << (result.headerOk ? "checksum holds" : "BAD") << "\n";
    if (result.headerOk) {
        io.out << "format:        " << upgrade::FirmwareFile::kFormatVersion << "\n";
        io.out << "target:        " << upgrade::FirmwareTargetName(file.target) << "\n";
        io.out << "chip ids:      " << upgrade::ChipListText(file.chipIds) << "\n";
        io.out << "load address:  " << upgrade::HexText(file.loadAddress, 8) << "\n";
        const size_t present = bytes.size() - upgrade::FirmwareFile::kHeaderSize;
        io.out << "image length:  " << result.storedImageLength << " bytes";
        if (present != result.storedImageLength) io.out << " (the file holds " << present << ")";
        io.out << "\n";
        io.out << "image CRC-32:  " << upgrade::HexText(result.storedImageCrc, 8)
               << (result.imageCrcOk ? " holds" : " BAD") << "\n";
        io.out << "version:       " << int{file.versionMajor} << "." << int{file.versionMinor} << "\n";
        if (const auto block = upgrade::FindFirmwareVersionBlock(file.image)) {
            io.out << "version block: " << int{block->major} << "." << int{block->minor}
                   << " at image offset " << upgrade::HexText(static_cast<uint32_t>(block->offset), 0)
                   << "\n";
        }
    }
    if (!result.ok) {
        io.err << "kivrel-fw info: " << path << ": " << result.error << "\n";
        return kFwExitFailed;
    }
    if (upgrade::CheckFirmwareFile(file, path, error) != 0) {
        io.err << "kivrel-fw info: " << path << ": " << error << "\n";
        return kFwExitFailed;
    }
    io.out << "valid\n";
    return 0;
}

}  // namespace kivrel::upgrade::fw
