/*
 * Implements 'kivrel-fw pack': checks the four required options, works out the flash window of the
 * named chips at the load address, reads a raw binary or Intel HEX input into an image inside that
 * window, and writes the encoded firmware file. Option errors end as usage errors, later failures
 * as status 1 with a message on io.err. Before writing, the file goes through the same
 * CheckFirmwareFile that info uses, while a version block that disagrees with the header only
 * warns.
 */
#include <sstream>

#include "commandline/CommandLineAnswer.h"
#include "commandline/NumberText.h"
#include "commandline/ProjectVersion.h"
#include "commandline/ValueReader.h"
#include "platform/os/FileExtension.h"
#include "platform/os/WholeFile.h"
#include "upgrade/BoundedFileRead.h"
#include "upgrade/FirmwareCheck.h"
#include "upgrade/FirmwareFile.h"
#include "upgrade/FirmwareVersionBlock.h"
#include "upgrade/IntelHex.h"
#include "upgrade/fw/FwCommandLine.h"

namespace kivrel::upgrade::fw {

namespace {

commandline::CommandSpec PackSpec() {
    return {
        .program = "kivrel-fw pack",
        .version = commandline::ProjectVersion(),
        .usages = {"--target=T --chip=IDS --address=A --firmware-version=M.N INPUT OUTPUT"},
        .description =
            "Writes the firmware file OUTPUT from INPUT: an Intel HEX file when its name ends in .hex, .ihx\n"
            "or .ihex (its data placed from --address on, gaps filled with 0xFF), else a raw binary loaded\n"
            "at --address. OUTPUT must end in the target's extension (.bgsf master, .bmcf slave, .sgcf\n"
            "rover); --address must be a page boundary inside the flash of every chip, and the image must\n"
            "end inside it.",
        .options =
            {
                {"target", '\0', "T", "the MCU: master, slave or rover"},
                {"chip", '\0', "IDS", "the product ids the image runs on, 1 to 4: 0x410[,0x420...]"},
                {"address", '\0', "A", "the load address, e.g. 0x08000000"},
                {"firmware-version", '\0', "M.N", "the image's version, MAJOR.MINOR, each 0 to 255"},
            },
        .minOperands = 2,
        .maxOperands = 2,
    };
}

// The largest flash a known chip has is 1 MB, under 3 MB as Intel HEX text.
constexpr size_t kMaxInputSize = 16 * 1024 * 1024;

bool IsHexFileName(const std::string& path) {
    const std::string extension = platform::os::LowerFileExtension(path);
    return extension == "hex" || extension == "ihx" || extension == "ihex";
}

bool ParseChips(const std::string& text, std::vector<uint16_t>& chips) {
    std::istringstream parts(text);
    std::string part;
    // Each comma-separated part must be an integer from 0 to 0xFFFF; the first bad part fails the
    // whole list.
    while (std::getline(parts, part, ',')) {
        const std::optional<long long> id = commandline::ParseInteger(part, 0, 0xFFFF);
        if (!id) return false;
        chips.push_back(static_cast<uint16_t>(*id));
    }
    // No part at all, as for an empty value, or more than kMaxChipIds ids is refused.
    return !chips.empty() && chips.size() <= upgrade::FirmwareFile::kMaxChipIds;
}

bool ParseVersion(const std::string& text, upgrade::FirmwareFile& file) {
    // Split at the first dot, so "1.2.3" leaves "2.3" as the minor, which the digit test rejects.
    const size_t dot = text.find('.');
    if (dot == std::string::npos) return false;
    const std::string majorText = text.substr(0, dot);
    const std::string minorText = text.substr(dot + 1);
    // Decimal only: "1.10" is minor ten, never hexadecimal.
    if (majorText.find_first_not_of("0123456789") != std::string::npos ||
        minorText.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    // With signs and prefixes already ruled out, only the 0 to 255 range is left to check: "1.256"
    // fails here.
    const std::optional<long long> major = commandline::ParseInteger(majorText, 0, 255);
    const std::optional<long long> minor = commandline::ParseInteger(minorText, 0, 255);
    if (!major || !minor) return false;
    // file is changed only after both parts pass.
    file.versionMajor = static_cast<uint8_t>(*major);
    file.versionMinor = static_cast<uint8_t>(*minor);
    return true;
}

// The image of the input file, loaded at address inside window; false with error when it cannot
// be had. Intel HEX data outside the window is refused before any image is made.
bool ReadImage(const std::string& path, uint32_t address, const upgrade::FlashWindow& window,
               std::vector<uint8_t>& image, std::string& error) {
    std::string bytes;
    if (!upgrade::ReadFileUpTo(path, kMaxInputSize, "an input file", bytes, error)) return false;
    if (!IsHexFileName(path)) {
        // A raw binary is taken byte for byte from address on, with nothing cut or padded.
        image.assign(bytes.begin(), bytes.end());
        return true;
    }
    upgrade::HexImage hex;
    // Data is bounded by address below and window.end above, so the window must be known before
    // this call.
    if (!upgrade::ReadIntelHex(bytes, address, window.end, hex, error)) {
        error = path + ": " + error;
        return false;
    }
    // Pads from the load address to the first data address with 0xFF: address 0x08000000 and data
    // from 0x08000100 give 256 bytes of 0xFF before the data.
    image.assign(hex.address - address, 0xFF);
    image.insert(image.end(), hex.bytes.begin(), hex.bytes.end());
    return true;
}

// The devices report the version of their image's block: a header that says another one was
// most likely given by mistake. It stays the caller's choice.
void WarnOfAnotherVersionBlock(const upgrade::FirmwareFile& file, FwToolIo& io) {
    const std::optional<upgrade::FirmwareVersionBlock> block = upgrade::FindFirmwareVersionBlock(file.image);
    // Silent when the image has no version block or its block matches the header exactly.
    if (!block || (block->major == file.versionMajor && block->minor == file.versionMinor)) return;
    io.err << "kivrel-fw pack: warning: the image's version block says " << int{block->major} << "."
           << int{block->minor} << ", the header will say " << int{file.versionMajor} << "."
           << int{file.versionMinor} << "\n";
}

}  // namespace

int RunPackCommand(const std::vector<std::string>& args, FwToolIo& io) {
    const commandline::CommandSpec spec = PackSpec();
    const auto read = ReadFwCommandLine(spec, args, {"target", "chip", "address", "firmware-version"}, io);
    if (const int* exit = std::get_if<int>(&read)) return *exit;
    const commandline::ParsedCommandLine& line = std::get<commandline::ParsedCommandLine>(read);
    // Refusals quote the option's given value along with what was wanted.
    const auto refuse = [&](const std::string& option, const std::string& wanted) {
        return commandline::UsageError(spec.program,
                                       commandline::InvalidValue(option, line.Value(option), wanted), io.err);
    };

    upgrade::FirmwareFile file;
    std::string error;
    const std::optional<upgrade::FirmwareTarget> target = ReadTargetOption(line, error);
    // ReadTargetOption leaves its own message in error, so it goes to UsageError unchanged.
    if (!target) return commandline::UsageError(spec.program, error, io.err);
    file.target = *target;
    if (!ParseChips(line.Value("chip"), file.chipIds))
        return refuse("chip", "expected 1 to 4 ids like 0x410, separated by commas");
    commandline::ValueReader values(line);
    // Unlike the chips, the address goes through ValueReader, whose own message is reported.
    const std::optional<long long> address = values.Integer("address", 0, 0xFFFFFFFF);
    if (!address) return commandline::UsageError(spec.program, values.Error(), io.err);
    file.loadAddress = static_cast<uint32_t>(*address);
    if (!ParseVersion(line.Value("firmware-version"), file))
        return refuse("firmware-version", "expected MAJOR.MINOR, each 0 to 255");

    const std::string& input = line.operands[0];
    const std::string& output = line.operands[1];
    // Failures past option parsing are not usage errors: they print reason under the command's
    // name and exit 1.
    const auto failed = [&](const std::string& reason) {
        io.err << "kivrel-fw pack: " << reason << "\n";
        return kFwExitFailed;
    };
    // The flash is known before the input is read, so that nothing is placed outside it.
    const std::optional<upgrade::FlashWindow> window =
        upgrade::FlashWindowAt(file.chipIds, file.loadAddress, error);
    if (!window) return failed(error);
    // The image ends up in file.image, which the version warning, the check and the encoder all
    // read.
    if (!ReadImage(input, file.loadAddress, *window, file.image, error)) return failed(error);
    WarnOfAnotherVersionBlock(file, io);
    // The rules that flash and info apply: no file is written that they would refuse.
    if (upgrade::CheckFirmwareFile(file, output, error) != 0) return failed(error);
    const std::vector<uint8_t> bytes = upgrade::EncodeFirmwareFile(file, error);
    // An empty encoding is the failure signal, with the reason in error.
    if (bytes.empty()) return failed(error);
    // Nothing is written to output before this point, so a refused pack never touches an existing
    // output file.
    if (!platform::os::ReplaceWholeFile(
            output, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()))) {
        io.err << "kivrel-fw pack: cannot write " << output << "\n";
        return kFwExitFailed;
    }
    io.out << "wrote " << output << ": " << upgrade::FirmwareTargetName(file.target) << ", "
           << file.image.size() << " image bytes\n";
    return 0;
}

}  // namespace kivrel::upgrade::fw
