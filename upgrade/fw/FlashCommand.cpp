#include <chrono>

#include "platform/window/QueuedMessagePoster.h"
#include "platform/window/WindowMessages.h"
#include "upgrade/CSkarnelIAPLibExp.h"
#include "upgrade/IapStatusRecord.h"
#include "upgrade/fw/FwArguments.h"
#include "upgrade/fw/FwCommands.h"

namespace kivrel::upgrade::fw {

namespace {

constexpr const char* kHelp =
    "usage: kivrel-fw flash --com N FILE\n"
    "Flashes the firmware file FILE into the MCU on COM N (the port map of the programs) through\n"
    "its serial bootloader: erase, write, read back and compare, start. Exit status 0 on success,\n"
    "else the upgrade status code: 4 the port cannot be opened, 31 wrong device or file, 32 a step\n"
    "failed (the step is named on stderr). Ctrl+C stops the upgrade (status 130).\n";

constexpr int kBarWidth = 40;
// How often the wait for a report looks at the Ctrl+C flag.
constexpr std::chrono::milliseconds kInterruptPoll{50};

std::string BarLine(int percent) {
    const int filled = percent * kBarWidth / 100;
    std::string bar = "\r[" + std::string(filled, '#') + std::string(kBarWidth - filled, '.') + "] ";
    return bar + std::to_string(percent) + " %";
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
    const FwArguments arguments(args, {"--com"});
    if (arguments.WantsHelp()) {
        io.out << kHelp;
        return 0;
    }
    const auto usage = [&](const std::string& problem) {
        io.err << "kivrel-fw flash: " << problem << "; see kivrel-fw flash --help\n";
        return kFwExitUsage;
    };
    if (!arguments.Error().empty()) return usage(arguments.Error());
    const std::optional<uint32_t> com = ParseUnsigned(arguments.Value("--com"), 255);
    if (!com || *com == 0) return usage("--com N is needed, N from 1 to 255");
    if (arguments.Words().size() != 1) return usage("one FILE is needed");

    platform::window::QueuedMessagePoster poster;
    upgrade::CSkarnelIAPLibExp library;
    library.Init(&poster);
    library.Start(static_cast<int32_t>(*com), arguments.Words()[0]);
    bool barShown = false;
    for (;;) {
        if (io.interrupted != nullptr && io.interrupted->load()) {
            library.Stop();
            io.out << (barShown ? "\n" : "");
            io.err << "kivrel-fw flash: stopped\n";
            return kFwExitInterrupted;
        }
        const auto posted = poster.WaitMessage(kInterruptPoll);
        if (!posted || posted->message != platform::window::WM_IAP_STATUS) continue;
        const std::optional<upgrade::iap::Status> status = upgrade::iap::ReadStatusRecord(posted->block);
        if (!status) continue;
        if (status->code == upgrade::iap::kStatusUpgrading) {
            if (io.terminal) {
                io.out << BarLine(status->percent) << std::flush;
                barShown = true;
            }
            continue;
        }
        if (barShown) io.out << "\n";
        if (status->code == upgrade::iap::kStatusSucceeded) {
            io.out << EndText(status->code) << "\n";
            return 0;
        }
        io.err << "kivrel-fw flash: " << EndText(status->code) << " (status " << status->code << ")\n";
        return status->code;
    }
}

}  // namespace kivrel::upgrade::fw
