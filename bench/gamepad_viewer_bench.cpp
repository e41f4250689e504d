// The gamepad viewer as a user runs it: the real base window and engine in this process, the
// gamepad emulated by `kivrel-sim gamepad`, which runs this program as its child, sends 50 input
// reports a second and logs every output report with its time. Measures the output report's
// period and the CPU the viewer adds while it shows the reports.
// Usage: gamepad_viewer_bench [seconds per phase (default 10)]
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "base/core/BaseControlIds.h"
#include "base/core/BaseLinkEngine.h"
#include "base/gui/CKivrelBaseMainPCDlg.h"
#include "bench/BenchFolder.h"
#include "bench/BenchHelp.h"
#include "platform/os/ThreadPriority.h"
#include "platform/usb/LibUsbBackend.h"
#include "platform/window/WindowMessages.h"

namespace {

constexpr double kPeriodMs = 20;
constexpr double kTargetP99DeviationMs = 1;
constexpr double kTargetAddedCpuPercent = 1;
constexpr char kLogVariable[] = "KIVREL_GAMEPAD_BENCH_LOG";

const char* Verdict(bool met) { return met ? "met" : "MISSED"; }

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// CPU use of this process in percent of one core while the event loop runs for seconds.
double CpuPercentOver(int seconds) {
    const double before = CpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    QEventLoop loop;
    QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
    loop.exec();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return (CpuSeconds() - before) / wall * 100;
}

// CPU seconds of each thread of this process by its name, from /proc/self/task/*/stat.
std::vector<std::pair<std::string, double>> ThreadCpuSeconds() {
    std::vector<std::pair<std::string, double>> threads;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream in(task.path() / "stat");
        std::string line;
        std::getline(in, line);
        const size_t open = line.find('(');
        const size_t close = line.rfind(')');
        if (open == std::string::npos || close == std::string::npos) continue;
        std::string name = line.substr(open + 1, close - open - 1);
        if (task.path().filename() == std::to_string(getpid())) name = "window thread";
        // utime and stime are the 12th and 13th fields after the name.
        std::istringstream fields(line.substr(close + 2));
        std::string field;
        double ticks = 0;
        for (int i = 1; i <= 13 && fields >> field; ++i) {
            if (i >= 12) ticks += std::atof(field.c_str());
        }
        threads.emplace_back(name, ticks / double(sysconf(_SC_CLK_TCK)));
    }
    return threads;
}

double CpuOf(const std::vector<std::pair<std::string, double>>& threads, const std::string& name) {
    double sum = 0;
    for (const auto& [threadName, seconds] : threads) {
        if (threadName == name) sum += seconds;
    }
    return sum;
}

// The system's libusb, noting when each output transfer starts: the output thread's own period,
// before the emulation's path to the device adds its delays.
class TimingUsbBackend : public kivrel::platform::usb::UsbBackend {
public:
    kivrel::platform::usb::UsbContext* Init() override { return m_usb->Init(); }
    void Exit(kivrel::platform::usb::UsbContext* context) override { m_usb->Exit(context); }
    kivrel::platform::usb::UsbDeviceHandle* OpenDeviceWithVidPid(kivrel::platform::usb::UsbContext* context,
                                                                 uint16_t vid, uint16_t pid) override {
        return m_usb->OpenDeviceWithVidPid(context, vid, pid);
    }
    kivrel::platform::usb::UsbResult SetAutoDetachKernelDriver(kivrel::platform::usb::UsbDeviceHandle* handle,
                                                               bool enable) override {
        return m_usb->SetAutoDetachKernelDriver(handle, enable);
    }
    kivrel::platform::usb::UsbResult ClaimInterface(kivrel::platform::usb::UsbDeviceHandle* handle,
                                                    uint8_t number) override {
        return m_usb->ClaimInterface(handle, number);
    }
    kivrel::platform::usb::UsbResult ReleaseInterface(kivrel::platform::usb::UsbDeviceHandle* handle,
                                                      uint8_t number) override {
        return m_usb->ReleaseInterface(handle, number);
    }
    void Close(kivrel::platform::usb::UsbDeviceHandle* handle) override { m_usb->Close(handle); }
    kivrel::platform::usb::UsbResult InterruptTransfer(kivrel::platform::usb::UsbDeviceHandle* handle,
                                                       uint8_t endpoint, uint8_t* data, int length,
                                                       int& transferred,
                                                       std::chrono::milliseconds timeout) override {
        if ((endpoint & 0x80) != 0)
            return m_usb->InterruptTransfer(handle, endpoint, data, length, transferred, timeout);
        const auto start = std::chrono::steady_clock::now();
        const kivrel::platform::usb::UsbResult result =
            m_usb->InterruptTransfer(handle, endpoint, data, length, transferred, timeout);
        std::lock_guard lock(m_mutex);
        m_outStarts.push_back(start);
        m_outDurationsMs.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        return result;
    }
    std::optional<std::vector<kivrel::platform::usb::UsbDeviceIds>> ListDevices(
        kivrel::platform::usb::UsbContext* context) override {
        return m_usb->ListDevices(context);
    }
    bool StartDeviceNotices(DeviceEventCallback onEvent) override {
        return m_usb->StartDeviceNotices(std::move(onEvent));
    }
    void StopDeviceNotices() override { m_usb->StopDeviceNotices(); }

