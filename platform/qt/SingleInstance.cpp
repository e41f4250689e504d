#include "platform/qt/SingleInstance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QWidget>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <string>

#include "platform/os/PrivateRuntimeFolder.h"
#include "platform/qt/LocalRequest.h"
#include "platform/qt/LocalRequestServer.h"

namespace kivrel::platform::qt {

namespace {

// A later copy's start: "activate\n" alone, or "open\n" and the file's absolute path, byte for
// byte (a name may hold any byte but NUL). The answer is one word on a line.
constexpr char kActivate[] = "activate\n";
constexpr char kOpen[] = "open\n";
constexpr size_t kMaxRequest = sizeof kOpen + PATH_MAX;
constexpr char kDone[] = "done\n";
constexpr char kNotOpened[] = "not-opened\n";
constexpr char kBusy[] = "busy\n";
// For the first copy to start listening (it may have just taken the lock) and to answer.
constexpr std::chrono::seconds kAnswerWait{5};

// The display the program shows on stands for its session, as the session-wide named mutex did:
// a copy on another display or in another session is not this session's copy. The Wayland
// display comes first (it names the session also for programs that use its X server); an X
// display's screen number is not part of it.
QString DisplayKey() {
    const QString wayland = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (!wayland.isEmpty()) return QStringLiteral("wl") + wayland;
    QString x = qEnvironmentVariable("DISPLAY");
    const qsizetype colon = x.lastIndexOf(':');
    const qsizetype dot = x.indexOf('.', colon);
    if (colon >= 0 && dot >= 0) x.truncate(dot);
    return x.isEmpty() ? QString() : QStringLiteral("x") + x;
}

// Safe in a file name and short enough for a socket path: a long or unusual key becomes a hash.
QString FileNamePart(const QString& key) {
    if (key.isEmpty()) return QStringLiteral("nodisplay");
    const bool plain = key.size() <= 32 && std::all_of(key.begin(), key.end(), [](QChar c) {
                           return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') ||
                                  (c >= u'0' && c <= u'9') || c == u':' || c == u'.' || c == u'_' ||
                                  c == u'-';
                       });
    if (plain) return QString(key).replace(':', '_');
    return QString::fromLatin1(
        QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex().left(16));
}

// In a folder only this user may write to: in a shared one, another user could hold the lock first
// and keep the program from ever showing its window.
QString UserFilePath(const QString& instanceName, const char* suffix) {
    const std::filesystem::path folder = platform::os::PrivateRuntimeFolder();
    if (folder.empty()) return {};
    return QDir(QFile::decodeName(folder.c_str()))
        .filePath(QStringLiteral("%1-%2-%3%4")
                      .arg(instanceName)
                      .arg(getuid())
                      .arg(FileNamePart(DisplayKey()))
                      .arg(suffix));
}

}  // namespace

SingleInstance::SingleInstance(const QString& instanceName) : m_instanceName(instanceName) {}

SingleInstance::~SingleInstance() {
    m_server.reset();  // the socket goes before the lock that guards it
    if (m_lockFd >= 0) ::close(m_lockFd);
}

QString SingleInstance::LockFilePath(const QString& instanceName) {
    return UserFilePath(instanceName, ".lock");
}

QString SingleInstance::ServerPath(const QString& instanceName) {
    return UserFilePath(instanceName, ".socket");
}

SingleInstance::Start SingleInstance::AcquireOrHandOver(const std::filesystem::path& file) {
    const QString lockPath = LockFilePath(m_instanceName);
    if (lockPath.isEmpty()) return Start::First;  // nowhere to keep a lock: start normally
    const int fd =
        ::open(QFile::encodeName(lockPath).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return Start::First;  // the lock cannot be created at all: start normally
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        m_lockFd = fd;
        // We hold the lock, so a socket still there was left by a copy that crashed.
        auto server = std::make_unique<LocalRequestServer>();
        // Without it this is still the only copy; later copies just cannot reach it.
        if (server->Listen(QFile::encodeName(ServerPath(m_instanceName)).toStdString(), kMaxRequest)) {
            m_server = std::move(server);
        }
        return Start::First;
    }
    const bool heldByAnotherCopy = errno == EWOULDBLOCK;
    ::close(fd);
    if (!heldByAnotherCopy) return Start::First;
    const std::string request = file.empty() ? std::string(kActivate) : kOpen + file.string();
    const std::optional<std::string> answer =
        SendLocalRequest(QFile::encodeName(ServerPath(m_instanceName)).toStdString(), request,
                         std::chrono::steady_clock::now() + kAnswerWait);
    if (answer == kDone) return Start::Done;
    if (answer == kNotOpened) return Start::FileNotOpened;
    if (answer == kBusy) return Start::Busy;
    return Start::NoAnswer;
}

void SingleInstance::SetStartHandler(std::function<Answer(const std::filesystem::path& file)> handler) {
    if (!m_server) return;
    m_server->SetHandler([handler = std::move(handler)](const std::string& request) -> std::string {
        std::filesystem::path file;
        if (request.rfind(kOpen, 0) == 0) {
            // Only a whole absolute name: a relative one would be taken in this copy's folder.
            if (request.find('\0') != std::string::npos) return {};
            file = request.substr(sizeof kOpen - 1);
            if (!file.is_absolute()) return {};
        } else if (request != kActivate) {
            return {};  // not ours: no answer
        }
        switch (handler(file)) {
            case Answer::Done:
                return kDone;
            case Answer::FileNotOpened:
                return kNotOpened;
            case Answer::Busy:
                return kBusy;
        }
        return {};
    });
}

void SingleInstance::BringToFront(QWidget& window) {
    if (window.isMinimized()) window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.show();
    window.raise();
    window.activateWindow();
}

}  // namespace kivrel::platform::qt
