// What a configurator window costs the machine, beside two baselines measured in the same run on
// the same cores: a bare Qt Widgets window that updates 36 labels every 20 ms, and a minimal C-style
// poller that asks the simulated device for a frame every period, reads the reply and checks its
// CRC. Each runs as a process of its own (this program started again in another role), the devices
// are kivrel-sim processes on pseudo-terminals in a port map of the run's own, and the windows
// are real X windows (on a private Xvfb when DISPLAY is unset). Prints each figure, the ratios to
// the baselines and the pass mark of each target. Run with --help for the options.
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QRect>
#include <QTextEdit>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "base/core/BaseControlIds.h"
#include "base/core/BaseLinkEngine.h"
#include "base/core/BaseProtocol.h"
#include "base/gui/CKivrelBaseMainPCDlg.h"
#include "bench/BenchFolder.h"
#include "configurator/gui/ConfiguratorWindow.h"
#include "link/FrameCrc16.h"
#include "platform/qt/WindowImageTransfer.h"
#include "platform/usb/LibUsbBackend.h"
#include "rover/core/RoverControlIds.h"
#include "rover/core/RoverLinkEngine.h"
#include "rover/core/RoverProtocol.h"
#include "rover/gui/CKivrelRoverPCDlg.h"
#include "sim/serve/GamepadEmulator.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

namespace {

// The targets listed here are the checks Bench prints at the end. A wrong or incomplete option
// prints this text to stderr and exits 2.
constexpr char kUsage[] =
    "Usage: window_cost_bench [--rounds N] [--seconds S] [--starts N] [--soak S] [--cpus LIST]\n"
    "                         [--program PATH] [--compare PATH]\n"
    "\n"
    "Measures KivrelBaseMainPC's and KivrelRoverPC's windows against a bare Qt window updating 36\n"
    "labels every 20 ms and a minimal poller of the simulated device, all in this run, and prints\n"
    "the medians, the ratios and the targets:\n"
    "  base connected      CPU <= 1 % of a core (where the poller takes <= 0.5 %) and <= the bare\n"
    "                      window's; wakeups/s <= the poller's + 60\n"
    "  rover connected     CPU <= 1.5 x the poller's at 100 ms\n"
    "  base not connected  <= 2 wakeups/s\n"
    "  gamepad viewer      the window thread < 2 % of a core at 1000 reports/s from the emulator\n"
    "  start-up            window mapped after exec <= 1.3 x the bare window's, first paint <= 1.5 x\n"
    "  memory              RSS <= the bare window's + 5 MB after S seconds connected (--soak 600\n"
    "                      for the ten minutes of the target)\n"
    "\n"
    "  --rounds N    rounds of the CPU phases, medians taken (default 5)\n"
    "  --seconds S   measured seconds of each CPU phase (default 5)\n"
    "  --starts N    start-ups of each window measured (default 9)\n"
    "  --soak S      seconds the base window stays connected before its RSS is read (default 0)\n"
    "  --cpus LIST   run everything on these CPUs, e.g. 2,3 (default: as started)\n"
    "  --program P   the KivrelBaseMainPC whose start-up is timed (default: this build's)\n"
    "  --compare P   another KivrelBaseMainPC timed in turn with it, for an A/B in one run\n"
    "  -h, --help    this text\n"
    "\n"
    "Wakeups are voluntary context switches of all threads of a process. Leaves no file behind.\n";

// Defaults match kUsage. ReadOptions replaces a field only with a value that passes that option's
// check.
struct Options {
    int rounds = 5;
    int seconds = 5;
    int starts = 9;
    int soak = 0;
    std::string cpus;
    std::string program = KIVREL_BASE_PROGRAM;
    std::string compare;
};

// ---------------------------------------------------------------------------------------------
// Roles: this program started again as one of the measured processes.

// The bare Qt Widgets window of the baseline: 36 labels, all rewritten every 20 ms.
int RunBareWindow(int argc, char** argv) {
    // main passes argc 1, so Qt sees only the program name and never the role arguments.
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle("bare Qt window");
    auto* grid = new QGridLayout(&window);
    std::vector<QLabel*> labels;
    for (int i = 0; i < 36; ++i) {
        auto* label = new QLabel(QString::number(i), &window);
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label->setMinimumWidth(90);
        // Six-by-six grid: label i goes to row i / 6, column i % 6, so label 13 sits at row 2,
        // column 1.
        grid->addWidget(label, i / 6, i % 6);
        labels.push_back(label);
    }
    int tick = 0;
    QTimer timer;
    // Each tick gives every label a new value, (tick × 7 + i × 13) mod 4096. Tick 1 gives label 2
    // the value 33, so all 36 labels repaint every 20 ms.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        ++tick;
        for (size_t i = 0; i < labels.size(); ++i)
            labels[i]->setText(QString::number((tick * 7 + int(i) * 13) % 4096));
    });
    timer.start(20);
    window.show();
    // stdout is a pipe to the measuring side, so the line is flushed at once; Measure waits for
    // exactly this text.
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}

