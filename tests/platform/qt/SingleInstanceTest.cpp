// Two guards in one process stand for two copies of a program (the later one on a thread of its
// own, as it waits for the first copy's answer); a death-test child stands for a copy that crashed.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QLockFile>
#include <QTimer>
#include <QWidget>
#include <cstring>
#include <functional>
#include <future>

#include "platform/qt/LocalRequest.h"
#include "platform/qt/SingleInstance.h"
#include "tests/support/RunInChild.h"
#include "tests/support/TempDir.h"

namespace kivrel::platform::qt {

namespace {

using Answer = SingleInstance::Answer;
using Start = SingleInstance::Start;

// Stable across the death-test child (which runs the test again) and different per build folder,
// so that two builds testing at once do not meet.
QString TestName(const char* tag) {
    return QStringLiteral("KIVRELTEST%1-%2")
        .arg(tag)
        .arg(qHash(QCoreApplication::applicationFilePath()), 0, 16);
}

bool PumpUntil(const std::function<bool()>& done) {
    const QDeadlineTimer deadline(10000);
    while (!done()) {
        if (deadline.hasExpired()) return false;
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

// Runs work on a thread of its own while this thread's event loop answers, as the first copy's does.
template <typename Work>
auto WhileAnswering(Work work) {
    auto result = std::async(std::launch::async, std::move(work));
    PumpUntil([&] { return result.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
    return result.get();
}

// A later copy of name, started with file.
Start StartLaterCopy(const QString& name, const std::filesystem::path& file = {}) {
    return WhileAnswering([&] { return SingleInstance(name).AcquireOrHandOver(file); });
}

// What a peer gets back for request; nothing when it was dropped unanswered.
std::optional<std::string> AskDirectly(const QString& name, const std::string& request) {
    return WhileAnswering([&] {
        return SendLocalRequest(QFile::encodeName(SingleInstance::ServerPath(name)).toStdString(), request,
                                std::chrono::steady_clock::now() + std::chrono::seconds(5));
    });
}

// A later start comes to the first copy with its file, and the first copy's answer is the later
// one's result.
TEST(SingleInstanceTest, LaterCopiesHandTheirStartToTheFirst) {
    const QString name = TestName("FORWARD");
    SingleInstance first(name);
    ASSERT_EQ(first.AcquireOrHandOver(), Start::First);
    std::vector<std::filesystem::path> handed;
    Answer answer = Answer::Done;
    first.SetStartHandler([&](const std::filesystem::path& file) {
        handed.push_back(file);
        return answer;
    });

    const std::filesystem::path file = "/home/user/params \n\xFF.kvlm";  // any byte but NUL
    const struct {
        std::filesystem::path file;
        Answer answer;
        Start start;
    } cases[] = {
        {{}, Answer::Done, Start::Done},
        {file, Answer::Done, Start::Done},
        {file, Answer::FileNotOpened, Start::FileNotOpened},
        {file, Answer::Busy, Start::Busy},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.answer));
        handed.clear();
        answer = c.answer;
        EXPECT_EQ(StartLaterCopy(name, c.file), c.start);
        EXPECT_EQ(handed, std::vector<std::filesystem::path>{c.file});
    }

    // Only this user may knock.
    const QFile::Permissions others =
        QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;
    EXPECT_EQ(QFileInfo(SingleInstance::ServerPath(name)).permissions() & others, QFile::Permissions());
}

TEST(SingleInstanceTest, NameIsFreeAgainWhenTheFirstCopyEnds) {
    const QString name = TestName("ENDS");
    {
        SingleInstance first(name);
        ASSERT_EQ(first.AcquireOrHandOver(), Start::First);
    }
    SingleInstance next(name);
    EXPECT_EQ(next.AcquireOrHandOver(), Start::First);
}

TEST(SingleInstanceTest, ProgramsDoNotBlockEachOther) {
    SingleInstance base(TestName("BASE"));
    SingleInstance rover(TestName("ROVER"));
    EXPECT_EQ(base.AcquireOrHandOver(), Start::First);
    EXPECT_EQ(rover.AcquireOrHandOver(), Start::First);
}

TEST(SingleInstanceTest, CopyThatCrashedDoesNotBlockTheNextStart) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const QString name = TestName("CRASHED");
    EXPECT_EXIT(
        {
            SingleInstance crashing(name);
            // Ends without any clean-up, as a crash would: the lock file and the socket stay.
            _exit(crashing.AcquireOrHandOver() == Start::First ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
    ASSERT_TRUE(QFileInfo::exists(SingleInstance::LockFilePath(name)));
    ASSERT_TRUE(QFileInfo::exists(SingleInstance::ServerPath(name)));

    SingleInstance restarted(name);
    ASSERT_EQ(restarted.AcquireOrHandOver(), Start::First);
    restarted.SetStartHandler([](const std::filesystem::path&) { return Answer::Done; });
    EXPECT_EQ(StartLaterCopy(name), Start::Done) << "the restarted copy listens on a fresh socket";
}

TEST(SingleInstanceTest, OnlyWholeRequestsOfTheProtocolAreAnswered) {
    const QString name = TestName("REQUEST");
    SingleInstance first(name);
    ASSERT_EQ(first.AcquireOrHandOver(), Start::First);
    int starts = 0;
    first.SetStartHandler([&starts](const std::filesystem::path&) {
        ++starts;
        return Answer::Done;
    });

    const std::string tooLong = "open\n/" + std::string(5000, 'a');
    for (const std::string& junk :
         {std::string("activate now\n"), std::string(200, 'a'), std::string("ACTIVATE\n"),
          std::string("open\nrelative.kvlm"), std::string("open\n/a\0b.kvlm", 14), tooLong}) {
        SCOPED_TRACE(junk.substr(0, 20));
        const std::optional<std::string> answer = AskDirectly(name, junk);
        EXPECT_TRUE(!answer || answer->empty()) << *answer;
    }
    EXPECT_EQ(starts, 0);
    EXPECT_EQ(AskDirectly(name, "activate\n"), "done\n");
    EXPECT_EQ(starts, 1);
}

// A peer that connects and never finishes its request (a hung or hostile process of the user) does
// not keep later starts from being answered.
TEST(SingleInstanceTest, APeerThatNeverFinishesDoesNotBlockLaterStarts) {
    const QString name = TestName("SILENT");
    SingleInstance first(name);
    ASSERT_EQ(first.AcquireOrHandOver(), Start::First);
    first.SetStartHandler([](const std::filesystem::path&) { return Answer::Done; });

    std::vector<int> silent;
    for (int i = 0; i < 3; ++i) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray path = QFile::encodeName(SingleInstance::ServerPath(name));
        std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()) + 1);
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        ASSERT_EQ(connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        ASSERT_EQ(write(fd, "open\n/half", 10), 10);
        silent.push_back(fd);
    }
    EXPECT_EQ(StartLaterCopy(name, "/home/user/a.kvlm"), Start::Done);
    for (const int fd : silent) close(fd);
}

// Sets an environment variable for one scope, and puts the old value back after.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const QByteArray& value)
        : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name)) {
        Set(value);
    }
    ~ScopedEnv() {
        if (m_had) {
            qputenv(m_name, m_old);
        } else {
            qunsetenv(m_name);
        }
    }
    void Set(const QByteArray& value) {
        if (value.isNull()) {
            qunsetenv(m_name);
        } else {
            qputenv(m_name, value);
        }
    }

private:
    const char* m_name;
    bool m_had;
    QByteArray m_old;
};

// The named mutex was per session: a copy on another display, X or Wayland, does not keep a start
// on this one from showing its window; on the same display there is still one copy.
TEST(SingleInstanceTest, OneCopyPerDisplay) {
    const QString name = TestName("DISPLAY");
    ScopedEnv wayland("WAYLAND_DISPLAY", QByteArray());
    ScopedEnv x("DISPLAY", ":71");
    SingleInstance first(name);
    ASSERT_EQ(first.AcquireOrHandOver(), Start::First);
    first.SetStartHandler([](const std::filesystem::path&) { return Answer::Done; });

    x.Set(":72");
    SingleInstance otherX(name);
    EXPECT_EQ(otherX.AcquireOrHandOver(), Start::First);

    x.Set(":71.0");
    EXPECT_EQ(StartLaterCopy(name), Start::Done);

    wayland.Set("wayland-71");
    SingleInstance onWayland(name);
    EXPECT_EQ(onWayland.AcquireOrHandOver(), Start::First);
    onWayland.SetStartHandler([](const std::filesystem::path&) { return Answer::Done; });
    EXPECT_EQ(StartLaterCopy(name), Start::Done);

    // A display named by a long absolute path still gives a socket path a socket can have.
    wayland.Set("/run/user/1000/" + QByteArray(200, 'w'));
    SingleInstance longName(name);
    EXPECT_EQ(longName.AcquireOrHandOver(), Start::First);
    EXPECT_LT(SingleInstance::ServerPath(name).toUtf8().size(), 100);
}

// Without a runtime folder of its own, the lock and the socket go to a private folder under the
// cache folder, never to the shared temp folder: there another user could take the name of this
// user's fallback runtime folder and hold the lock with a process of the program's name, and every
// start would end without a window.
TEST(SingleInstanceTest, AnotherUserCannotHoldTheLockWithoutARuntimeFolder) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
    const QString name = TestName("SHARED");
    tests::support::TempDir sharedTemp;
    tests::support::TempDir cacheHome;
    ASSERT_EQ(chmod(sharedTemp.Path().c_str(), 01777), 0);
    const QString shared = QString::fromStdString(sharedTemp.Path().string());
    ScopedEnv runtime("XDG_RUNTIME_DIR", QByteArray());
    ScopedEnv temp("TMPDIR", shared.toUtf8());
    ScopedEnv cache("XDG_CACHE_HOME", QByteArray::fromStdString(cacheHome.Path().string()));
    ScopedEnv wayland("WAYLAND_DISPLAY", QByteArray());
    ScopedEnv x("DISPLAY", ":73");

