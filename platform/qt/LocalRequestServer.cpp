#include "platform/qt/LocalRequestServer.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/qt/LocalRequest.h"

namespace kivrel::platform::qt {

namespace {

// A peer writes its request at once; one that keeps a connection open without finishing it is
// dropped after this long.
constexpr int kRequestTimeMs = 2000;
// More peers at once than the program has copies being started is not a start; the rest wait.
constexpr size_t kMaxConnections = 8;

}  // namespace

LocalRequestServer::~LocalRequestServer() {
    // Each notifier goes before its descriptor.
    for (const Connection& connection : m_connections) {
        delete connection.notifier;
        delete connection.deadline;
        ::close(connection.fd);
    }
    m_notifier.reset();
    if (m_fd >= 0) {
        ::close(m_fd);
        ::unlink(m_path.c_str());
    }
}

bool LocalRequestServer::Listen(const std::string& path, size_t maxRequest) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return false;
    ::unlink(path.c_str());
    // Made 0600 from the start: the folder is private already, and no moment exists when it is not.
    const mode_t mask = ::umask(0177);
    const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::umask(mask);
    if (!bound || ::listen(fd, static_cast<int>(kMaxConnections)) != 0) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    m_path = path;
    m_maxRequest = maxRequest;
    return true;
}

void LocalRequestServer::SetHandler(Handler handler) {
    m_handler = std::move(handler);
    if (m_fd < 0 || m_notifier) return;
    m_notifier = std::make_unique<QSocketNotifier>(m_fd, QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] { AcceptConnections(); });
    // Requests that came while the window was being made.
    AcceptConnections();
}

void LocalRequestServer::AcceptConnections() {
    while (m_connections.size() < kMaxConnections) {
        const int fd = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) return;  // EAGAIN: none waiting; anything else: try again at the next notice
        if (!PeerIsThisUser(fd)) {
            ::close(fd);
            continue;
        }
        Connection& connection = m_connections.emplace_back();
        connection.fd = fd;
        connection.notifier = new QSocketNotifier(fd, QSocketNotifier::Read, &m_owner);
        QObject::connect(connection.notifier, &QSocketNotifier::activated,
                         [this, &connection] { ReadFrom(connection); });
        connection.deadline = new QTimer(&m_owner);
        connection.deadline->setSingleShot(true);
        QObject::connect(connection.deadline, &QTimer::timeout, [this, &connection] { Drop(connection); });
        connection.deadline->start(kRequestTimeMs);
    }
    // Full: the listening socket's queue keeps the rest until a connection ends.
    m_notifier->setEnabled(false);
}

void LocalRequestServer::ReadFrom(Connection& connection) {
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(connection.fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) return;  // the rest comes later
        if (n < 0) return Drop(connection);
        if (n == 0) break;  // the whole request
        connection.request.append(buffer, static_cast<size_t>(n));
        if (connection.request.size() > m_maxRequest) return Drop(connection);
    }
    // The handler may take a while (it opens a file): no notice of this connection may come meanwhile.
    connection.notifier->setEnabled(false);
    connection.deadline->stop();
    const std::string answer = m_handler(connection.request);
    // The answer is a few bytes into an empty socket buffer: one send takes it whole.
    (void)::send(connection.fd, answer.data(), answer.size(), MSG_NOSIGNAL);
    Drop(connection);
}

void LocalRequestServer::Drop(Connection& connection) {
    for (QObject* watcher :
         {static_cast<QObject*>(connection.notifier), static_cast<QObject*>(connection.deadline)}) {
        watcher->disconnect();
        watcher->deleteLater();
    }
    connection.notifier->setEnabled(false);
    connection.deadline->stop();
    ::close(connection.fd);
    m_connections.remove_if([&connection](const Connection& c) { return &c == &connection; });
    if (m_notifier) m_notifier->setEnabled(true);
}

}  // namespace kivrel::platform::qt
