#pragma once
#include <QObject>
#include <QSocketNotifier>
#include <QTimer>
#include <functional>
#include <list>
#include <memory>
#include <string>

namespace kivrel::platform::qt {

// The answering side of platform/qt/LocalRequest.h on the window thread's event loop: listens on a
// local socket and hands every whole request of a process of this user to a handler, whose answer
// goes back. A peer of another user, a request longer than the limit and one not finished in time
// are dropped unanswered, so no peer can stall the others or the window.
class LocalRequestServer {
public:
    /// Window thread: the answer to request.
    using Handler = std::function<std::string(const std::string& request)>;

    LocalRequestServer() = default;
    /// Stops listening and removes the socket.
    ~LocalRequestServer();
    LocalRequestServer(const LocalRequestServer&) = delete;
    LocalRequestServer& operator=(const LocalRequestServer&) = delete;

    /// Window thread. Listens at path (a socket left there is replaced: the caller knows it stale),
    /// open to this user only. Connections wait in the queue until SetHandler. False when no socket
    /// could be made there.
    bool Listen(const std::string& path, size_t maxRequest);
    /// Window thread. Starts answering; runs handler on the event loop for each request.
    void SetHandler(Handler handler);

private:
    struct Connection {
        int fd = -1;
        // Children of m_owner, deleted later when the connection ends: their own signal may be
        // running then.
        QSocketNotifier* notifier = nullptr;
        QTimer* deadline = nullptr;
        std::string request;
    };

    void AcceptConnections();
    void ReadFrom(Connection& connection);
    void Drop(Connection& connection);

    QObject m_owner;
    int m_fd = -1;
    std::string m_path;
    size_t m_maxRequest = 0;
    Handler m_handler;
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::list<Connection> m_connections;
};

}  // namespace kivrel::platform::qt