// The minimal poller of the baseline: every period one request, the reply read and its CRC checked.
int RunPoller(const std::string& device, const std::string& kind) {
    const bool base = kind == "base";
    // Base polls every 20 ms, alternating two status pages. Rover polls its one status page every
    // 100 ms.
    const auto period = base ? 20ms : 100ms;
    std::vector<std::vector<uint8_t>> requests;
    if (base) {
        for (const uint8_t page :
             {kivrel::base::core::BASE_PAGE_STATUS1, kivrel::base::core::BASE_PAGE_STATUS2}) {
            kivrel::base::core::BaseRequestFrame frame{};
            kivrel::base::core::EncodeBaseRequest(frame, 0, 0, page, kivrel::base::core::BaseParamSet{});
            requests.emplace_back(frame.begin(), frame.end());
        }
    } else {
        kivrel::rover::core::RoverRequestFrame frame{};
        kivrel::rover::core::EncodeRoverRequest(frame, 0, kivrel::rover::core::ROVER_PAGE_STATUS, {});
        requests.emplace_back(frame.begin(), frame.end());
    }
    // Replies are read into a 256-byte buffer, so these lengths must not exceed 256.
    const size_t replyLength =
        base ? kivrel::base::core::kBaseReplyLength : kivrel::rover::core::kRoverFrameLength;

    // Non-blocking, so a read after poll never hangs. Raw mode at 115200 stops the terminal layer
    // from altering frame bytes, and the flush drops anything already queued on the line.
    const int fd = open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return 1;
    termios tio{};
    tcgetattr(fd, &tio);
    cfmakeraw(&tio);
    cfsetspeed(&tio, B115200);
    tcsetattr(fd, TCSANOW, &tio);
    tcflush(fd, TCIOFLUSH);

    bool announced = false;
    long good = 0;
    timespec next{};
    clock_gettime(CLOCK_MONOTONIC, &next);
    // Deadlines are absolute, so time spent in an exchange does not push later requests back.
    for (size_t n = 0;; ++n) {
        next.tv_nsec += std::chrono::nanoseconds(period).count();
        // Carries whole seconds: 990000000 ns plus 20 ms gives 1010000000, which becomes one more
        // second and 10000000 ns.
        next.tv_sec += next.tv_nsec / 1000000000;
        next.tv_nsec %= 1000000000;
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr);
        // Base takes its two frames in turn (n % 2); rover always sends its one frame.
        const std::vector<uint8_t>& request = requests[n % requests.size()];
        if (write(fd, request.data(), request.size()) < 0) return 1;
        uint8_t reply[256];
        size_t have = 0;
        pollfd waitFor{fd, POLLIN, 0};
        // Reads until the reply is complete or 15 ms pass without data, so a lost reply cannot eat
        // into the next 20 ms period.
        while (have < replyLength && poll(&waitFor, 1, 15) > 0) {
            const ssize_t got = read(fd, reply + have, replyLength - have);
            if (got <= 0) break;
            have += size_t(got);
        }
        // The last two reply bytes hold the CRC, high byte first. It must equal FrameCrc16 over
        // the bytes before them.
        const uint16_t crc = uint16_t(reply[replyLength - 2] << 8 | reply[replyLength - 1]);
        // Only a full reply with a matching CRC counts. Short or corrupt replies are dropped
        // without any message.
        if (have == replyLength && kivrel::link::FrameCrc16(reply, replyLength - 2) == crc) ++good;
        // ready is printed only after the first good reply, so measuring starts with a working
        // link. The loop never ends by itself; Stop ends the process with SIGTERM.
        if (!announced && good > 0) {
            std::printf("ready\n");
            std::fflush(stdout);
            announced = true;
        }
    }
}

// One of our windows with its engine, as its program wires them; connected when asked, with
// "ready" once the download has finished.
template <typename Dialog, typename Engine, typename... EngineArgs>
int RunOurWindow(int argc, char** argv, int connectId, int statusId, bool connect, EngineArgs&&... args) {
    kivrel::platform::qt::SendWindowImagesOverTheConnection();
    QApplication app(argc, argv);
    // Settings come from Setting.ini in the working directory, which Spawn sets to the run's work
    // folder.
    kivrel::configurator::gui::ConfiguratorWindow<Dialog, Engine> program(fs::current_path() / "Setting.ini",
                                                                          std::forward<EngineArgs>(args)...);
    program.Window().show();
    // When not connecting, ready is printed as soon as the window is shown.
    if (!connect) {
        std::printf("ready\n");
        std::fflush(stdout);
        return app.exec();
    }
    auto* status = program.Window().template ControlAs<QTextEdit>(statusId);
    // Fires on every change of the status line and prints ready each time the line holds exactly
    // that text. Measure reads only the first such line.
    QObject::connect(status, &QTextEdit::textChanged, [status] {
        if (status->toPlainText() != QString::fromUtf8("参数下载成功")) return;
        std::printf("ready\n");
        std::fflush(stdout);
    });
    // Posted with a zero timer, so the connect click runs inside the event loop after the window
    // is shown. Capturing by reference works because program lives until exec returns.
    QTimer::singleShot(0, [&] { program.Logic().OnButtonClicked(connectId); });
    return app.exec();
}

