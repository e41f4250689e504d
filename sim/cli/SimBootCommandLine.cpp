/*
 * Turns the arguments of kivrel-sim boot into the bootloader's options, the COM number, the baud
 * model and the dump path. Each option that is given is read within its range; one that is not
 * given leaves the field's default. Value errors are refused first; the flash and page sizes are
 * then checked together.
 */
#include "sim/cli/SimBootCommandLine.h"

#include "commandline/CommandLineAnswer.h"
#include "commandline/CommandLineParser.h"
#include "commandline/ProjectVersion.h"
#include "commandline/ValueReader.h"
#include "sim/serve/SimPortRegistration.h"

namespace kivrel::sim::cli {

namespace {

// The largest flash, 2048 KB; it also bounds --page at 2048 * 1024 bytes.
constexpr long long kMaxFlashKb = 2048;

commandline::CommandSpec SimBootSpec() {
    return {
        .program = "kivrel-sim boot",
        .version = commandline::ProjectVersion(),
        .usages = {"[OPTION]..."},
        .description =
            "A bare STM32 serial bootloader (the protocol of ST's AN3155) on a pseudo-terminal,\n"
            "registered like a device. It answers the sync byte 0x7F and Get, Get Version, Get ID,\n"
            "Read Memory, Go, Write Memory and Erase or Extended Erase. Flash at 0x08000000\n"
            "(erased 0xFF; a write clears bits only, so an unerased page gets garbage), 20 KB RAM\n"
            "at 0x20000000. After Go it waits for the sync byte again. Ctrl+C ends it.",
        .options =
            {
                {"com", '\0', "N", "register as COM N (1-255); default the lowest free number from 20"},
                {"chip", '\0', "ID", "product id for Get ID (default 0x410)"},
                {"flash-kb", '\0', "N", "flash size in KB (default 128)"},
                {"page", '\0', "N", "erase page size: bytes, or KB below 128 (default 1024)"},
                {"extended", '\0', "", "offer Extended Erase (0x44) instead of Erase (0x43)"},
                {"nack-write", '\0', "N", "refuse the N-th Write Memory (from 1) after its data"},
                {"silent-after", '\0', "N", "answer nothing after N received bytes"},
                {"bad-readback", '\0', "", "Read Memory gives bytes that differ from the flash"},
                {"baud", '\0', "N", "each byte takes 11 bits at N baud on the line, both ways"},
                {"dump", '\0', "FILE", "write the whole flash to FILE at every Go and at the end"},
            },
        .maxOperands = 0,
    };
}

// Page sizes of 128 bytes and more are given in bytes, smaller numbers in KB (2 is 2048).
uint32_t PageBytes(long long value) { return static_cast<uint32_t>(value < 128 ? value * 1024 : value); }

// The first reason why the flash cannot be split into the pages given, empty when it can.
std::string GeometryError(const sim::devices::SimBootOptions& boot) {
    // Flash of 131072 bytes with 1024-byte pages passes (128 pages), while 1000-byte pages fail.
    // Any page size read from the command line is at least 128 bytes, so the modulus has no zero
    // divisor from there.
    if (boot.pageBytes > boot.flashBytes || boot.flashBytes % boot.pageBytes != 0)
        return "the page size must divide the flash size";
    const uint32_t pages = boot.flashBytes / boot.pageBytes;
    // Erase names a page in one byte, Extended Erase in two (0xFFF0 up are special codes).
    if (!boot.extendedErase && pages > 256)
        return std::to_string(pages) + " pages need --extended: Erase names at most 256";
    if (pages > 0xFFF0) return "at most 65520 pages";
    return {};
}

}  // namespace

std::variant<SimBootCommandLine, int> ReadSimBootCommandLine(const std::vector<std::string>& args,
                                                             std::ostream& out, std::ostream& err) {
    const commandline::CommandSpec spec = SimBootSpec();
    const commandline::ParsedCommandLine parsed = commandline::ParseCommandLine(spec, args);
    if (const std::optional<int> exit = commandline::Answer(spec, parsed, out, err)) return *exit;

    SimBootCommandLine line;
    sim::devices::SimBootOptions& boot = line.boot;
    commandline::ValueReader values(parsed);
    // The upper bound is the port registration's last COM number.
    if (const auto com = values.Integer("com", 1, sim::serve::SimPortRegistration::kLastCom))
        line.comNumber = static_cast<int>(*com);
    if (const auto chip = values.Integer("chip", 0, 0xFFFF)) boot.chipId = static_cast<uint16_t>(*chip);
    // The result is at most 2048 * 1024, so the product fits uint32_t.
    if (const auto kb = values.Integer("flash-kb", 1, kMaxFlashKb))
        boot.flashBytes = static_cast<uint32_t>(*kb * 1024);
    // The number is read raw and then converted: 2 becomes 2048 bytes, and 512 stays 512 bytes.
    if (const auto page = values.Integer("page", 1, kMaxFlashKb * 1024)) boot.pageBytes = PageBytes(*page);
    boot.extendedErase = parsed.Has("extended");
    if (const auto nth = values.Integer("nack-write", 1, 0xFFFFFFFFLL))
        boot.nackWrite = static_cast<uint32_t>(*nth);
    if (const auto bytes = values.Integer("silent-after", 0, 1LL << 62))
        boot.silentAfter = static_cast<uint64_t>(*bytes);
    boot.badReadback = parsed.Has("bad-readback");
    // Range is 50 to 4,000,000 baud; without the option the field stays 0, which the header reads
    // as no wire-time model.
    if (const auto baud = values.Integer("baud", 50, 4'000'000)) line.baud = static_cast<unsigned>(*baud);
    if (const auto dump = values.Text("dump")) line.dump = *dump;
    if (!values.Error().empty()) return commandline::UsageError(spec.program, values.Error(), err);
    // Runs only once every value has been read, because the geometry combines flash size, page
    // size and erase kind.
    if (const std::string error = GeometryError(boot); !error.empty())
        return commandline::UsageError(spec.program, error, err);
    return line;
}

}  // namespace kivrel::sim::cli
