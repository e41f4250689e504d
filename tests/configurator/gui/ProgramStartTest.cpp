// The programs as a user starts and ends them: each in its own process, started from a folder of its
// own, with a private runtime folder for the single-instance lock and a port map with no real ports;
// and the quit signal of the window, in process, with a box of a worker thread in the way.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QThread>
#include <QTimer>
#include <functional>
#include <memory>

#include "base/core/BaseLinkEngine.h"
#include "base/gui/CKivrelBaseMainPCDlg.h"
#include "configurator/gui/CloseOnQuitSignal.h"
#include "configurator/gui/ConfiguratorWindow.h"
#include "sim/serve/SimulatedDevice.h"
#include "tests/configurator/gui/GuiTestSupport.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/FakeUsbBackend.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestPortMap.h"

namespace kivrel::configurator::gui {

using namespace kivrel::tests::support;

namespace {

constexpr int kStartWaitMs = 15000;
constexpr int kEndWaitMs = 5000;

const QStringList kBaseDefaults = {
    "[Settings]",    "VOLT_CALIB=0",  "MAIN_VID=0403", "MAIN_PID=6015",
    "SLAV_VID=10C4", "SLAV_PID=EA60", "USER_VID=CEEA", "USER_PID=3B5D",
};

// The lines of a text file without their line ends; empty when it cannot be read.
QStringList FileLines(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    for (QString& line : lines) {
        if (line.endsWith('\r')) line.chop(1);
    }
    return lines;
}

// Whether process pid has a handler of its own for signal, by the caught-signals mask of the kernel.
bool CatchesSignal(qint64 pid, int signal) {
    for (const QString& line : FileLines(QStringLiteral("/proc/%1/status").arg(pid))) {
        if (line.startsWith("SigCgt:")) {
            const qulonglong caught = line.mid(7).trimmed().toULongLong(nullptr, 16);
            return ((caught >> (signal - 1)) & 1) != 0;
        }
    }
    return false;
}

bool WaitUntil(int ms, const std::function<bool()>& done) {
    const QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired()) return false;
        // A process notices that its child ended through the event loop.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

struct ProgramCase {
    const char* label;
    const char* path;
    const char* instanceName;
    const char* name;
};

void PrintTo(const ProgramCase& program, std::ostream* out) { *out << program.label; }

// Everything a started program sees of the machine: its start folder, its runtime folder and a
// port map that lists no port.
class ProgramStartTest : public ::testing::TestWithParam<ProgramCase> {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_startFolder.isValid() && m_runtimeFolder.isValid() && m_mapFolder.isValid());
        QFile map(m_mapFolder.filePath("ports.ini"));
        ASSERT_TRUE(map.open(QIODevice::WriteOnly));
        map.write("[Ports]\nAutomatic=0\n");
    }

    void TearDown() override {
        for (auto& process : m_processes) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished(kEndWaitMs);
            }
        }
    }

    // captureOutput: stdout and stderr are kept for the test instead of passed on.
    QProcess& Start(const char* program, const QStringList& arguments = {}, bool captureOutput = false) {
        auto& process = *m_processes.emplace_back(std::make_unique<QProcess>());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("XDG_RUNTIME_DIR", m_runtimeFolder.path());
        environment.insert("KIVREL_PORT_MAP", m_mapFolder.filePath("ports.ini"));
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(m_startFolder.path());
        process.setProcessChannelMode(captureOutput ? QProcess::SeparateChannels
                                                    : QProcess::ForwardedErrorChannel);
        process.start(program, arguments);
        EXPECT_TRUE(process.waitForStarted(kEndWaitMs)) << program;
        return process;
    }

    // The first copy runs once it listens for later copies.
    bool WaitUntilRunning(QProcess& process, const char* instanceName) {
        // The socket's name goes on with the display the program shows on.
        const QStringList socket = {QStringLiteral("%1-%2-*.socket").arg(instanceName).arg(getuid())};
        const QDir folder(m_runtimeFolder.path());
        return WaitUntil(kStartWaitMs,
                         [&] {
                             return process.state() != QProcess::Running ||
                                    !folder.entryList(socket, QDir::System | QDir::Hidden).isEmpty();
                         }) &&
               process.state() == QProcess::Running;
    }

    // The program takes the quit signal as a close request once its window runs; before that the
    // signal ends it at once, with nothing loaded that a save could keep.
    static bool WaitUntilCaught(QProcess& process, int signal = SIGTERM) {
        return WaitUntil(kStartWaitMs, [&] { return CatchesSignal(process.processId(), signal); });
    }

    static void ExpectEndsCleanly(QProcess& process) {
        ASSERT_TRUE(process.waitForFinished(kEndWaitMs));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 0);
    }

    QString SettingsPath() const { return m_startFolder.filePath("Setting.ini"); }

    QTemporaryDir m_startFolder;
    QTemporaryDir m_runtimeFolder;  // private to the user, as the real one
    QTemporaryDir m_mapFolder;
    std::vector<std::unique_ptr<QProcess>> m_processes;
};