int RunBaseWindow(int argc, char** argv, bool connect) {
    // The libusb backend is created first and passed by reference, so it outlives program, which
    // is destroyed before it here.
    const auto usb = kivrel::platform::usb::MakeLibUsbBackend();
    return RunOurWindow<kivrel::base::gui::CKivrelBaseMainPCDlg, kivrel::base::core::BaseLinkEngine>(
        argc, argv, kivrel::base::core::base_id::kConnect, kivrel::base::core::base_id::kStatusLine, connect,
        *usb);
}

// The base window with its gamepad viewer on, the gamepad emulated in this process and sending
// reportsPerSecond input reports. Runs itself again under umockdev's preload library first.
int RunGamepadWindow(int argc, char** argv, int reportsPerSecond) {
    // Not yet under umockdev: this binary runs again through umockdev-wrapper with the same role
    // and rate. execlp returns only when it failed.
    if (!kivrel::sim::serve::GamepadEmulator::IsPreloaded()) {
        execlp("umockdev-wrapper", "umockdev-wrapper", argv[0], "--role-gamepad-window",
               std::to_string(reportsPerSecond).c_str(), static_cast<char*>(nullptr));
        return 1;
    }
    kivrel::sim::serve::GamepadEmulator emulator;
    std::string error;
    if (!emulator.Start(error)) {
        std::fprintf(stderr, "gamepad emulator: %s\n", error.c_str());
        return 1;
    }
    // The emulator is fed from its own thread, so the window thread, which is measured, does none
    // of the feeding.
    std::atomic<bool> feeding{true};
    std::thread feeder([&] {
        // The period comes from the rate: 1000 reports/s gives 1 ms. std::max turns a rate of 0 or
        // less into one report per second.
        const auto period = std::chrono::nanoseconds(1000000000 / std::max(1, reportsPerSecond));
        auto next = Clock::now();
        // Each 20-byte report carries counter in its second and last byte; the uint8_t wraps from
        // 255 to 0.
        for (uint8_t counter = 0; feeding.load(); ++counter) {
            emulator.QueueInputReport({0x01, counter, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09,
                                       0x0A, 0x0B,    0x0C, 0x0D, 0x0E, 0x0F, 0x10, 0x11, 0x12, counter});
            // Absolute deadlines again: a late wakeup shortens the next wait instead of lowering
            // the rate.
            next += period;
            std::this_thread::sleep_until(next);
        }
    });
    kivrel::platform::qt::SendWindowImagesOverTheConnection();
    QApplication app(argc, argv);
    const auto usb = kivrel::platform::usb::MakeLibUsbBackend();
    kivrel::configurator::gui::ConfiguratorWindow<kivrel::base::gui::CKivrelBaseMainPCDlg,
                                                  kivrel::base::core::BaseLinkEngine>
        program(fs::current_path() / "Setting.ini", *usb);
    program.Window().show();
    // Turns the gamepad viewer on, as a click on its button would.
    program.Logic().OnButtonClicked(kivrel::base::core::base_id::kGamepadView);
    QTimer ready;
    QObject::connect(&ready, &QTimer::timeout, [&] {
        // Checked every 50 ms. Once the label text begins with "01 ", matching the 0x01 that leads
        // every queued report, ready prints and the timer stops, so it prints only once.
        if (program.Window().GamepadLabel().Text().startsWith(QStringLiteral("01 "))) {
            std::printf("ready\n");
            std::fflush(stdout);
            ready.stop();
        }
    });
    ready.start(50);
    const int result = app.exec();
    // After the event loop, the feeder is stopped and joined before emulator leaves scope.
    // Destroying a still-joinable std::thread would terminate the program.
    feeding = false;
    feeder.join();
    return result;
}

int RunRoverWindow(int argc, char** argv) {
    return RunOurWindow<kivrel::rover::gui::CKivrelRoverPCDlg, kivrel::rover::core::RoverLinkEngine>(
        argc, argv, kivrel::rover::core::rover_id::kConnect, kivrel::rover::core::rover_id::kStatusLine,
        true);
}

// ---------------------------------------------------------------------------------------------
// The measuring side.

fs::path g_folder;  // the run's temporary folder

// pid -1 and out -1 mean no process, and Stop skips such a Child.
struct Child {
    pid_t pid = -1;
    int out = -1;  // its standard output
};

