// The base configurator as a user runs it: its real window and link engine in this process, the
// remote controller simulated by kivrel-sim in a process of its own, so that the CPU figures below
// are the program's alone. Measures the time from the connect click to "参数下载成功", then the
// program's CPU use and memory while it polls the controller.
// Usage: base_link_bench [connects [poll seconds [kivrel-sim switches...]]]
//        (default 100 connects, 10 s, a plain simulated controller)
// Targets: the download in 4 ticks in at least 99 of 100 connects (the least there is: one page a
// tick); the window's CPU and memory against baselines are window_cost_bench's.
#include <sys/resource.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTextEdit>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "base/core/BaseControlIds.h"
#include "base/core/BaseLinkEngine.h"
#include "base/gui/CKivrelBaseMainPCDlg.h"
#include "bench/BenchFolder.h"
#include "bench/BenchHelp.h"
#include "configurator/gui/ConfiguratorWindow.h"
#include "platform/os/ThreadPriority.h"
#include "platform/usb/LibUsbBackend.h"

using Clock = std::chrono::steady_clock;

namespace {

constexpr double kTickMs = 20;
constexpr double kTargetTicks = 4;
constexpr double kTargetShareWithinTicks = 0.99;
constexpr int kDownloadTimeoutMs = 5000;

const QString kDownloaded = QString::fromUtf8("参数下载成功");
const QString kConnectCaption = QString::fromUtf8("连接设备");

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// CPU seconds of the window thread (the main thread) from its /proc stat line; -1 when unreadable.
double WindowThreadCpuSeconds() {
    QFile file(QStringLiteral("/proc/self/task/%1/stat").arg(getpid()));
    if (!file.open(QIODevice::ReadOnly)) return -1;
    // The fields after the command name, which ends with the last ')': utime and stime are the
    // 12th and 13th of them, in clock ticks.
    const QByteArray line = file.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13) return -1;
    return (fields[11].toDouble() + fields[12].toDouble()) / double(sysconf(_SC_CLK_TCK));
}

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// A line of /proc/self/status such as "VmRSS:  52000 kB", in MB; -1 when missing.
double StatusMb(const char* key) {
    QFile file("/proc/self/status");
    if (!file.open(QIODevice::ReadOnly)) return -1;
    const QByteArray prefix = QByteArray(key) + ':';
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toDouble() / 1024;
    }
    return -1;
}

// Runs the event loop for ms, as the program's own loop would.
void RunEventLoop(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

const char* Verdict(bool met) { return met ? "met" : "MISSED"; }

// Counts the window's repaints: evidence that the status pages keep arriving while it polls.
class PaintCounter : public QObject {
public:
    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++count;
        return QObject::eventFilter(watched, event);
    }
};

// kivrel-sim as a child, registered in the port map of this process's environment.
class SimulatorProcess {
public:
    bool Start(const QStringList& switches) {
        m_process.setChildProcessModifier(kivrel::bench::BenchFolder::UnblockStopSignals);
        m_process.start(KIVREL_SIM_PROGRAM, QStringList{"base"} + switches);
        // It prints its device path once it answers and is registered.
        if (!m_process.waitForStarted(5000) || !m_process.waitForReadyRead(5000)) {
            std::fprintf(stderr, "kivrel-sim did not start: %s\n%s", qPrintable(m_process.errorString()),
                         m_process.readAllStandardError().constData());
            return false;
        }
        std::printf("simulated remote controller on %s (kivrel-sim pid %lld)\n",
                    m_process.readLine().trimmed().constData(),
                    static_cast<long long>(m_process.processId()));
        return true;
    }
    ~SimulatorProcess() {
        if (m_process.state() == QProcess::NotRunning) return;
        m_process.terminate();  // it removes its port map entry on the way out
        if (!m_process.waitForFinished(5000)) m_process.kill();
        m_process.waitForFinished(1000);
    }

private:
    QProcess m_process;
};

}  // namespace

