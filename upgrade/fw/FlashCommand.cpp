#include <chrono>
#include <cstring>
#include <optional>

#include "platform/window/QueuedMessagePoster.h"
#include "platform/window/WindowMessages.h"
#include "upgrade/CSkarnelIAPLibExp.h"
#include "upgrade/IapStatusRecord.h"
#include "upgrade/fw/FlashProgressLine.h"
#include "upgrade/fw/FwArguments.h"
#include "upgrade/fw/FwCommands.h"

namespace kivrel::upgrade::fw {

namespace {

constexpr const char* kHelp =
    "usage: kivrel-fw flash --target master|slave|rover --com N FILE\n"
    "Flashes the firmware file FILE into the MCU on COM N (the port map of the programs) through\n"
    "its serial bootloader: erase, write, read back and compare, start. --target names the MCU on\n"
    "that port; a file whose name or header is for another MCU is refused before the port is\n"
    "opened. Exit status 0 on success, else the upgrade status code: 4 the port cannot be opened,\n"
    "31 wrong device or file, 32 a step failed (the step is named on stderr). Ctrl+C stops the\n"
    "upgrade (status 130).\n";

// How often the wait for a report looks at the Ctrl+C flag.
constexpr std::chrono::milliseconds kInterruptPoll{50};
// The library's reasons for a failure travel in the queue of its reports, so they arrive in the
// order they were written, before the end report.
constexpr uint32_t kLogLine = platform::window::WM_USER + 101;
// Where the upgrade is, as the bytes of an UpgradeStep, in the same queue.
constexpr uint32_t kStepReport = platform::window::WM_USER + 102;

std::vector<uint8_t> StepBytes(const upgrade::UpgradeStep& step) {
    std::vector<uint8_t> bytes(sizeof step);
    std::memcpy(bytes.data(), &step, sizeof step);
    return bytes;
}

upgrade::UpgradeStep StepOf(const std::vector<uint8_t>& bytes) {
    upgrade::UpgradeStep step;
    if (bytes.size() == sizeof step) std::memcpy(&step, bytes.data(), sizeof step);
    return step;
}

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
    const FwArguments arguments(args, {"--target", "--com"});
    if (arguments.WantsHelp()) {
        io.out << kHelp;
        return 0;
    }
    const auto usage = [&](const std::string& problem) {
        io.err << "kivrel-fw flash: " << problem << "; see kivrel-fw flash --help\n";
        return kFwExitUsage;
    };
    if (!arguments.Error().empty()) return usage(arguments.Error());
    const std::optional<upgrade::FirmwareTarget> target =
        upgrade::FirmwareTargetFromName(arguments.Value("--target"));
    if (!target) return usage("--target must be master, slave or rover");
    const std::optional<uint32_t> com = ParseUnsigned(arguments.Value("--com"), 255);
    if (!com || *com == 0) return usage("--com N is needed, N from 1 to 255");
    if (arguments.Words().size() != 1) return usage("one FILE is needed");

    platform::window::QueuedMessagePoster poster;
    upgrade::CSkarnelIAPLibExp library;
    library.Init(&poster);
    library.SetLog([&poster](const std::string& line) {
        poster.PostMessage(kLogLine, std::vector<uint8_t>(line.begin(), line.end()));
    });
    // The progress line is for a person watching a terminal; a script gets the result alone.
    if (io.terminal) {
        library.SetStepReport([&poster](const upgrade::UpgradeStep& step) {
            poster.PostMessage(kStepReport, StepBytes(step));
        });
    }
    library.Start(static_cast<int32_t>(*com), *target, arguments.Words()[0]);
    size_t barLength = 0;  // of the progress line shown, 0 for none
    std::optional<std::chrono::steady_clock::time_point> eraseBegan;
    // A line of text after the bar would land on the bar's line: end that line first.
    const auto endBarLine = [&] {
        if (barLength > 0) io.out << "\n" << std::flush;
        barLength = 0;
    };
    for (;;) {
        if (io.interrupted != nullptr && io.interrupted->load()) {
            library.Stop();
            endBarLine();
            io.err << "kivrel-fw flash: stopped\n";
            return kFwExitInterrupted;
        }
        const auto posted = poster.WaitMessage(kInterruptPoll);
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
            const std::string line = FlashProgressLine(
                step, std::chrono::duration_cast<std::chrono::milliseconds>(now - eraseBegan.value_or(now)));
            // Spaces cover the end of a longer line before it.
            io.out << "\r" << line << std::string(barLength > line.size() ? barLength - line.size() : 0, ' ')
                   << std::flush;
            barLength = line.size();
            continue;
        }
        if (posted->message != platform::window::WM_IAP_STATUS) continue;
        const std::optional<upgrade::iap::Status> status = upgrade::iap::ReadStatusRecord(posted->block);
        if (!status || status->code == upgrade::iap::kStatusUpgrading) continue;
        endBarLine();
        if (status->code == upgrade::iap::kStatusSucceeded) {
            io.out << EndText(status->code) << "\n";
            return 0;
        }
        io.err << "kivrel-fw flash: " << EndText(status->code) << " (status " << status->code << ")\n";
        return status->code;
    }
}

}  // namespace kivrel::upgrade::fw