Child Spawn(const std::vector<std::string>& args, const fs::path& folder) {
    int pipeFds[2];
    // O_CLOEXEC keeps both pipe ends out of the exec'd program. The copy dup2 puts on stdout lacks
    // that flag, so it survives exec.
    if (pipe2(pipeFds, O_CLOEXEC) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        kivrel::bench::BenchFolder::UnblockStopSignals();
        dup2(pipeFds[1], STDOUT_FILENO);
        // A failed chdir or exec ends the child with 127. The parent sees that only as a missing
        // ready line.
        if (chdir(folder.c_str()) != 0) _exit(127);
        std::vector<char*> argv;
        for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        // execv does not search PATH, so args[0] must be a path; the roles use this binary's
        // canonical path.
        execv(argv[0], argv.data());
        _exit(127);
    }
    // The parent closes its write end, so reads see end of file once the child exits.
    close(pipeFds[1]);
    // A failed fork returns an empty Child with pid -1.
    if (pid < 0) {
        close(pipeFds[0]);
        return {};
    }
    return {pid, pipeFds[0]};
}

// The next line the child writes; nothing when it writes none within timeout.
std::optional<std::string> ReadLine(const Child& child, std::chrono::milliseconds timeout) {
    std::string line;
    const auto deadline = Clock::now() + timeout;
    // Polls in 50 ms slices until the deadline. Reading one byte at a time leaves anything after
    // the newline in the pipe for the next call.
    while (Clock::now() < deadline) {
        pollfd readable{child.out, POLLIN, 0};
        if (poll(&readable, 1, 50) <= 0) continue;
        char c = 0;
        // End of file or a read error gives nothing. A partial line is also dropped when time runs
        // out.
        if (read(child.out, &c, 1) != 1) return std::nullopt;
        if (c == '\n') return line;
        line += c;
    }
    return std::nullopt;
}

