#include <sstream>

#include "platform/os/FileExtension.h"
#include "platform/os/WholeFile.h"
#include "upgrade/BoundedFileRead.h"
#include "upgrade/FirmwareCheck.h"
#include "upgrade/FirmwareFile.h"
#include "upgrade/FirmwareVersionBlock.h"
#include "upgrade/IntelHex.h"
#include "upgrade/fw/FwArguments.h"
#include "upgrade/fw/FwCommands.h"

namespace kivrel::upgrade::fw {

namespace {

constexpr const char* kHelp =
    "usage: kivrel-fw pack --target master|slave|rover --chip 0xNNN[,0xNNN...] --address 0xNNNNNNNN\n"
    "                      --version MAJOR.MINOR INPUT OUTPUT\n"
    "Writes the firmware file OUTPUT from INPUT: an Intel HEX file when its name ends in .hex, .ihx\n"
    "or .ihex (its data placed from --address on, gaps filled with 0xFF), else a raw binary loaded\n"
    "at --address. --chip lists the product ids (1 to 4) the image runs on. OUTPUT must end in the\n"
    "target's extension (.bgsf master, .bmcf slave, .sgcf rover); --address must be a page boundary\n"
    "inside the flash of every chip, and the image must end inside it.\n";

// The largest flash a known chip has is 1 MB, under 3 MB as Intel HEX text.
constexpr size_t kMaxInputSize = 16 * 1024 * 1024;

bool IsHexFileName(const std::string& path) {
    const std::string extension = platform::os::LowerFileExtension(path);
    return extension == "hex" || extension == "ihx" || extension == "ihex";
}

bool ParseChips(const std::string& text, std::vector<uint16_t>& chips) {
    std::istringstream parts(text);
    std::string part;
    while (std::getline(parts, part, ',')) {
        const std::optional<uint32_t> id = ParseUnsigned(part, 0xFFFF);
        if (!id) return false;
        chips.push_back(static_cast<uint16_t>(*id));
    }
    return !chips.empty() && chips.size() <= upgrade::FirmwareFile::kMaxChipIds;
}

bool ParseVersion(const std::string& text, upgrade::FirmwareFile& file) {
    const size_t dot = text.find('.');
    if (dot == std::string::npos) return false;
    const std::string majorText = text.substr(0, dot);
    const std::string minorText = text.substr(dot + 1);
    // Decimal only: "1.10" is minor ten, never hexadecimal.
    if (majorText.find_first_not_of("0123456789") != std::string::npos ||
        minorText.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    const std::optional<uint32_t> major = ParseUnsigned(majorText, 255);
    const std::optional<uint32_t> minor = ParseUnsigned(minorText, 255);
    if (!major || !minor) return false;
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
        image.assign(bytes.begin(), bytes.end());
        return true;
    }
    upgrade::HexImage hex;
    if (!upgrade::ReadIntelHex(bytes, address, window.end, hex, error)) {
        error = path + ": " + error;
        return false;
    }
    image.assign(hex.address - address, 0xFF);
    image.insert(image.end(), hex.bytes.begin(), hex.bytes.end());
    return true;
}

// The devices report the version of their image's block: a header that says another one was
// most likely given by mistake. It stays the caller's choice.
void WarnOfAnotherVersionBlock(const upgrade::FirmwareFile& file, FwToolIo& io) {
    const std::optional<upgrade::FirmwareVersionBlock> block = upgrade::FindFirmwareVersionBlock(file.image);
    if (!block || (block->major == file.versionMajor && block->minor == file.versionMinor)) return;
    io.err << "kivrel-fw pack: warning: the image's version block says " << int{block->major} << "."
           << int{block->minor} << ", the header will say " << int{file.versionMajor} << "."
           << int{file.versionMinor} << "\n";
}

}  // namespace

int RunPackCommand(const std::vector<std::string>& args, FwToolIo& io) {
    const FwArguments arguments(args, {"--target", "--chip", "--address", "--version"});
    if (arguments.WantsHelp()) {
        io.out << kHelp;
        return 0;
    }
    const auto usage = [&](const std::string& problem) {
        io.err << "kivrel-fw pack: " << problem << "; see kivrel-fw pack --help\n";
        return kFwExitUsage;
    };
    if (!arguments.Error().empty()) return usage(arguments.Error());
    for (const char* option : {"--target", "--chip", "--address", "--version"}) {
        if (!arguments.Has(option)) return usage(std::string(option) + " is needed");
    }
    if (arguments.Words().size() != 2) return usage("INPUT and OUTPUT are needed");

    upgrade::FirmwareFile file;
    const std::optional<upgrade::FirmwareTarget> target =
        upgrade::FirmwareTargetFromName(arguments.Value("--target"));
    if (!target) return usage("--target must be master, slave or rover");
    file.target = *target;
    if (!ParseChips(arguments.Value("--chip"), file.chipIds)) {
        return usage("--chip must be 1 to 4 ids like 0x410, separated by commas");
    }
    const std::optional<uint32_t> address = ParseUnsigned(arguments.Value("--address"), 0xFFFFFFFF);
    if (!address) return usage("--address must be a number like 0x08000000");
    file.loadAddress = *address;
    if (!ParseVersion(arguments.Value("--version"), file))
        return usage("--version must be MAJOR.MINOR, each 0 to 255");

    const std::string& input = arguments.Words()[0];
    const std::string& output = arguments.Words()[1];
    const auto failed = [&](const std::string& error) {
        io.err << "kivrel-fw pack: " << error << "\n";
        return kFwExitFailed;
    };
    std::string error;
    // The flash is known before the input is read, so that nothing is placed outside it.
    const std::optional<upgrade::FlashWindow> window =
        upgrade::FlashWindowAt(file.chipIds, file.loadAddress, error);
    if (!window) return failed(error);
    if (!ReadImage(input, file.loadAddress, *window, file.image, error)) return failed(error);
    WarnOfAnotherVersionBlock(file, io);
    // The rules that flash and info apply: no file is written that they would refuse.
    if (upgrade::CheckFirmwareFile(file, output, error) != 0) return failed(error);
    const std::vector<uint8_t> bytes = upgrade::EncodeFirmwareFile(file, error);
    if (bytes.empty()) return failed(error);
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