TEST_P(ProgramStartTest, SecondCopyEndsByItselfAndTheFirstRunsOn) {
    QProcess& first = Start(GetParam().path);
    ASSERT_TRUE(WaitUntilRunning(first, GetParam().instanceName));

    QProcess& second = Start(GetParam().path, {}, true);
    ExpectEndsCleanly(second);
    EXPECT_EQ(second.readAllStandardError().toStdString(),
              std::string(GetParam().name) + " already runs; its window was brought forward.\n");
    QThread::msleep(200);  // the first copy has handled the knock by now
    EXPECT_EQ(first.state(), QProcess::Running);

    ASSERT_TRUE(WaitUntilCaught(first));
    first.terminate();
    ExpectEndsCleanly(first);
}

// A parameter file opened while the program runs (a double-click on it) goes to the running copy,
// which answers whether it could open it; a relative name is taken in the later copy's folder.
TEST_P(ProgramStartTest, LaterStartOpensItsFileInTheRunningWindow) {
    QProcess& first = Start(GetParam().path);
    ASSERT_TRUE(WaitUntilRunning(first, GetParam().instanceName));
    ASSERT_TRUE(WaitUntilCaught(first));  // the window runs
    const std::string name = GetParam().name;
    const std::string folder = m_startFolder.path().toStdString();
    WriteFileBytes(folder + "/params.kvlm", "[Param]\r\n");
    const struct {
        QString argument;
        int exitCode;
        std::string says;
    } cases[] = {
        {"params.kvlm", 0, name + " already runs; " + folder + "/params.kvlm was opened in its window.\n"},
        {m_startFolder.filePath("missing.kvlm"), 1,
         name + " already runs; its window could not open " + folder + "/missing.kvlm.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argument.toStdString());
        QProcess& later = Start(GetParam().path, {c.argument}, true);
        ASSERT_TRUE(later.waitForFinished(kStartWaitMs));
        EXPECT_EQ(later.exitCode(), c.exitCode);
        EXPECT_EQ(later.readAllStandardError().toStdString(), c.says);
    }
    EXPECT_EQ(first.state(), QProcess::Running);
    first.terminate();
    ExpectEndsCleanly(first);
}

// The command line is answered before any window, runtime file or settings file: nothing is left behind.
TEST_P(ProgramStartTest, HelpVersionAndRefusedOptionsTouchNoFile) {
    const std::string name = GetParam().name;
    const std::string tryHelp = "Try '" + name + " --help' for more information.\n";
    const struct {
        QStringList arguments;
        int exitCode;
        std::string outStart;
        std::string errors;
    } cases[] = {
        {{"--help"}, 0, "Usage: " + name + " [OPTION]... [FILE]\n", ""},
        {{"-h"}, 0, "Usage: " + name + " [OPTION]... [FILE]\n", ""},
        {{"--version"}, 0, name + " 0.1\n", ""},
        {{"--bogus"}, 2, "", name + ": unrecognized option '--bogus'\n" + tryHelp},
        {{"-platform", "xcb"}, 2, "", name + ": unrecognized option '-p'\n" + tryHelp},
        {{"a.kvlm", "b.kvlm"}, 2, "", name + ": extra operand 'b.kvlm'\n" + tryHelp},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        QProcess& process = Start(GetParam().path, c.arguments, true);
        ASSERT_TRUE(process.waitForFinished(kEndWaitMs));
        EXPECT_EQ(process.exitCode(), c.exitCode);
        EXPECT_EQ(process.readAllStandardOutput().toStdString().substr(0, c.outStart.size()), c.outStart);
        EXPECT_EQ(process.readAllStandardError().toStdString(), c.errors);
        EXPECT_TRUE(QDir(m_startFolder.path()).isEmpty());
        EXPECT_TRUE(QDir(m_runtimeFolder.path()).isEmpty());
    }
}

// The catalogues lie in share/locale beside the program's folder: the build tree's programs find
// theirs; a copy of the program elsewhere finds none, says so, and shows the Chinese originals.
TEST_P(ProgramStartTest, FindsItsCataloguesBesideItsFolder) {
    QProcess& built = Start(GetParam().path, {"--lang=en"}, true);
    ASSERT_TRUE(WaitUntilCaught(built));
    built.terminate();
    ExpectEndsCleanly(built);
    EXPECT_EQ(built.readAllStandardError().toStdString(), "");

    const TempDir elsewhere;
    const std::filesystem::path bin = std::filesystem::canonical(elsewhere.Path()) / "bin";
    std::filesystem::create_directory(bin);
    std::filesystem::copy_file(GetParam().path, bin / GetParam().name);
    QProcess& copy = Start((bin / GetParam().name).c_str(), {"--lang=en"}, true);
    ASSERT_TRUE(WaitUntilCaught(copy));
    copy.terminate();
    ExpectEndsCleanly(copy);
    EXPECT_EQ(copy.readAllStandardError().toStdString(),
              std::string(GetParam().name) + ": no en texts (" +
                  (bin.parent_path() / "share/locale/en/LC_MESSAGES/kivrel.mo").string() +
                  ": missing); the windows stay Chinese.\n");
}

// Which of files a program opened between the watch and now.
class OpenWatch {
public:
    explicit OpenWatch(const std::vector<std::string>& files)
        : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        for (const std::string& file : files)
            m_watches.push_back(inotify_add_watch(m_fd, file.c_str(), IN_OPEN));
    }
    ~OpenWatch() { close(m_fd); }
    OpenWatch(const OpenWatch&) = delete;
    OpenWatch& operator=(const OpenWatch&) = delete;

    /// For each file, in the order given, whether it was opened since the last call.
    std::vector<bool> Opened() {
        std::vector<bool> opened(m_watches.size(), false);
        alignas(inotify_event) char buffer[4096];
        for (ssize_t got; (got = read(m_fd, buffer, sizeof buffer)) > 0;) {
            for (char* at = buffer; at < buffer + got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                for (size_t i = 0; i < m_watches.size(); ++i)
                    opened[i] = opened[i] || event->wd == m_watches[i];
                at += sizeof(inotify_event) + event->len;
            }
        }
        return opened;
    }

private:
    int m_fd;
    std::vector<int> m_watches;
};