void Stop(Child& child) {
    if (child.pid <= 0) return;
    // Sends SIGTERM, then checks every 5 ms for up to 5 s. A child still running is then killed
    // and reaped, so none is left as a zombie.
    kill(child.pid, SIGTERM);
    const auto deadline = Clock::now() + 5s;
    int status = 0;
    while (waitpid(child.pid, &status, WNOHANG) == 0) {
        if (Clock::now() > deadline) {
            kill(child.pid, SIGKILL);
            waitpid(child.pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(5ms);
    }
    close(child.out);
    // Resetting to the empty Child makes a second Stop do nothing.
    child = {};
}

std::string FirstLineOf(const fs::path& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

// CPU seconds on the processor of all live threads of pid (scheduler statistics, nanoseconds),
// and their voluntary context switches: the wakeups.
struct Usage {
    double cpuSeconds = 0;
    double windowThreadCpuSeconds = 0;  // the main thread's, which is the window thread
    double wakeups = 0;
};

Usage UsageOf(pid_t pid) {
    Usage usage;
    std::error_code error;
    // One entry per thread. The error_code overload turns a vanished process into zero usage
    // instead of an exception.
    for (const auto& task : fs::directory_iterator(fs::path("/proc") / std::to_string(pid) / "task", error)) {
        std::istringstream schedstat(FirstLineOf(task.path() / "schedstat"));
        double ns = 0;
        // The first field of schedstat is the thread's time on the CPU in nanoseconds.
        schedstat >> ns;
        usage.cpuSeconds += ns / 1e9;
        // The thread whose id equals the pid is the main thread.
        if (task.path().filename() == std::to_string(pid)) usage.windowThreadCpuSeconds = ns / 1e9;
        std::ifstream status(task.path() / "status");
        for (std::string line; std::getline(status, line);) {
            // Skips the 24 characters of the key and adds up the counts of all threads.
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0) usage.wakeups += std::atof(line.c_str() + 24);
        }
    }
    return usage;
}

double RssMb(pid_t pid) {
    std::ifstream status(fs::path("/proc") / std::to_string(pid) / "status");
    for (std::string line; std::getline(status, line);) {
        // VmRSS is in kB, so 51200 kB gives 50.0 MB. The result is -1 when the line is missing.
        if (line.rfind("VmRSS:", 0) == 0) return std::atof(line.c_str() + 6) / 1024;
    }
    return -1;
}

// Percent of one core, wakeups per second and resident memory of one measured role.
struct Cost {
    double cpuPercent = 0;
    double windowThreadCpuPercent = 0;
    double wakeupsPerSecond = 0;
    double rssMb = 0;
};

// Starts the role, waits for its "ready", lets it settle, then measures it for seconds.
std::optional<Cost> Measure(const std::vector<std::string>& args, int seconds, int soakSeconds = 0) {
    // Starts the role in the work folder. No first line, or a different one, within 20 s is a
    // failure, reported under the role name in args[1].
    Child child = Spawn(args, g_folder / "work");
    const std::optional<std::string> ready = ReadLine(child, 20s);
    if (!ready || *ready != "ready") {
        std::fprintf(stderr, "%s did not get ready\n", args[1].c_str());
        Stop(child);
        return std::nullopt;
    }
    // One settling second after ready keeps start-up work out of the figures.
    std::this_thread::sleep_for(1s);
    const Usage before = UsageOf(child.pid);
    const auto start = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    const Usage after = UsageOf(child.pid);
    // Rates use the wall time actually elapsed, not the nominal seconds: 0.05 CPU s in 5.0 s gives
    // 1.0 %.
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    // The soak comes after the CPU window, so RSS is read seconds + 1 + soak seconds after ready,
    // as the summary prints.
    if (soakSeconds > 0) std::this_thread::sleep_for(std::chrono::seconds(soakSeconds));
    Cost cost{(after.cpuSeconds - before.cpuSeconds) / wall * 100,
              (after.windowThreadCpuSeconds - before.windowThreadCpuSeconds) / wall * 100,
              (after.wakeups - before.wakeups) / wall, RssMb(child.pid)};
    Stop(child);
    return cost;
}

double Median(std::vector<double> values) {
    // Empty input gives NaN, which prints as nan and fails every comparison.
    if (values.empty()) return NAN;
    std::sort(values.begin(), values.end());
    // Takes the upper middle for an even count: {1, 2, 3, 4} gives 3.
    return values[values.size() / 2];
}

// The window start-up as the X server sees it: from the exec to the first map of a top-level
// window, and to the first drawing into it.
class XWatch {
public:
    bool Open() {
        // Connects to the display named by DISPLAY.
        m_connection = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(m_connection)) return false;
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        const uint32_t events = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        // Substructure notify on the root reports the creation and mapping of every top-level
        // window.
        xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &events);
        const xcb_query_extension_reply_t* damage = xcb_get_extension_data(m_connection, &xcb_damage_id);
        // Without DAMAGE no first paint can be seen, so Open fails.
        if (damage == nullptr || !damage->present) return false;
        // DAMAGE event codes start at first_event, and its notify event is offset from there.
        m_damageEvent = damage->first_event + XCB_DAMAGE_NOTIFY;
        // The DAMAGE protocol expects its version to be queried before other requests. The reply
        // is only freed; its contents are not used.
        xcb_damage_query_version_reply_t* version = xcb_damage_query_version_reply(
            m_connection, xcb_damage_query_version(m_connection, 1, 1), nullptr);
        free(version);
        // Drawing into any window of the screen damages the root window's area.
        m_damage = xcb_generate_id(m_connection);
        // Raw rectangles report each drawn area, so every event's rectangle can be tested against
        // the watched window.
        xcb_damage_create(m_connection, m_damage, m_root, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
        xcb_flush(m_connection);
        return true;
    }
    ~XWatch() {
        if (m_connection != nullptr) xcb_disconnect(m_connection);
    }

    struct Start {
        // -1 means the event was not seen before the deadline.
        double mappedMs = -1;
        double paintedMs = -1;
    };

    // Runs the program of args, measures, ends it.
    Start Measure(const std::vector<std::string>& args) {
        // Old events are discarded first, so windows of an earlier program do not count.
        Drain();
        const auto exec = Clock::now();
        Child child = Spawn(args, g_folder / "work");
        Start start;
        xcb_window_t window = 0;
        std::vector<xcb_create_notify_event_t> created;
        QRect area;
        const auto deadline = exec + 20s;
        // Waits until the first paint or 20 s after the exec, polling the connection in 50 ms
        // slices.
        while (start.paintedMs < 0 && Clock::now() < deadline) {
            pollfd readable{xcb_get_file_descriptor(m_connection), POLLIN, 0};
            poll(&readable, 1, 50);
            while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
                const double ms = std::chrono::duration<double, std::milli>(Clock::now() - exec).count();
                // The top bit marks events sent by another client; it is stripped before the type
                // is compared.
                const uint8_t type = event->response_type & 0x7F;
                if (type == XCB_CREATE_NOTIFY) {
                    // Every created window is remembered, so a map can be matched to a window made
                    // since the exec.
                    created.push_back(*reinterpret_cast<xcb_create_notify_event_t*>(event));
                } else if (type == XCB_MAP_NOTIFY && window == 0) {
                    // Only a window made since the exec: not one of a program that ran before.
                    const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
                    const auto made = std::find_if(created.begin(), created.end(),
                                                   [map](const auto& c) { return c.window == map->window; });
                    // Override-redirect windows such as menus and tooltips are skipped. The area
                    // comes from the creation event, in the coordinates of the root, their parent.
                    if (!map->override_redirect && made != created.end()) {
                        window = map->window;
                        area = QRect(made->x, made->y, made->width, made->height);
                        start.mappedMs = ms;
                    }
                } else if (type == m_damageEvent && window != 0 && start.paintedMs < 0) {
                    // Drawing inside the window, not the screen's background where another went.
                    const auto* damage = reinterpret_cast<xcb_damage_notify_event_t*>(event);
                    const QRect drawn(damage->area.x, damage->area.y, damage->area.width,
                                      damage->area.height);
                    // Any drawn rectangle that overlaps the window's area counts as its first
                    // paint.
                    if (drawn.intersects(area)) start.paintedMs = ms;
                }
                free(event);
            }
        }
        // The program is ended whether it painted or not.
        Stop(child);
        return start;
    }

private:
    // Flushes first, so requests still queued reach the server before the events are dropped.
    void Drain() {
        xcb_flush(m_connection);
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) free(event);
    }

    xcb_connection_t* m_connection = nullptr;
    xcb_window_t m_root = 0;
    xcb_damage_damage_t m_damage = 0;
    // Event code of DAMAGE notify on this connection, set in Open.
    uint8_t m_damageEvent = 0;
};