    // The other user's process takes the runtime folder name Qt falls back to, and the lock where a
    // copy of this user would look for it in the shared temp folder; it holds them until told.
    int ready[2];
    int done[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(done), 0);
    const QString userRuntime = shared + "/runtime-" + QString::fromLocal8Bit(getpwuid(geteuid())->pw_name);
    const QString sharedLock = QStringLiteral("%1/%2-%3-x_73.lock").arg(shared, name).arg(geteuid());
    const pid_t other = tests::support::StartAsOrdinaryUser([&] {
        QLockFile lock(sharedLock);
        if (!QDir().mkdir(userRuntime) || !lock.tryLock(0)) return 1;
        char byte = 1;
        if (write(ready[1], &byte, 1) != 1) return 2;
        close(done[1]);
        return read(done[0], &byte, 1) == 0 ? 0 : 3;
    });
    close(ready[1]);
    close(done[0]);
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1) << "the other user's process could not take the names";

    SingleInstance first(name);
    EXPECT_EQ(first.AcquireOrHandOver(), Start::First);

    close(done[1]);
    EXPECT_EQ(tests::support::FinishChild(other), 0);
    close(ready[0]);
    const QFileInfo lock(SingleInstance::LockFilePath(name));
    EXPECT_TRUE(lock.exists());
    EXPECT_TRUE(lock.absolutePath().startsWith(QString::fromStdString(cacheHome.Path().string()) + "/"))
        << lock.absolutePath().toStdString();
    struct stat folder {};
    ASSERT_EQ(stat(lock.absolutePath().toLocal8Bit().constData(), &folder), 0);
    EXPECT_EQ(folder.st_uid, geteuid());
    EXPECT_EQ(folder.st_mode & 0777, 0700u);
}

TEST(SingleInstanceTest, BringToFrontRestoresAMinimisedWindow) {
    QWidget window;
    window.setWindowTitle("KivrelRoverPC");
    window.showMinimized();
    ASSERT_TRUE(window.isMinimized());

    SingleInstance::BringToFront(window);

    EXPECT_FALSE(window.isMinimized());
    EXPECT_TRUE(window.isVisible());
}

}  // namespace

}  // namespace kivrel::platform::qt
