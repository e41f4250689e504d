// Flashing a 128 KB image with verify at 115200 baud against the simulated bootloader
// (kivrel-sim boot --baud 115200, a process of its own), timed against the wire floor: every byte
// both ways at 11 bits (start, 8 data, parity, stop). In the same run, stm32flash flashes the same
// image on the same simulated line when it is installed.
// Usage: upgrade_bench [image KB]   (default 128)
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/BenchFolder.h"
#include "bench/BenchHelp.h"
#include "platform/os/Event.h"
#include "tests/support/ChildProcess.h"
#include "upgrade/FirmwareFile.h"
#include "upgrade/UpgradeSession.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// Port number given both to the simulator (--com) and to the upgrade session, so the session opens
// the line the simulator serves.
constexpr int kCom = 41;
constexpr double kBaud = 115200;
constexpr double kBitsPerByte = 11;
// The measured time may exceed the wire floor by at most 10 %: with a 13.37 s floor, the target is
// met up to 14.70 s.
constexpr double kTargetOverFloor = 1.10;

// Converts a steady_clock span to fractional seconds, so 1500 ms gives 1.5.
double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// A typical image: code and data, a few erased gaps, 0xFF padding at the end; the version block.
std::vector<uint8_t> MakeImage(size_t size) {
    // Starts as all 0xFF, so the last quarter stays padding. mt19937 with the fixed seed 7 gives
    // the same bytes every run, and each 32-bit draw is cut to its low byte.
    std::vector<uint8_t> image(size, 0xFF);
    std::mt19937 random(7);
    const size_t used = size * 3 / 4;
    for (size_t i = 0; i < used; ++i) image[i] = static_cast<uint8_t>(random());
    // Blanks 1 KB every 24 KB from 16 KB on, while a whole gap still fits below used. For 128 KB,
    // used is 98304 and the gaps start at 16384, 40960, 65536 and 90112.
    for (size_t gap = 16 * 1024; gap + 1024 < used; gap += 24 * 1024) {
        std::fill(image.begin() + gap, image.begin() + gap + 1024, 0xFF);
    }
    const char mark[] = "KVLFWVER\x01\x02";
    // Copies the 10 bytes of the mark, without its terminating zero, over the random data at
    // offset 0x200.
    std::copy(mark, mark + 10, image.begin() + 0x200);
    return image;
}

std::vector<uint8_t> ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    // Reads the whole file as bytes. A missing file gives an empty vector, which the size check in
    // main then rejects.
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

bool StartSimulator(kivrel::tests::support::ChildProcess& sim, const fs::path& dump, std::string& device) {
    // The first line the simulator prints names the device it serves. An empty result counts as a
    // failed start.
    if (!sim.Start({KIVREL_SIM_PROGRAM, "boot", "--com", std::to_string(kCom), "--baud", "115200", "--dump",
                    dump.string()})) {
        return false;
    }
    device = sim.ReadLine(5000);
    return !device.empty();
}

