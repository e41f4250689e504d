/*
 * Implements 'kivrel-fw info': reads one firmware file up to the format's size limit, decodes it,
 * and prints the header fields, the stored and present image lengths, the CRC result and any
 * version block found in the image. Printing comes before judging, so a damaged file still shows
 * whatever the header gave. The file is called valid, with status 0, only when decoding succeeded
 * and CheckFirmwareFile, given the path as well, also accepts it. Every failure after the command
 * line is read exits with kFwExitFailed and a message on io.err.
 */
#include "commandline/ProjectVersion.h"
#include "upgrade/BoundedFileRead.h"
#include "upgrade/FirmwareCheck.h"
#include "upgrade/FirmwareFile.h"
#include "upgrade/FirmwareVersionBlock.h"
#include "upgrade/HexText.h"
#include "upgrade/fw/FwCommandLine.h"

namespace kivrel::upgrade::fw {

namespace {

commandline::CommandSpec InfoSpec() {
    return {
        .program = "kivrel-fw info",
        .version = commandline::ProjectVersion(),
        .usages = {"FILE"},
        .description =
            "Prints the header fields of the firmware file FILE and whether its CRCs hold.\n"
            "Exit status 0 only for a valid file: one that kivrel-fw flash would take for the MCU its name\n"
            "and header say.",
        .minOperands = 1,
        .maxOperands = 1,
    };
}

}  // namespace

int RunInfoCommand(const std::vector<std::string>& args, FwToolIo& io) {
    const auto read = ReadFwCommandLine(InfoSpec(), args, {}, io);
    if (const int* exit = std::get_if<int>(&read)) return *exit;
    const std::string& path = std::get<commandline::ParsedCommandLine>(read).operands.front();
    std::string bytes;
    std::string error;
    // A file over kMaxFileSize or one that cannot be read fails here with status 1, before
    // anything goes to io.out.
    if (!upgrade::ReadFileUpTo(path, upgrade::FirmwareFile::kMaxFileSize, "a firmware file", bytes, error)) {
        io.err << "kivrel-fw info: " << error << "\n";
        return kFwExitFailed;
    }
    upgrade::FirmwareFile file;
    const upgrade::FirmwareDecodeResult result =
        upgrade::DecodeFirmwareFile(std::vector<uint8_t>(bytes.begin(), bytes.end()), file);
    io.out << "file:          " << path << "\n";
    io.out << "header:        " << (result.headerOk ? "checksum holds" : "BAD") << "\n";
    // Fields are shown only when the header checksum holds; otherwise just the BAD line appears
    // before the failure below.
    if (result.headerOk) {
        io.out << "format:        " << upgrade::FirmwareFile::kFormatVersion << "\n";
        io.out << "target:        " << upgrade::FirmwareTargetName(file.target) << "\n";
        io.out << "chip ids:      " << upgrade::ChipListText(file.chipIds) << "\n";
        io.out << "load address:  " << upgrade::HexText(file.loadAddress, 8) << "\n";
        // The bytes actually after the header, compared with the stored length: a header saying
        // 4096 in a file holding 4000 prints both numbers.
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