int main(int argc, char** argv) {
    if (kivrel::bench::AnsweredHelp(
            argc, argv,
            "Usage: base_link_bench [connects [poll seconds [kivrel-sim switches...]]]\n"
            "  default 100 connects, 10 s, a plain simulated controller\n"
            "Times the connect click to \"参数下载成功\" in ticks (target: 4 ticks in at\n"
            "least 99 of 100 connects on an idle machine), then the window's CPU and memory\n"
            "while it polls (set against baselines by window_cost_bench).\n"))
        return 0;
    const int connects = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100;
    const int pollSeconds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 10;
    QStringList simSwitches;
    for (int i = 3; i < argc; ++i) simSwitches << QString::fromLocal8Bit(argv[i]);

    if (std::getenv("DISPLAY") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Only the simulated controller exists: no serial device of the machine is opened.
    const kivrel::bench::BenchFolder run("base_link_bench");
    if (run.Path().empty()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    const QDir folder(QString::fromStdString(run.Path().string()));
    const QString portMap = folder.filePath("ports.ini");
    {
        QFile map(portMap);
        if (!map.open(QIODevice::WriteOnly) || map.write("[Ports]\nAutomatic=0\n") < 0) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(portMap));
            return 1;
        }
    }
    setenv("KIVREL_PORT_MAP", qPrintable(portMap), 1);
    // The window and the simulator it starts get a runtime folder of their own, private to the user.
    setenv("XDG_RUNTIME_DIR", qPrintable(folder.path()), 1);

    kivrel::platform::os::RaiseProcessPriority();
    QApplication app(argc, argv);
    SimulatorProcess simulator;
    if (!simulator.Start(simSwitches)) return 1;
    const auto usb = kivrel::platform::usb::MakeLibUsbBackend();

    kivrel::configurator::gui::ConfiguratorWindow<kivrel::base::gui::CKivrelBaseMainPCDlg,
                                                  kivrel::base::core::BaseLinkEngine>
        program(run / "Setting.ini", *usb);
    kivrel::base::gui::CKivrelBaseMainPCDlg& window = program.Window();
    window.show();
    auto* status = window.ControlAs<QTextEdit>(kivrel::base::core::base_id::kStatusLine);

    // Connect click to "参数下载成功", from a different point of the 20 ms tick each time.
    std::vector<double> downloadMs;
    for (int i = 0; i < connects; ++i) {
        if (window.TextOf(kivrel::base::core::base_id::kConnect) != kConnectCaption) {
            program.Logic().OnButtonClicked(kivrel::base::core::base_id::kConnect);  // disconnect
        }
        RunEventLoop(40 + (i * 7) % 20);

        QEventLoop loop;
        Clock::time_point done{};
        const auto connection = QObject::connect(status, &QTextEdit::textChanged, &loop, [&] {
            if (status->toPlainText() != kDownloaded) return;
            done = Clock::now();
            loop.quit();
        });
        QTimer::singleShot(kDownloadTimeoutMs, &loop, &QEventLoop::quit);
        const Clock::time_point click = Clock::now();
        program.Logic().OnButtonClicked(kivrel::base::core::base_id::kConnect);
        loop.exec();
        QObject::disconnect(connection);
        if (done == Clock::time_point{}) {
            std::fprintf(stderr, "connect %d: no \"参数下载成功\" within %d ms; status line: %s\n", i + 1,
                         kDownloadTimeoutMs, qPrintable(status->toPlainText()));
            return 1;
        }
        downloadMs.push_back(Ms(done - click));
    }
    std::sort(downloadMs.begin(), downloadMs.end());
    const double medianMs = downloadMs[downloadMs.size() / 2];
    const double maxMs = downloadMs.back();
    // A tick is begun once any part of it has passed; four pages cannot take fewer than four.
    const auto ticks = [](double ms) { return std::ceil(ms / kTickMs); };
    std::printf("\nconnect click to \"参数下载成功\", %d connects (least possible: 4 ticks)\n", connects);
    std::printf("  median %6.1f ms = %2.0f ticks\n", medianMs, ticks(medianMs));
    std::printf("  max    %6.1f ms = %2.0f ticks\n", maxMs, ticks(maxMs));
    const auto within = std::count_if(downloadMs.begin(), downloadMs.end(),
                                      [&](double ms) { return ticks(ms) <= kTargetTicks; });
    const double share = double(within) / double(connects);
    std::printf("  within %.0f ticks: %ld of %d   target >= %.0f %% (on an idle machine): %s\n", kTargetTicks,
                static_cast<long>(within), connects, kTargetShareWithinTicks * 100,
                Verdict(share >= kTargetShareWithinTicks));

    // Connected and polling the status pages, with the event loop running as in the program.
    PaintCounter paints;
    app.installEventFilter(&paints);
    const double cpuBefore = CpuSeconds();
    const double windowCpuBefore = WindowThreadCpuSeconds();
    const Clock::time_point wallBefore = Clock::now();
    RunEventLoop(pollSeconds * 1000);
    const double wallSeconds = Ms(Clock::now() - wallBefore) / 1000;
    const double cpuPercent = (CpuSeconds() - cpuBefore) / wallSeconds * 100;
    const double windowCpuPercent = (WindowThreadCpuSeconds() - windowCpuBefore) / wallSeconds * 100;
    app.removeEventFilter(&paints);
    const double rssMb = StatusMb("VmRSS");
    const double hwmMb = StatusMb("VmHWM");
    std::printf("\npolling for %d s (%d repaints of the window's controls)\n", pollSeconds, paints.count);
    std::printf("  CPU      %6.2f %% of one core (window_cost_bench sets it against its baselines)\n",
                cpuPercent);
    std::printf("    of it the window thread %.1f %%, the other threads %.1f %% (in clock ticks)\n",
                windowCpuPercent, cpuPercent - windowCpuPercent);
    std::printf("  VmRSS    %6.1f MB\n", rssMb);
    std::printf("  VmHWM    %6.1f MB (peak)\n", hwmMb);

    window.close();  // as the close box: stops the sender and closes the port
    return 0;
}
