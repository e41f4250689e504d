/*
 * Runs the bare simulated bootloader: it reads the options, builds a SimBootloader and serves it
 * on a registered pseudo-terminal until SIGINT, SIGTERM or SIGHUP arrives. The flash image can be
 * dumped to a file at each Go, from the runner thread, and once more at the end, from the main
 * thread. A shared static mutex keeps those writes from overlapping.
 */
#include "sim/cli/SimBootCommand.h"

#include <signal.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <mutex>

#include "platform/ports/SerialPortDiscovery.h"
#include "sim/cli/SimBootCommandLine.h"
#include "sim/devices/SimBootloader.h"
#include "sim/serve/SimServedPort.h"

namespace kivrel::sim::cli {

namespace fs = std::filesystem;

namespace {

// Written beside the target and renamed over it, so a reader never sees half an image and a
// failed write leaves the previous dump.
bool WriteDump(const fs::path& file, const std::vector<uint8_t>& flash) {
    // The temporary file sits in the same directory as the target, so the rename stays within one
    // file system.
    const fs::path temporary = file.string() + ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(flash.data()), static_cast<std::streamsize>(flash.size()));
        if (!out.flush()) return false;
    }
    std::error_code ec;
    fs::rename(temporary, file, ec);
    if (ec) fs::remove(temporary, ec);
    return !ec;
}

void Dump(const fs::path& file, const std::vector<uint8_t>& flash) {
    // Go (runner thread) and the end (main thread) may meet.
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    if (!WriteDump(file, flash)) std::fprintf(stderr, "kivrel-sim: cannot write the dump %s\n", file.c_str());
}

}  // namespace

int RunSimBootCommand(const std::vector<std::string>& args) {
    const std::variant<SimBootCommandLine, int> read = ReadSimBootCommandLine(args, std::cout, std::cerr);
    if (const int* exit = std::get_if<int>(&read)) return *exit;
    const SimBootCommandLine& line = std::get<SimBootCommandLine>(read);

    // Taken synchronously below; blocked before the runner thread starts, which inherits the mask.
    sigset_t signals;
    sigemptyset(&signals);
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&signals, sig);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    sim::devices::SimBootloader bootloader(line.boot);
    // Captures line by reference; line lives in read, which outlives both the bootloader and the
    // port.
    bootloader.SetGoHandler([&line](uint32_t address, const std::vector<uint8_t>& flash) {
        std::fprintf(stderr, "kivrel-sim: Go 0x%08X\n", address);
        if (!line.dump.empty()) Dump(line.dump, flash);
    });
    sim::serve::SimServedPort port(bootloader, platform::ports::PortMapPath());
    sim::serve::SimServedPort::Setup setup;
    setup.comNumber = line.comNumber;
    setup.description = "Kivrel simulated bootloader";
    setup.lineRate = line.baud;
    std::string error;
    if (!port.Start(setup, error)) {
        std::fprintf(stderr, "kivrel-sim: cannot start: %s\n", error.c_str());
        return 1;
    }
    // The slave path goes alone to stdout and is flushed at once, so a caller reading the pipe
    // gets it while the port is serving; all messages go to stderr.
    std::printf("%s\n", port.SlavePath().c_str());
    std::fflush(stdout);
    std::fprintf(stderr,
                 "kivrel-sim: bootloader of chip 0x%03X (%u KB flash, %u-byte pages) on COM%d (%s) in %s; "
                 "Ctrl+C ends it.\n",
                 line.boot.chipId, line.boot.flashBytes / 1024, line.boot.pageBytes, port.ComNumber(),
                 port.SlavePath().c_str(), platform::ports::PortMapPath().c_str());

    int sig = -1;
    while (sig < 0) sig = sigwaitinfo(&signals, nullptr);
    port.Stop();
    // The final dump is written after Stop, from the main thread.
    if (!line.dump.empty()) Dump(line.dump, bootloader.Flash());
    std::fprintf(stderr, "kivrel-sim: stopped; COM%d removed from the port map.\n", port.ComNumber());
    // Ending on a signal counts as success.
    return 0;
}

}  // namespace kivrel::sim::cli