std::optional<Options> ReadOptions(int argc, char** argv) {
    Options options;
    // Every option takes a value. An option at the end without one, an unknown option, or a value
    // failing its check gives nothing, and Bench prints the usage.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "-h" || arg == "--help") {
            std::fputs(kUsage, stdout);
            std::exit(0);
        }
        if (i + 1 >= argc) return std::nullopt;
        const std::string value = argv[++i];
        // atoi gives 0 for text that is not a number, which fails every count check except
        // --soak's.
        const int number = std::atoi(value.c_str());
        if (arg == "--rounds" && number > 0) {
            options.rounds = number;
        } else if (arg == "--seconds" && number > 0) {
            options.seconds = number;
        } else if (arg == "--starts" && number > 0) {
            options.starts = number;
        } else if (arg == "--soak" && number >= 0) {
            options.soak = number;
        } else if (arg == "--cpus" && !value.empty()) {
            options.cpus = value;
        } else if (arg == "--program" && !value.empty()) {
            // Made absolute here because the children run in the work folder, where a relative
            // path would no longer resolve.
            options.program = fs::absolute(value).string();
        } else if (arg == "--compare" && !value.empty()) {
            options.compare = fs::absolute(value).string();
        } else {
            return std::nullopt;
        }
    }
    return options;
}

bool PinTo(const std::string& list) {
    cpu_set_t set;
    CPU_ZERO(&set);
    std::istringstream cpus(list);
    // Takes comma-separated CPU numbers such as "2,3". The affinity set here is inherited by every
    // process forked afterwards.
    for (std::string cpu; std::getline(cpus, cpu, ',');) CPU_SET(std::atoi(cpu.c_str()), &set);
    return sched_setaffinity(0, sizeof set, &set) == 0;
}