// A parameter file is opened by the name it was given, byte for byte, also a name that is not
// UTF-8; and nothing of the command line reaches Qt: a Qt switch after "--" is a file name.
TEST_P(ProgramStartTest, OpensTheFileAsNamedAndPassesNothingToQt) {
    const TempDir files;  // removes what Qt's own folder could not name
    const std::string paramFile = (files / "params-\xFF\xFE.kvlm").string();
    const std::string styleSheet = (files / "style.qss").string();
    WriteFileBytes(paramFile, "[Param]\r\n");
    WriteFileBytes(styleSheet, "QWidget { color: red; }\n");
    OpenWatch watch({paramFile, styleSheet});
    const struct {
        std::vector<std::string> arguments;
        std::vector<bool> opened;  // the parameter file, the style sheet
    } cases[] = {
        {{paramFile}, {true, false}},
        {{"--", "-stylesheet=" + styleSheet}, {false, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.back());
        ChildProcess program;
        program.SetEnvironment("QT_QPA_PLATFORM", "offscreen");
        program.SetEnvironment("XDG_RUNTIME_DIR", m_runtimeFolder.path().toStdString());
        program.SetEnvironment("KIVREL_PORT_MAP", m_mapFolder.filePath("ports.ini").toStdString());
        program.SetWorkingDirectory(m_startFolder.path().toStdString());
        std::vector<std::string> argv = {GetParam().path};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        ASSERT_TRUE(program.Start(argv));
        ASSERT_TRUE(WaitUntil(kStartWaitMs, [&] { return CatchesSignal(program.Pid(), SIGTERM); }));
        program.Signal(SIGTERM);
        EXPECT_EQ(program.Wait(kEndWaitMs), 0) << program.Output();
        EXPECT_EQ(watch.Opened(), c.opened) << program.Output();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Programs, ProgramStartTest,
    ::testing::Values(ProgramCase{"Base", KIVREL_BASE_PROGRAM, "KIVRELBASEMAINPC", "KivrelBaseMainPC"},
                      ProgramCase{"Rover", KIVREL_ROVER_PROGRAM, "KIVRELROVERPC", "KivrelRoverPC"}),
    [](const ::testing::TestParamInfo<ProgramCase>& test) { return std::string(test.param.label); });

using ProgramSettingsTest = ProgramStartTest;

// The session's SIGTERM and a terminal's Ctrl+C (SIGINT) close the window as its close box does.
TEST_F(ProgramSettingsTest, QuitSignalInEmptyFolderWritesTheSevenDefaults) {
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        QFile::remove(SettingsPath());
        QProcess& base = Start(KIVREL_BASE_PROGRAM);
        ASSERT_TRUE(WaitUntilRunning(base, "KIVRELBASEMAINPC"));
        ASSERT_TRUE(WaitUntilCaught(base, signal));
        EXPECT_FALSE(QFileInfo::exists(SettingsPath()));  // read at start, written only at close

        ASSERT_EQ(kill(static_cast<pid_t>(base.processId()), signal), 0);
        ExpectEndsCleanly(base);
        EXPECT_EQ(FileLines(SettingsPath()), kBaseDefaults);
    }
}

TEST_F(ProgramSettingsTest, BothProgramsInOneFolderShareSettingIniEachWithItsOwnKeys) {
    QProcess& base = Start(KIVREL_BASE_PROGRAM);
    QProcess& rover = Start(KIVREL_ROVER_PROGRAM);
    ASSERT_TRUE(WaitUntilRunning(base, "KIVRELBASEMAINPC"));
    ASSERT_TRUE(WaitUntilRunning(rover, "KIVRELROVERPC"));
    ASSERT_TRUE(WaitUntilCaught(base));
    ASSERT_TRUE(WaitUntilCaught(rover));

    base.terminate();
    ExpectEndsCleanly(base);
    rover.terminate();
    ExpectEndsCleanly(rover);
    // No port is listed, so the rover has no entry selected.
    EXPECT_EQ(FileLines(SettingsPath()), kBaseDefaults + QStringList{"COM_NUM=-1"});
}

// Runs act from inside the loop of the first box that opens above window; gives up after a few
// seconds.
void WhenBoxOpensAbove(QWidget& window, std::function<void(QWidget*)> act) {
    auto* timer = new QTimer(&window);
    auto clock = std::make_shared<QDeadlineTimer>(5000);
    QObject::connect(timer, &QTimer::timeout, [&window, timer, clock, act = std::move(act)] {
        QWidget* modal = QApplication::activeModalWidget();
        QWidget* box = modal != &window ? modal : nullptr;
        if (box == nullptr && !clock->hasExpired()) return;
        timer->deleteLater();
        timer->stop();
        if (box != nullptr) act(box);
    });
    timer->start(5);
}

TEST(QuitSignalTest, ClosesTheBoxOfAWorkerFirstThenSavesAndStops) {
    TempDir startFolder;
    TestPortMap portMap;
    sim::serve::SimulatedDevice controller(sim::devices::SimKind::Base);
    ASSERT_TRUE(controller.Start());
    struct sigaction before {};
    sigaction(SIGTERM, nullptr, &before);

    FakeUsbBackend usb;
    ConfiguratorWindow<base::gui::CKivrelBaseMainPCDlg, base::core::BaseLinkEngine> program(
        startFolder / "Setting.ini", usb);
    base::gui::CKivrelBaseMainPCDlg& window = program.Window();
    auto* status = window.ControlAs<QTextEdit>(1173);
    ASSERT_NE(status, nullptr);
    QString boxCaption;
    bool boxClosed = false;
    bool unplugged = false;
    QObject::connect(status, &QTextEdit::textChanged, &window, [&] {
        if (status->toPlainText() != Q("参数下载成功") || unplugged) return;
        unplugged = true;
        // The sender's next write fails and shows its error box from the sender's thread.
        controller.Unplug();
        WhenBoxOpensAbove(window, [&](QWidget* box) {
            boxCaption = box->windowTitle();
            QObject::connect(box, &QObject::destroyed, [&] { boxClosed = true; });
            raise(SIGTERM);
        });
    });
    QTimer::singleShot(0, &window, [&] { program.Logic().OnButtonClicked(1002); });
    QTimer::singleShot(20000, &window,
                       [&] { static_cast<QDialog&>(window).reject(); });  // fails, never hangs
    {
        CloseOnQuitSignal quitSignal(window);
        window.exec();
    }

    EXPECT_EQ(boxCaption.toStdString(), "Application Error");
    EXPECT_TRUE(boxClosed);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(FileLines(QString::fromStdString((startFolder / "Setting.ini").string())), kBaseDefaults);
    // The program's own handling ends with the window.
    struct sigaction after {};
    sigaction(SIGTERM, nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler);
}

}  // namespace

}  // namespace kivrel::configurator::gui
