#include "platform/qt/SingleInstance.h"

#include <unistd.h>

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QRegularExpression>
#include <QThread>
#include <QWidget>
#include <filesystem>

#include "platform/os/PrivateRuntimeFolder.h"

namespace kivrel::platform::qt {

namespace {

constexpr char kActivateRequest[] = "activate\n";
// Anything longer than the one request is not ours: the connection is dropped.
constexpr qint64 kMaxRequestLength = 64;
// A first copy that has just taken the lock may not listen yet.
constexpr int kConnectWaitMs = 2000;
constexpr unsigned long kConnectRetryMs = 50;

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
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9:._-]{1,32}$"));
    if (key.isEmpty()) return QStringLiteral("nodisplay");
    if (plain.match(key).hasMatch()) return QString(key).replace(':', '_');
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

SingleInstance::~SingleInstance() = default;

QString SingleInstance::LockFilePath(const QString& instanceName) {
    return UserFilePath(instanceName, ".lock");
}

QString SingleInstance::ServerPath(const QString& instanceName) {
    return UserFilePath(instanceName, ".socket");
}

bool SingleInstance::AcquireOrActivate() {
    const QString lockPath = LockFilePath(m_instanceName);
    if (lockPath.isEmpty()) return true;  // nowhere to keep a lock: start normally
    m_lock = std::make_unique<QLockFile>(lockPath);
    // Held for the program's whole life, so it is stale only when the process that wrote it is gone.
    m_lock->setStaleLockTime(0);
    if (m_lock->tryLock(0)) {
        Listen();
        return true;
    }
    const bool heldByAnotherCopy = m_lock->error() == QLockFile::LockFailedError;
    m_lock.reset();
    if (!heldByAnotherCopy) return true;  // the lock cannot be created at all: start normally
    AskFirstCopyToActivate(ServerPath(m_instanceName));
    return false;
}

void SingleInstance::SetActivationHandler(std::function<void()> handler) {
    m_onActivate = std::move(handler);
}

void SingleInstance::BringToFront(QWidget& window) {
    if (window.isMinimized()) window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.show();
    window.raise();
    window.activateWindow();
}

void SingleInstance::Listen() {
    const QString path = ServerPath(m_instanceName);
    // We hold the lock, so a socket file still there was left by a copy that crashed.
    QLocalServer::removeServer(path);
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(path)) {
        // Still the only copy; later copies just cannot bring this one forward.
        m_server.reset();
        return;
    }
    QObject::connect(m_server.get(), &QLocalServer::newConnection, [this] { AcceptRequests(); });
}

void SingleInstance::AcceptRequests() {
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        auto readRequest = [this, socket] {
            if (!socket->canReadLine()) {
                if (socket->bytesAvailable() > kMaxRequestLength) socket->abort();
                return;
            }
            const QByteArray line = socket->readLine(kMaxRequestLength + 1);
            socket->abort();
            socket->deleteLater();
            if (line == kActivateRequest && m_onActivate) m_onActivate();
        };
        QObject::connect(socket, &QLocalSocket::readyRead, socket, readRequest);
        if (socket->bytesAvailable() > 0) readRequest();
    }
}

void SingleInstance::AskFirstCopyToActivate(const QString& serverPath) {
    QLocalSocket socket;
    const QDeadlineTimer deadline(kConnectWaitMs);
    for (;;) {
        socket.connectToServer(serverPath);
        if (socket.waitForConnected(static_cast<int>(deadline.remainingTime()))) break;
        // No window to bring forward: this copy ends anyway.
        if (deadline.hasExpired()) return;
        QThread::msleep(kConnectRetryMs);
    }
    socket.write(kActivateRequest);
    socket.waitForBytesWritten(static_cast<int>(deadline.remainingTime()));
    socket.disconnectFromServer();
}

}  // namespace kivrel::platform::qt