    /// Seconds since the epoch of the steady clock at which each output transfer started.
    std::vector<double> OutputStarts() {
        std::lock_guard lock(m_mutex);
        std::vector<double> times;
        for (const auto& start : m_outStarts) {
            times.push_back(std::chrono::duration<double>(start.time_since_epoch()).count());
        }
        return times;
    }

    /// How long each output transfer took, in ms, sorted.
    std::vector<double> OutputDurationsMs() {
        std::lock_guard lock(m_mutex);
        std::vector<double> sorted = m_outDurationsMs;
        std::sort(sorted.begin(), sorted.end());
        return sorted;
    }

private:
    std::unique_ptr<kivrel::platform::usb::UsbBackend> m_usb = kivrel::platform::usb::MakeLibUsbBackend();
    std::vector<double> m_outDurationsMs;
    std::mutex m_mutex;
    std::vector<std::chrono::steady_clock::time_point> m_outStarts;
};

// The window's events on their way to the engine, counting the gamepad reports handed over.
class CountingEvents : public kivrel::base::core::IBaseWindowEvents {
public:
    explicit CountingEvents(kivrel::base::core::BaseLinkEngine& engine) : m_engine(engine) {}
    void OnButtonClicked(int id) override { m_engine.OnButtonClicked(id); }
    void OnParamControlChanged(int id) override { m_engine.OnParamControlChanged(id); }
    void OnEnterKey() override { m_engine.OnEnterKey(); }
    std::string ErrorTooltipText() const override { return m_engine.ErrorTooltipText(); }
    void OnWindowMessage(uint32_t message, std::vector<uint8_t> block) override {
        if (message == kivrel::platform::window::WM_GAMEPAD_DATA) ++reports;
        m_engine.OnWindowMessage(message, std::move(block));
    }
    void OnWindowClosing(kivrel::configurator::core::WindowCloseKind kind) override {
        m_engine.OnWindowClosing(kind);
    }

    int reports = 0;

private:
    kivrel::base::core::BaseLinkEngine& m_engine;
};

// The times in seconds of the output reports in the launcher's log, one JSON line each.
std::vector<double> OutputReportTimes(const std::filesystem::path& log) {
    std::vector<double> times;
    std::ifstream in(log);
    std::string line;
    while (std::getline(in, line)) {
        const size_t at = line.find("\"t\":");
        if (at != std::string::npos) times.push_back(std::atof(line.c_str() + at + 4));
    }
    return times;
}