// A private X server for the run when there is no display.
Child StartXvfb() {
    int fds[2];
    // A plain pipe without O_CLOEXEC, because Xvfb must keep the write end across exec.
    if (pipe(fds) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        kivrel::bench::BenchFolder::UnblockStopSignals();
        close(fds[0]);
        const std::string fd = std::to_string(fds[1]);
        // -displayfd makes Xvfb choose a display and write its number to that descriptor.
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x800x24", "-nolisten", "tcp",
               static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    Child xvfb{pid, fds[0]};
    const std::optional<std::string> display = ReadLine(xvfb, 20s);
    if (!display) {
        Stop(xvfb);
        return {};
    }
    // A number N becomes DISPLAY :N, which every later child inherits.
    setenv("DISPLAY", (":" + *display).c_str(), 1);
    return xvfb;
}

// kivrel-sim KIND in the run's port map; device is the pseudo-terminal it serves.
Child StartSimulator(const std::string& kind, std::string& device) {
    // The simulator's first line is the pseudo-terminal it serves. Without one, it is stopped and
    // device is left empty.
    Child sim = Spawn({KIVREL_SIM_PROGRAM, kind}, g_folder / "work");
    const std::optional<std::string> line = ReadLine(sim, 20s);
    if (!line) Stop(sim);
    device = line.value_or("");
    return sim;
}

const char* Mark(bool met) { return met ? "met" : "MISSED"; }

// Printed at the start and end, to show how busy the machine was during the run.
std::string LoadAverage() { return FirstLineOf("/proc/loadavg"); }

int Bench(int argc, char** argv) {
    const std::optional<Options> options = ReadOptions(argc, argv);
    if (!options) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    // Pinned before any child starts, so every role and simulator runs on the same CPUs.
    if (!options->cpus.empty() && !PinTo(options->cpus)) {
        std::fprintf(stderr, "cannot run on CPUs %s\n", options->cpus.c_str());
        return 2;
    }
    const kivrel::bench::BenchFolder folder("window_cost_bench");
    if (folder.Path().empty()) return 1;
    g_folder = folder.Path();
    fs::create_directories(g_folder / "work");
    fs::create_directories(g_folder / "runtime");
    // Owner-only access, as the runtime directory needs.
    fs::permissions(g_folder / "runtime", fs::perms::owner_all);
    // Only the simulated devices exist: no serial device of the machine is opened.
    std::ofstream(g_folder / "ports.ini") << "[Ports]\r\nAutomatic=0\r\n";
    setenv("KIVREL_PORT_MAP", (g_folder / "ports.ini").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (g_folder / "runtime").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (g_folder / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (g_folder / "data").c_str(), 1);
    // Temporary files of the children, the gamepad emulation's testbed among them, go into the
    // run's folder too, and with it.
    fs::create_directories(g_folder / "tmp");
    setenv("TMPDIR", (g_folder / "tmp").c_str(), 1);
    // Unset so that no inherited setting chooses a different Qt platform for the children.
    unsetenv("QT_QPA_PLATFORM");

    Child xvfb;
    // Xvfb starts only when there is no display. If it fails, DISPLAY stays unset and the check
    // below reports it.
    if (std::getenv("DISPLAY") == nullptr) xvfb = StartXvfb();
    int result = 0;
    XWatch x;
    if (std::getenv("DISPLAY") == nullptr || !x.Open()) {
        std::fprintf(stderr, "no X display with the DAMAGE extension (is Xvfb installed?)\n");
        // A failure here skips every phase but still prints the load and stops Xvfb.
        result = 1;
    }
    std::printf("load average at start: %s; CPUs: %s; display %s\n", LoadAverage().c_str(),
                options->cpus.empty() ? "all" : options->cpus.c_str(), std::getenv("DISPLAY"));

    // This binary's own path, started again in each role.
    const std::string self = fs::canonical("/proc/self/exe");
    std::vector<double> pollerCpu, pollerWake, bareCpu, bareWake, bareRss, baseCpu, baseWake, baseRss,
        idleWake, idleCpu, roverCpu, roverPollerCpu, gamepadWindowCpu;
    // Each phase runs alone, one process at a time: base simulator with poller, bare window and
    // connected base window; then idle base; rover simulator with poller and window; then the
    // gamepad viewer.
    for (int round = 0; result == 0 && round < options->rounds; ++round) {
        std::string device;
        Child sim = StartSimulator("base", device);
        const auto poller = Measure({self, "--role-poller", device, "base"}, options->seconds);
        const auto bare = Measure({self, "--role-bare-window"}, options->seconds);
        // The soak runs only in the last round, and only that round's RSS is kept, so baseRss
        // holds one value and its median is that value.
        const bool last = round + 1 == options->rounds;
        const auto base =
            Measure({self, "--role-base-window", "connect"}, options->seconds, last ? options->soak : 0);
        // No simulator runs while the not-connected base window is measured.
        Stop(sim);
        const auto idle = Measure({self, "--role-base-window", "idle"}, options->seconds);
        Child roverSim = StartSimulator("rover", device);
        const auto roverPoller = Measure({self, "--role-poller", device, "rover"}, options->seconds);
        const auto rover = Measure({self, "--role-rover-window"}, options->seconds);
        Stop(roverSim);
        const auto gamepad = Measure({self, "--role-gamepad-window", "1000"}, options->seconds);
        // Any failed phase ends the rounds with result 1, so the summary is skipped.
        if (!poller || !bare || !base || !idle || !roverPoller || !rover || !gamepad) {
            result = 1;
            break;
        }
        pollerCpu.push_back(poller->cpuPercent);
        pollerWake.push_back(poller->wakeupsPerSecond);
        bareCpu.push_back(bare->cpuPercent);
        bareWake.push_back(bare->wakeupsPerSecond);
        bareRss.push_back(bare->rssMb);
        baseCpu.push_back(base->cpuPercent);
        baseWake.push_back(base->wakeupsPerSecond);
        if (last) baseRss.push_back(base->rssMb);
        idleCpu.push_back(idle->cpuPercent);
        idleWake.push_back(idle->wakeupsPerSecond);
        roverPollerCpu.push_back(roverPoller->cpuPercent);
        roverCpu.push_back(rover->cpuPercent);
        gamepadWindowCpu.push_back(gamepad->windowThreadCpuPercent);
        std::printf(
            "round %d: poller %.2f %% %.0f/s, bare %.2f %% %.0f/s, base %.2f %% %.0f/s, idle %.2f %% "
            "%.1f/s, rover poller %.2f %%, rover %.2f %%\n",
            round + 1, poller->cpuPercent, poller->wakeupsPerSecond, bare->cpuPercent, bare->wakeupsPerSecond,
            base->cpuPercent, base->wakeupsPerSecond, idle->cpuPercent, idle->wakeupsPerSecond,
            roverPoller->cpuPercent, rover->cpuPercent);
        std::fflush(stdout);
    }

    std::vector<double> bareMapped, barePainted, baseMapped, basePainted, comparedMapped, comparedPainted;
    for (int i = 0; result == 0 && i < options->starts; ++i) {
        // The program is started with no arguments, as a user would start it, unlike the roles.
        const XWatch::Start bare = x.Measure({self, "--role-bare-window"});
        const XWatch::Start base = x.Measure({options->program});
        // The compared build in turn with this one: a changing load then weighs on both alike.
        const XWatch::Start compared = options->compare.empty() ? base : x.Measure({options->compare});
        // A window that never painted within 20 s ends the start-up measurements.
        if (bare.paintedMs < 0 || base.paintedMs < 0 || compared.paintedMs < 0) {
            std::fprintf(stderr, "a window did not show within 20 s\n");
            result = 1;
            break;
        }
        bareMapped.push_back(bare.mappedMs);
        barePainted.push_back(bare.paintedMs);
        baseMapped.push_back(base.mappedMs);
        basePainted.push_back(base.paintedMs);
        comparedMapped.push_back(compared.mappedMs);
        comparedPainted.push_back(compared.paintedMs);
    }

    if (result == 0) {
        const double poller = Median(pollerCpu), bare = Median(bareCpu), base = Median(baseCpu);
        const double pollerW = Median(pollerWake), baseW = Median(baseWake), idleW = Median(idleWake);
        const double roverP = Median(roverPollerCpu), rover = Median(roverCpu);
        const double bareR = Median(bareRss), baseR = Median(baseRss);
        const double bareM = Median(bareMapped), baseM = Median(baseMapped);
        const double bareP = Median(barePainted), baseP = Median(basePainted);
        std::printf("\nmedians of %d rounds of %d s (CPU in %% of one core)\n", options->rounds,
                    options->seconds);
        std::printf("  minimal poller, base 20 ms      CPU %6.2f %%  wakeups %6.1f/s\n", poller, pollerW);
        std::printf("  bare Qt window, 36 labels       CPU %6.2f %%  wakeups %6.1f/s  RSS %5.1f MB\n", bare,
                    Median(bareWake), bareR);
        // With the defaults this prints 5 + 1 + 0 = 6 s.
        std::printf(
            "  base window connected           CPU %6.2f %%  wakeups %6.1f/s  RSS %5.1f MB after %d s\n",
            base, baseW, baseR, options->seconds + 1 + options->soak);
        std::printf("  base window not connected       CPU %6.2f %%  wakeups %6.1f/s\n", Median(idleCpu),
                    idleW);
        std::printf("  minimal poller, rover 100 ms    CPU %6.2f %%\n", roverP);
        std::printf("  rover window connected          CPU %6.2f %%\n", rover);
        std::printf("  gamepad viewer, 1000 reports/s  window thread CPU %6.2f %%\n",
                    Median(gamepadWindowCpu));
        std::printf("\nstart-up, medians of %d (ms after exec)\n", options->starts);
        std::printf("  bare Qt window   mapped %6.1f  first paint %6.1f\n", bareM, bareP);
        std::printf("  KivrelBaseMainPC mapped %6.1f  first paint %6.1f\n", baseM, baseP);
        if (!options->compare.empty()) {
            const double comparedM = Median(comparedMapped), comparedP = Median(comparedPainted);
            std::printf(
                "  compared build   mapped %6.1f  first paint %6.1f  (%.2f x / %.2f x the bare window's)\n",
                comparedM, comparedP, comparedM / bareM, comparedP / bareP);
        }

        std::printf("\ntargets\n");
        // The 1 % mark assumes a machine where the poller stays within 0.5 %. Otherwise the text
        // says to judge by the ratios, though the mark still prints.
        std::printf("  base connected CPU %.2f %% <= 1 %% (poller %.2f %% <= 0.5 %%: %s): %s\n", base, poller,
                    poller <= 0.5 ? "comparable" : "machine too slow, judge by the ratios", Mark(base <= 1));
        std::printf("  base connected CPU %.2f x the bare window's, <= 1: %s\n", base / bare,
                    Mark(base <= bare));
        std::printf("  base connected wakeups %.0f/s <= poller's %.0f + 60: %s\n", baseW, pollerW,
                    Mark(baseW <= pollerW + 60));
        std::printf("  rover connected CPU %.2f x the poller's, <= 1.5: %s\n", rover / roverP,
                    Mark(rover <= 1.5 * roverP));
        std::printf("  base not connected wakeups %.1f/s <= 2: %s\n", idleW, Mark(idleW <= 2));
        std::printf("  gamepad viewer window thread %.2f %% < 2 %%: %s\n", Median(gamepadWindowCpu),
                    Mark(Median(gamepadWindowCpu) < 2));
        std::printf("  mapped after exec %.2f x the bare window's, <= 1.3: %s\n", baseM / bareM,
                    Mark(baseM <= 1.3 * bareM));
        std::printf("  first paint %.2f x the bare window's, <= 1.5: %s\n", baseP / bareP,
                    Mark(baseP <= 1.5 * bareP));
        std::printf("  RSS %.1f MB <= bare window's %.1f MB + 5 MB: %s%s\n", baseR, bareR,
                    Mark(baseR <= bareR + 5),
                    options->soak >= 600 ? "" : " (the target's ten minutes need --soak 600)");
    }
    std::printf("load average at end: %s\n", LoadAverage().c_str());
    // Stop does nothing when no Xvfb was started.
    Stop(xvfb);
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    // A first argument that is not a known role, or a role without its arguments, falls through to
    // Bench, whose option check rejects it.
    const std::string role = argc > 1 ? argv[1] : "";
    // Qt gets argc 1, so it sees only the program name.
    if (role == "--role-bare-window") return RunBareWindow(1, argv);
    if (role == "--role-poller" && argc > 3) return RunPoller(argv[2], argv[3]);
    if (role == "--role-base-window" && argc > 2)
        return RunBaseWindow(1, argv, std::string(argv[2]) == "connect");
    if (role == "--role-rover-window") return RunRoverWindow(1, argv);
    if (role == "--role-gamepad-window" && argc > 2) return RunGamepadWindow(1, argv, std::atoi(argv[2]));
    return Bench(argc, argv);
}