bool ProgramInstalled(const char* name) {
    // Asks the shell whether name resolves to a command, with all output discarded. Exit status 0
    // means it was found.
    return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (kivrel::bench::AnsweredHelp(
            argc, argv,
            "Usage: upgrade_bench [image KB]   (default 128)\n"
            "Flashes an image with verify at 115200 baud to the simulated bootloader and\n"
            "times it against the wire floor (every byte both ways at 11 bits); stm32flash\n"
            "flashes the same image beside it when installed.\n"))
        return 0;
    const size_t kilobytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 128;
    // Only the simulated device exists: no serial device of the machine is opened.
    const kivrel::bench::BenchFolder run("upgrade_bench");
    if (run.Path().empty()) return 1;
    const fs::path& folder = run.Path();
    // Written and exported before any child starts, so the simulator started below inherits the
    // variable.
    std::ofstream(folder / "ports.ini") << "[Ports]\nAutomatic=0\n";
    setenv("KIVREL_PORT_MAP", (folder / "ports.ini").c_str(), 1);
    // Programs started from here get a private runtime folder.
    setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);

    kivrel::upgrade::FirmwareFile file;
    file.target = kivrel::upgrade::FirmwareTarget::Master;
    file.chipIds = {0x410};
    file.loadAddress = 0x08000000;
    file.versionMajor = 1;
    file.versionMinor = 2;
    file.image = MakeImage(kilobytes * 1024);
    std::string error;
    // The encoded container goes to the upgrade session. The raw image goes to stm32flash, which
    // gets the load address through -S instead.
    const std::vector<uint8_t> bytes = kivrel::upgrade::EncodeFirmwareFile(file, error);
    std::ofstream(folder / "image.bgsf", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    std::ofstream(folder / "image.bin", std::ios::binary)
        .write(reinterpret_cast<const char*>(file.image.data()),
               static_cast<std::streamsize>(file.image.size()));

    int status = 0;
    {
        // Held by pointer so the simulator can be ended before its dump is read, while the rest of
        // this block still runs.
        auto sim = std::make_unique<kivrel::tests::support::ChildProcess>();
        std::string device;
        if (!StartSimulator(*sim, folder / "ours.dump", device)) {
            std::fprintf(stderr, "kivrel-sim boot did not start\n");
            return 1;
        }
        kivrel::platform::os::Event stop;
        stop.Create();
        // The first callback ignores its two integers. The second prints each line the session
        // reports to stderr.
        kivrel::upgrade::UpgradeSession session(
            {kCom, kivrel::upgrade::FirmwareTarget::Master, (folder / "image.bgsf").string(), ""}, stop,
            {[](int32_t, int32_t) {},
             [](const std::string& line) { std::fprintf(stderr, "upgrade: %s\n", line.c_str()); },
             {}});
        // Only Run is timed; simulator start-up and file encoding stay outside the measurement.
        const Clock::time_point begin = Clock::now();
        const std::optional<int32_t> code = session.Run();
        const double seconds = Seconds(Clock::now() - begin);
        const kivrel::upgrade::UpgradeSession::Stats& stats = session.GetStats();
        // If the session sent 135000 bytes and received 5000, the floor is 140000 × 11 / 115200 ≈
        // 13.37 s.
        const double floor = double(stats.bytesSent + stats.bytesReceived) * kBitsPerByte / kBaud;
        sim.reset();  // it writes its dump at exit
        // The size check comes first, so std::equal never reads past a short dump. A longer dump
        // is allowed, and only its first image.size() bytes are compared.
        const bool landed =
            ReadAll(folder / "ours.dump").size() >= file.image.size() &&
            std::equal(file.image.begin(), file.image.end(), ReadAll(folder / "ours.dump").begin());
        std::printf("image %zu KB at 115200 baud on %s: %d blocks written, %d blank skipped, %d verified\n",
                    kilobytes, device.c_str(), stats.blocksWritten, stats.blocksSkipped,
                    stats.blocksVerified);
        std::printf("kivrel upgrade:  %6.2f s, status %d, flash %s\n", seconds, code.value_or(-1),
                    landed ? "matches the image" : "DIFFERS");
        std::printf("  wire floor:    %6.2f s (%llu bytes sent, %llu received, 11 bits each)\n", floor,
                    static_cast<unsigned long long>(stats.bytesSent),
                    static_cast<unsigned long long>(stats.bytesReceived));
        // Percent over the floor: 14.0 s against 13.37 s gives about 4.7 %, within the 10 %
        // target.
        std::printf("  over floor:    %6.1f %%   target <= %.0f %%: %s\n", (seconds / floor - 1) * 100,
                    (kTargetOverFloor - 1) * 100, seconds <= floor * kTargetOverFloor ? "met" : "MISSED");
        // The exit status fails only when Run did not return 27 or the flash differs. The floor
        // target and the stm32flash comparison only print.
        if (code != 27 || !landed) status = 1;

        // Without stm32flash the comparison is skipped, and our result alone sets the exit status.
        if (!ProgramInstalled("stm32flash")) {
            std::printf("stm32flash:      not installed, not measured\n");
            return status;
        }
        kivrel::tests::support::ChildProcess sim2;
        // A second simulator dumps to its own file, leaving ours.dump untouched. device is
        // overwritten with the line this simulator serves.
        if (!StartSimulator(sim2, folder / "theirs.dump", device)) return 1;
        kivrel::tests::support::ChildProcess flasher;
        const Clock::time_point begin2 = Clock::now();
        // stm32flash writes and verifies (-v) the raw image at the same load address on the new
        // device. stm32flash.log is passed to Start and printed below on failure.
        flasher.Start({"stm32flash", "-m", "8n1", "-b", "115200", "-v", "-w", (folder / "image.bin").string(),
                       "-S", "0x08000000", device},
                      folder / "stm32flash.log");
        const int exitStatus = flasher.Wait();
        // Unlike our figure, this time includes starting the stm32flash process.
        const double theirs = Seconds(Clock::now() - begin2);
        std::printf("stm32flash -v:   %6.2f s, exit %d   ours at least as fast: %s\n", theirs, exitStatus,
                    seconds <= theirs ? "met" : "MISSED");
        // A failing stm32flash only has its log printed; it does not change the exit status.
        if (exitStatus != 0) {
            std::ifstream log(folder / "stm32flash.log");
            std::printf("stm32flash said:\n%s\n",
                        std::string(std::istreambuf_iterator<char>(log), {}).c_str());
        }
    }
    return status;
}
