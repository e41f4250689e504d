/*
 * Runs the stm32flash program as a child process against a serial port, returning its exit code
 * and everything it printed. RunStm32flash makes a single run, and RunStm32flashToSuccess repeats
 * it until a run succeeds or the run limit is reached. RandomImage makes repeatable image bytes
 * for the runs to write.
 */
#include "tests/sim/cli/Stm32flashRun.h"

#include <unistd.h>

#include <random>

#include "tests/support/ChildProcess.h"

namespace kivrel::sim::cli {

using namespace kivrel::tests::support;

namespace {

constexpr const char* kStm32flash = "/usr/bin/stm32flash";
constexpr int kRunsToSuccess = 3;

}  // namespace

bool Stm32flashInstalled() { return access(kStm32flash, X_OK) == 0; }

std::optional<int> RunStm32flash(const std::vector<std::string>& args, const std::string& port,
                                 std::string& output) {
    // The fixed line settings come first, then the caller's args, and the port goes last.
    std::vector<std::string> argv = {kStm32flash, "-m", "8n1", "-b", "115200"};
    argv.insert(argv.end(), args.begin(), args.end());
    argv.push_back(port);
    ChildProcess flash;
    if (!flash.Start(argv)) return std::nullopt;
    // The wait is 120'000, the two-minute limit. Output is read before the code is checked, so a
    // run that hung still leaves what it printed.
    const int code = flash.Wait(120'000);
    output = flash.Output();
    if (code < 0) return std::nullopt;
    return code;
}

std::optional<int> RunStm32flashToSuccess(const std::vector<std::string>& args, const std::string& port,
                                          std::string& output) {
    output.clear();
    std::optional<int> code;
    for (int run = 1; run <= kRunsToSuccess; ++run) {
        std::string printed;
        code = RunStm32flash(args, port, printed);
        // Each run's text is kept under a "-- run N:" heading, so a failure shows every attempt
        // and not just the last.
        output += "-- run " + std::to_string(run) + ":\n" + printed;
        // Done; or it hung, and another run would hang too.
        if (!code || *code == 0) break;
    }
    return code;
}

std::string RandomImage(size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string image(size, '\0');
    // Only the low byte of each 32-bit draw is used. The same seed and size always give the same
    // image.
    for (char& c : image) c = static_cast<char>(random() & 0xFF);
    return image;
}

}  // namespace kivrel::sim::cli
