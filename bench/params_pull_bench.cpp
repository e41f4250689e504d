// `kivrel-params pull base` as a script runs it, one process after another, against the simulated
// remote controller (kivrel-sim base, a process of its own): the median wall time of the whole
// command from its start to its exit, beside the link's floor: the four parameter pages come down
// one per 20 ms tick, the first asked for as the port opens, so the last is asked for three ticks
// later (four whole ticks, 80 ms, by the reckoning that leaves the first tick to chance). Measured to
// standard output, and to a file (-o), which adds the file's flush to disk; for scale, `kivrel-params
// --version`: starting and ending the program and nothing else. Its own port map (Automatic=0) and runtime
// folder, removed at the end: no serial device of the machine is touched. Usage: params_pull_bench [runs]
// (default 31)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/BenchFolder.h"
#include "bench/BenchHelp.h"
#include "tests/support/ChildProcess.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kCom = 42;
constexpr double kTickMs = 20;
constexpr double kPageTicks = 4;
// Four whole ticks, and one more for opening the port, the last answer and the program's start and end.
constexpr double kTargetMs = (kPageTicks + 1) * kTickMs;
constexpr int kWaitMs = 20000;

struct Runner {
    fs::path folder;
    void Prepare(kivrel::tests::support::ChildProcess& child) const {
        child.SetEnvironment("KIVREL_PORT_MAP", (folder / "ports.ini").string());
        child.SetEnvironment("XDG_RUNTIME_DIR", (folder / "runtime").string());
        child.SetWorkingDirectory(folder);
    }
    // Wall time of one run in milliseconds, or a negative number when it failed.
    double Time(const std::vector<std::string>& args) const {
        kivrel::tests::support::ChildProcess tool;
        Prepare(tool);
        std::vector<std::string> argv = {KIVREL_PARAMS_PROGRAM};
        argv.insert(argv.end(), args.begin(), args.end());
        const Clock::time_point start = Clock::now();
        if (!tool.Start(argv, folder / "tool.log") || tool.Wait(kWaitMs) != 0) return -1;
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    }
};

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    if (kivrel::bench::AnsweredHelp(argc, argv, "Usage: params_pull_bench [runs]   (default 31)\n")) return 0;
    const int runs = std::max(1, argc > 1 ? std::atoi(argv[1]) : 31);
    const kivrel::bench::BenchFolder folder("params_pull_bench");
    if (folder.Path().empty()) return 1;
    const Runner runner{folder.Path()};
    std::ofstream(folder / "ports.ini") << "[Ports]\r\nAutomatic=0\r\n";
    fs::create_directory(folder / "runtime");
    fs::permissions(folder / "runtime", fs::perms::owner_all);

    kivrel::tests::support::ChildProcess sim;
    runner.Prepare(sim);
    if (!sim.Start({KIVREL_SIM_PROGRAM, "base", "--com", std::to_string(kCom)}) ||
        sim.ReadLine(kWaitMs).empty() || sim.ReadLine(kWaitMs).empty()) {
        std::fprintf(stderr, "kivrel-sim base did not start\n");
        return 1;
    }
    std::vector<double> pulls;
    std::vector<double> toFile;
    std::vector<double> starts;
    for (int i = 0; i < runs; ++i) {
        pulls.push_back(runner.Time({"pull", "base"}));
        toFile.push_back(runner.Time({"pull", "base", "-o", "pulled.kvlm"}));
        starts.push_back(runner.Time({"--version"}));
        if (pulls.back() < 0 || toFile.back() < 0 || starts.back() < 0) {
            std::fprintf(stderr, "run %d failed; see %s\n", i + 1, (folder / "tool.log").c_str());
            return 1;
        }
    }
    const double pull = Median(pulls);
    std::printf("kivrel-params pull base, %d runs against kivrel-sim base on COM%d\n", runs, kCom);
    std::printf("  median wall time:      %6.1f ms  (fastest %.1f, slowest %.1f)\n", pull,
                *std::min_element(pulls.begin(), pulls.end()), *std::max_element(pulls.begin(), pulls.end()));
    std::printf(
        "  link floor:            %6.1f ms  (the 4th page asked for 3 ticks after the 1st; 4 ticks: %.0f "
        "ms)\n",
        (kPageTicks - 1) * kTickMs, kPageTicks * kTickMs);
    std::printf("  with -o FILE:          %6.1f ms  (the file flushed to disk)\n", Median(toFile));
    std::printf("  program start and end: %6.1f ms  (median of kivrel-params --version)\n", Median(starts));
    std::printf(
        "  target <= %.0f ms (four ticks, and one for the port, the last answer, start and end): %s\n",
        kTargetMs, pull <= kTargetMs ? "met" : "MISSED");
    return pull <= kTargetMs ? 0 : 1;
}
