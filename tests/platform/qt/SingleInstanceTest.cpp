// Two guards in one process stand for two copies of a program; a death-test child stands for a
// copy that crashed.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QLocalSocket>
#include <QLockFile>
#include <QTimer>
#include <QWidget>
#include <functional>

#include "platform/qt/SingleInstance.h"
#include "tests/support/RunInChild.h"
#include "tests/support/TempDir.h"

namespace kivrel::platform::qt {

namespace {

// Stable across the death-test child (which runs the test again) and different per build folder,
// so that two builds testing at once do not meet.
QString TestName(const char* tag) {
    return QStringLiteral("KIVRELTEST%1-%2")
        .arg(tag)
        .arg(qHash(QCoreApplication::applicationFilePath()), 0, 16);
}

bool PumpUntil(const std::function<bool()>& done) {
    const QDeadlineTimer deadline(5000);
    while (!done()) {
        if (deadline.hasExpired()) return false;
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

TEST(SingleInstanceTest, LaterCopiesBringTheFirstForward) {
    const QString name = TestName("FORWARD");
    SingleInstance first(name);
    ASSERT_TRUE(first.AcquireOrActivate());
    int activations = 0;
    first.SetActivationHandler([&activations] { ++activations; });

    for (int copy = 1; copy <= 2; ++copy) {
        SingleInstance later(name);
        EXPECT_FALSE(later.AcquireOrActivate());
        EXPECT_TRUE(PumpUntil([&] { return activations == copy; }));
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
        ASSERT_TRUE(first.AcquireOrActivate());
    }
    SingleInstance next(name);
    EXPECT_TRUE(next.AcquireOrActivate());
}

TEST(SingleInstanceTest, ProgramsDoNotBlockEachOther) {
    SingleInstance base(TestName("BASE"));
    SingleInstance rover(TestName("ROVER"));
    EXPECT_TRUE(base.AcquireOrActivate());
    EXPECT_TRUE(rover.AcquireOrActivate());
}

TEST(SingleInstanceTest, CopyThatCrashedDoesNotBlockTheNextStart) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const QString name = TestName("CRASHED");
    EXPECT_EXIT(
        {
            SingleInstance crashing(name);
            // Ends without any clean-up, as a crash would: the lock file and the socket stay.
            _exit(crashing.AcquireOrActivate() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
    ASSERT_TRUE(QFileInfo::exists(SingleInstance::LockFilePath(name)));
    ASSERT_TRUE(QFileInfo::exists(SingleInstance::ServerPath(name)));

    SingleInstance restarted(name);
    ASSERT_TRUE(restarted.AcquireOrActivate());
    bool activated = false;
    restarted.SetActivationHandler([&activated] { activated = true; });
    SingleInstance later(name);
    EXPECT_FALSE(later.AcquireOrActivate());
    EXPECT_TRUE(PumpUntil([&] { return activated; })) << "the restarted copy listens on a fresh socket";
}

TEST(SingleInstanceTest, OnlyTheActivationRequestActivates) {
    const QString name = TestName("REQUEST");
    SingleInstance first(name);
    ASSERT_TRUE(first.AcquireOrActivate());
    int activations = 0;
    first.SetActivationHandler([&activations] { ++activations; });

    for (const QByteArray& junk :
         {QByteArray("activate now\n"), QByteArray(200, 'a'), QByteArray("ACTIVATE\n")}) {
        QLocalSocket peer;
        peer.connectToServer(SingleInstance::ServerPath(name));
        ASSERT_TRUE(peer.waitForConnected(2000));
        peer.write(junk);
        peer.flush();
        EXPECT_TRUE(PumpUntil([&] { return peer.state() == QLocalSocket::UnconnectedState; }))
            << "the first copy drops a peer that does not speak the request";
    }
    EXPECT_EQ(activations, 0);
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
    ASSERT_TRUE(first.AcquireOrActivate());

    x.Set(":72");
    SingleInstance otherX(name);
    EXPECT_TRUE(otherX.AcquireOrActivate());

    x.Set(":71.0");
    SingleInstance sameXOtherScreen(name);
    EXPECT_FALSE(sameXOtherScreen.AcquireOrActivate());

    wayland.Set("wayland-71");
    SingleInstance onWayland(name);
    EXPECT_TRUE(onWayland.AcquireOrActivate());
    SingleInstance sameWayland(name);
    EXPECT_FALSE(sameWayland.AcquireOrActivate());

    // A display named by a long absolute path still gives a socket path a socket can have.
    wayland.Set("/run/user/1000/" + QByteArray(200, 'w'));
    SingleInstance longName(name);
    EXPECT_TRUE(longName.AcquireOrActivate());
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
    EXPECT_TRUE(first.AcquireOrActivate());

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
