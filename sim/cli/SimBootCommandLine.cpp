#include "sim/cli/SimBootCommandLine.h"

#include "sim/cli/SimArgument.h"
#include "sim/serve/SimPortRegistration.h"

namespace kivrel::sim::cli {

namespace {

constexpr long long kMaxFlashKb = 2048;

// Page sizes of 128 bytes and more are given in bytes, smaller numbers in KB (2 is 2048).
uint32_t PageBytes(long long value) { return static_cast<uint32_t>(value < 128 ? value * 1024 : value); }

bool CheckGeometry(const sim::devices::SimBootOptions& boot, std::string& error) {
    if (boot.pageBytes > boot.flashBytes || boot.flashBytes % boot.pageBytes != 0) {
        error = "the page size must divide the flash size";
        return false;
    }
    const uint32_t pages = boot.flashBytes / boot.pageBytes;
    // Erase names a page in one byte, Extended Erase in two (0xFFF0 up are special codes).
    if (!boot.extendedErase && pages > 256) {
        error = std::to_string(pages) + " pages need --extended: Erase names at most 256";
        return false;
    }
    if (pages > 0xFFF0) {
        error = "at most 65520 pages";
        return false;
    }
    return true;
}

}  // namespace

bool ParseSimBootCommandLine(const std::vector<std::string>& args, SimBootCommandLine& line,
                             std::string& error) {
    line = SimBootCommandLine{};
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            line.help = true;
            return true;
        }
        if (arg == "--extended") {
            line.boot.extendedErase = true;
            continue;
        }
        if (arg == "--bad-readback") {
            line.boot.badReadback = true;
            continue;
        }
        std::string value;
        if (!TakeSimSwitchValue(args, i, value, error)) return false;
        long long number = 0;
        bool ok = true;
        if (arg == "--dump") {
            ok = !value.empty();
            line.dump = value;
        } else if (arg == "--com") {
            ok = ParseSimInteger(value, 1, sim::serve::SimPortRegistration::kLastCom, number);
            line.comNumber = static_cast<int>(number);
        } else if (arg == "--chip") {
            ok = ParseSimInteger(value, 0, 0xFFFF, number);
            line.boot.chipId = static_cast<uint16_t>(number);
        } else if (arg == "--flash-kb") {
            ok = ParseSimInteger(value, 1, kMaxFlashKb, number);
            line.boot.flashBytes = static_cast<uint32_t>(number * 1024);
        } else if (arg == "--page") {
            ok = ParseSimInteger(value, 1, kMaxFlashKb * 1024, number);
            line.boot.pageBytes = PageBytes(number);
        } else if (arg == "--nack-write") {
            ok = ParseSimInteger(value, 1, 0xFFFFFFFFLL, number);
            line.boot.nackWrite = static_cast<uint32_t>(number);
        } else if (arg == "--silent-after") {
            ok = ParseSimInteger(value, 0, 1LL << 62, number);
            line.boot.silentAfter = static_cast<uint64_t>(number);
        } else if (arg == "--baud") {
            ok = ParseSimInteger(value, 50, 4'000'000, number);
            line.baud = static_cast<unsigned>(number);
        } else {
            error = "unknown switch '" + arg + "'";
            return false;
        }
        if (!ok) {
            error = "bad value '" + value + "' for " + arg;
            return false;
        }
    }
    return CheckGeometry(line.boot, error);
}

std::string SimBootHelpText() {
    return "Usage: kivrel-sim boot [--com N] [switches]\n"
           "\n"
           "A bare STM32 serial bootloader (the protocol of ST's AN3155) on a pseudo-terminal,\n"
           "registered like a device. It answers the sync byte 0x7F and Get, Get Version, Get ID,\n"
           "Read Memory, Go, Write Memory and Erase or Extended Erase. Flash at 0x08000000\n"
           "(erased 0xFF; a write clears bits only, so an unerased page gets garbage), 20 KB RAM\n"
           "at 0x20000000. After Go it waits for the sync byte again.\n"
           "\n"
           "  --com N              register as COM N (1-255); default the lowest free number from 20\n"
           "  --chip ID            product id for Get ID (default 0x410)\n"
           "  --flash-kb N         flash size in KB (default 128)\n"
           "  --page N             erase page size: bytes, or KB below 128 (default 1024)\n"
           "  --extended           offer Extended Erase (0x44) instead of Erase (0x43)\n"
           "  --nack-write N       refuse the N-th Write Memory (from 1) after its data\n"
           "  --silent-after N     answer nothing after N received bytes\n"
           "  --bad-readback       Read Memory gives bytes that differ from the flash\n"
           "  --baud N             each byte takes 11 bits at N baud on the line, both ways\n"
           "  --dump FILE          write the whole flash to FILE at every Go and at the end\n";
}

}  // namespace kivrel::sim::cli
