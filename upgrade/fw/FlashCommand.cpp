/*
 * Implements the flash subcommand. It validates --target, --com and the file operand, starts the
 * upgrade library with a queued message poster, then waits on that queue. Log lines go to stderr,
 * and step reports redraw a one-line progress bar on stdout when io is a terminal. The first
 * status record other than code 11 ends the command with its exit status, and the Ctrl+C flag is
 * polled between waits.
 */
#include <chrono>
#include <cstring>
#include <optional>

#include "commandline/CommandLineAnswer.h"
#include "commandline/ProjectVersion.h"
#include "commandline/ValueReader.h"
#include "platform/window/QueuedMessagePoster.h"
#include "platform/window/WindowMessages.h"
#include "upgrade/CSkarnelIAPLibExp.h"
#include "upgrade/IapStatusRecord.h"
#include "upgrade/fw/FlashProgressLine.h"
#include "upgrade/fw/FwCommandLine.h"

namespace kivrel::upgrade::fw {

namespace {

commandline::CommandSpec FlashSpec() {
    return {
        .program = "kivrel-fw flash",
        .version = commandline::ProjectVersion(),
        .usages = {"--target=T --com=N FILE"},
        .description =
            "Flashes the firmware file FILE into the MCU on COM N (the port map of the programs) through\n"
            "its serial bootloader: erase, write, read back and compare, start. A file whose name or header\n"
            "is for another MCU than --target is refused before the port is opened.",
        .options =
            {
                {"target", '\0', "T", "the MCU on that port: master, slave or rover"},
                {"com", '\0', "N", "the port's COM number, 1 to 255"},
            },
        .epilogue =
            "Exit status 0 on success, else the upgrade status code: 4 the port cannot be opened,\n"
            "31 wrong device or file, 32 a step failed (the step is named on stderr). Ctrl+C stops the\n"
            "upgrade (status 130).",
        .minOperands = 1,
        .maxOperands = 1,
    };
}

// How often the wait for a report looks at the Ctrl+C flag.
constexpr std::chrono::milliseconds kInterruptPoll{50};
// The library's reasons for a failure travel in the queue of its reports, so they arrive in the
// order they were written, before the end report.
constexpr uint32_t kLogLine = platform::window::WM_USER + 101;
// Where the upgrade is, as the bytes of an UpgradeStep, in the same queue.
constexpr uint32_t kStepReport = platform::window::WM_USER + 102;

// Carries the step's raw bytes through the queue; StepOf copies them back in the same process, so
// the layout matches.
std::vector<uint8_t> StepBytes(const upgrade::UpgradeStep& step) {
    std::vector<uint8_t> bytes(sizeof step);
    std::memcpy(bytes.data(), &step, sizeof step);
    return bytes;
}

upgrade::UpgradeStep StepOf(const std::vector<uint8_t>& bytes) {
    upgrade::UpgradeStep step;
    // A block of any other size leaves the default step: Sync with zero bytes.
    if (bytes.size() == sizeof step) std::memcpy(&step, bytes.data(), sizeof step);
    return step;
}

// Codes not named here, such as 32, read as a failed step.
const char* EndText(int32_t code) {
    switch (code) {
        case upgrade::iap::kStatusSucceeded:
            return "upgrade succeeded";
        case upgrade::iap::kStatusPortOpenFailed:
            return "the serial port cannot be opened";
        case upgrade::iap::kStatusWrongDevice:
            return "wrong device type";
        default:
            return "upgrade step failed";
    }
}

}  // namespace

int RunFlashCommand(const std::vector<std::string>& args, FwToolIo& io) {
    const commandline::CommandSpec spec = FlashSpec();
    const auto read = ReadFwCommandLine(spec, args, {"target", "com"}, io);
    // An int here is an exit status that is already decided, such as after a usage error.
    if (const int* exit = std::get_if<int>(&read)) return *exit;
    const commandline::ParsedCommandLine& line = std::get<commandline::ParsedCommandLine>(read);
    std::string error;
    const std::optional<upgrade::FirmwareTarget> target = ReadTargetOption(line, error);
    if (!target) return commandline::UsageError(spec.program, error, io.err);
    commandline::ValueReader values(line);
    // A value outside 1 to 255, such as --com=0, is a usage error.
    const std::optional<long long> com = values.Integer("com", 1, 255);
    if (!com) return commandline::UsageError(spec.program, values.Error(), io.err);

    platform::window::QueuedMessagePoster poster;
    // Declared after the poster, so it is destroyed first and its callbacks, which hold the poster
    // by reference, cannot outlive it.
    upgrade::CSkarnelIAPLibExp library;
    library.Init(&poster);
    library.SetLog([&poster](const std::string& text) {
        poster.PostMessage(kLogLine, std::vector<uint8_t>(text.begin(), text.end()));
    });
    // The progress line is for a person watching a terminal; a script gets the result alone.
    if (io.terminal) {
        library.SetStepReport([&poster](const upgrade::UpgradeStep& step) {
            poster.PostMessage(kStepReport, StepBytes(step));
        });
    }
    library.Start(static_cast<int32_t>(*com), *target, line.operands.front());
    size_t barLength = 0;  // of the progress line shown, 0 for none
    // Set by the first non-sync step, so the elapsed time on the bar leaves out the wait for the
    // bootloader.
    std::optional<std::chrono::steady_clock::time_point> eraseBegan;
    // A line of text after the bar would land on the bar's line: end that line first.
    const auto endBarLine = [&] {
        if (barLength > 0) io.out << "\n" << std::flush;
        barLength = 0;
    };
    for (;;) {
        // Checked before each wait, so Ctrl+C is noticed within about one poll interval; the
        // command then returns without waiting for an end report.
        if (io.interrupted != nullptr && io.interrupted->load()) {
            library.Stop();
            endBarLine();
            io.err << "kivrel-fw flash: stopped\n";
            return kFwExitInterrupted;
        }
        const auto posted = poster.WaitMessage(kInterruptPoll);
        // A timeout only loops back to the interrupt check.
        if (!posted) continue;
        if (posted->message == kLogLine) {
            endBarLine();
            io.err << "kivrel-fw flash: " << std::string(posted->block.begin(), posted->block.end()) << "\n";
            continue;
        }
        if (posted->message == kStepReport) {
            const upgrade::UpgradeStep step = StepOf(posted->block);
            const auto now = std::chrono::steady_clock::now();
            if (step.phase != upgrade::UpgradeStep::Phase::Sync && !eraseBegan) eraseBegan = now;
            const std::string bar = FlashProgressLine(
                step, std::chrono::duration_cast<std::chrono::milliseconds>(now - eraseBegan.value_or(now)));
            // Spaces cover the end of a longer line before it.
            io.out << "\r" << bar << std::string(barLength > bar.size() ? barLength - bar.size() : 0, ' ')
                   << std::flush;
            // Kept for padding: after a 40-character bar, a 37-character one is followed by 3
            // spaces.
            barLength = bar.size();
            continue;
        }
        if (posted->message != platform::window::WM_IAP_STATUS) continue;
        const std::optional<upgrade::iap::Status> status = upgrade::iap::ReadStatusRecord(posted->block);
        // Progress records (code 11) are skipped because the bar comes from step reports; a record
        // too short to read is skipped too.
        if (!status || status->code == upgrade::iap::kStatusUpgrading) continue;
        endBarLine();
        if (status->code == upgrade::iap::kStatusSucceeded) {
            io.out << EndText(status->code) << "\n";
            return 0;
        }
        io.err << "kivrel-fw flash: " << EndText(status->code) << " (status " << status->code << ")\n";
        // The status code becomes the exit status, for example 31 for a wrong device.
        return status->code;
    }
}

}  // namespace kivrel::upgrade::fw