// Runs this program again as the child of the gamepad launcher, which logs into a fresh folder,
// and gives back the folder once both have ended.
int RunUnderLauncher(int argc, char** argv) {
    const kivrel::bench::BenchFolder folder("kivrel-gamepad-bench");
    if (folder.Path().empty()) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string log = (folder / "output.jsonl").string();
    setenv(kLogVariable, log.c_str(), 1);
    // A private runtime folder and a port map that maps no serial device of the machine.
    setenv("XDG_RUNTIME_DIR", folder.Path().c_str(), 1);
    const std::string portMap = (folder / "ports.ini").string();
    std::ofstream(portMap) << "[Ports]\nAutomatic=0\n";
    setenv("KIVREL_PORT_MAP", portMap.c_str(), 1);
    // The gamepad emulation's testbed goes into the folder too, and with it.
    std::filesystem::create_directory(folder / "tmp");
    setenv("TMPDIR", (folder / "tmp").c_str(), 1);

    std::vector<char*> args{const_cast<char*>(KIVREL_SIM_PROGRAM), const_cast<char*>("gamepad"),
                            const_cast<char*>("--log"), const_cast<char*>(log.c_str()),
                            const_cast<char*>("--")};
    const std::string self = std::filesystem::canonical("/proc/self/exe").string();
    args.push_back(const_cast<char*>(self.c_str()));
    for (int i = 1; i < argc; ++i) args.push_back(argv[i]);
    args.push_back(nullptr);
    const pid_t launcher = fork();
    if (launcher == 0) {
        kivrel::bench::BenchFolder::UnblockStopSignals();
        execv(KIVREL_SIM_PROGRAM, args.data());
        std::perror(KIVREL_SIM_PROGRAM);
        _exit(127);
    }
    if (launcher < 0) {
        std::perror("fork");
        return 1;
    }
    int status = 0;
    while (waitpid(launcher, &status, 0) < 0) {
        if (errno != EINTR) return 1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Prints the periods between the times (seconds) and checks their p99 deviation from 20 ms.
void PrintPeriods(const char* what, const std::vector<double>& times) {
    if (times.size() < 3) {
        std::printf("%s: only %zu reports\n", what, times.size());
        return;
    }
    std::vector<double> gapsMs;
    std::vector<double> deviationsMs;
    for (size_t i = 1; i < times.size(); ++i) {
        gapsMs.push_back((times[i] - times[i - 1]) * 1000);
        deviationsMs.push_back(std::fabs(gapsMs.back() - kPeriodMs));
    }
    std::sort(gapsMs.begin(), gapsMs.end());
    std::sort(deviationsMs.begin(), deviationsMs.end());
    const auto at = [](const std::vector<double>& sorted, double fraction) {
        return sorted[std::min(sorted.size() - 1, static_cast<size_t>(fraction * double(sorted.size())))];
    };
    const double p99 = at(deviationsMs, 0.99);
    std::printf("%s, %zu periods\n", what, gapsMs.size());
    std::printf("  period median %6.2f ms, min %6.2f ms, max %6.2f ms\n", at(gapsMs, 0.5), gapsMs.front(),
                gapsMs.back());
    std::printf("  deviation from 20 ms: median %5.2f ms, p99 %5.2f ms   target p99 < %.0f ms: %s\n",
                at(deviationsMs, 0.5), p99, kTargetP99DeviationMs, Verdict(p99 < kTargetP99DeviationMs));
}

}  // namespace

int main(int argc, char** argv) {
    if (kivrel::bench::AnsweredHelp(
            argc, argv,
            "Usage: gamepad_viewer_bench [seconds per phase]   (default 10)\n"
            "The base window's gamepad viewer against the emulated gamepad (50 input\n"
            "reports a second): the output report's period (target: p99 deviation <= 1 ms)\n"
            "and the CPU the viewer adds while it shows the reports (target: <= 1 %).\n"))
        return 0;
    const char* log = std::getenv(kLogVariable);
    if (log == nullptr) return RunUnderLauncher(argc, argv);
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    if (std::getenv("DISPLAY") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 0);

    // What the output thread gets: it asks for the same as this probe.
    kivrel::platform::os::ThreadPriority priority = kivrel::platform::os::ThreadPriority::Normal;
    std::thread([&] { priority = kivrel::platform::os::RaiseCurrentThreadPriority(); }).join();

    kivrel::platform::os::RaiseProcessPriority();
    QApplication app(argc, argv);
    const std::filesystem::path folder = std::filesystem::path(log).parent_path();
    TimingUsbBackend usb;
    // Wired as the program wires it, with the timing back end and the counting events between.
    kivrel::base::gui::CKivrelBaseMainPCDlg window(nullptr);
    kivrel::base::core::BaseLinkEngine engine(window, window, window.MessagePoster(), folder / "Setting.ini",
                                              usb);
    CountingEvents events(engine);
    window.SetEvents(&events);
    engine.Start();
    window.show();

    CpuPercentOver(1);  // settle
    const double idleCpu = CpuPercentOver(seconds);
    events.OnButtonClicked(kivrel::base::core::base_id::kGamepadView);
    if (engine.Gamepad().State() != kivrel::base::core::GamepadViewerState::ViewerOn) {
        std::fprintf(stderr, "the viewer did not open the emulated gamepad\n");
        return 1;
    }
    const int reportsBefore = events.reports;
    const auto threadsBefore = ThreadCpuSeconds();
    const double viewingCpu = CpuPercentOver(seconds);
    const auto threadsAfter = ThreadCpuSeconds();
    const int reportsShown = events.reports - reportsBefore;
    events.OnButtonClicked(kivrel::base::core::base_id::kGamepadView);
    window.close();
    window.SetEvents(nullptr);

    std::printf("output thread: %s\n", kivrel::platform::os::ThreadPriorityName(priority));
    PrintPeriods("output transfers started by the output thread", usb.OutputStarts());
    const std::vector<double> durations = usb.OutputDurationsMs();
    if (!durations.empty()) {
        // A transfer that outlasts the period delays the next tick, which then merges with the one after.
        std::printf("  output transfer took: median %.2f ms, p99 %.2f ms, max %.2f ms\n",
                    durations[durations.size() / 2], durations[durations.size() * 99 / 100],
                    durations.back());
    }
    PrintPeriods("output reports received by the emulated gamepad", OutputReportTimes(log));
    const double added = viewingCpu - idleCpu;
    const auto threadPercent = [&](const std::string& name) {
        return (CpuOf(threadsAfter, name) - CpuOf(threadsBefore, name)) / seconds * 100;
    };
    std::printf("\nCPU over %d s each, the program's whole process\n", seconds);
    std::printf("  viewer off                      %6.2f %% of one core\n", idleCpu);
    std::printf("  viewer on, %4d reports shown   %6.2f %% of one core (%.1f reports a second)\n",
                reportsShown, viewingCpu, reportsShown / double(seconds));
    std::printf("    of it the window thread %.2f %%, the reader thread %.2f %%\n",
                threadPercent("window thread"), threadPercent("gamepad-reader"));
    std::printf("  added by the viewer             %6.2f %%           target < %.0f %%: %s\n", added,
                kTargetAddedCpuPercent, Verdict(added < kTargetAddedCpuPercent));
    return 0;
}
