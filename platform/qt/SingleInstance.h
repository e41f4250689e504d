#pragma once
#include <QString>
#include <functional>
#include <memory>

class QLocalServer;
class QLockFile;
class QWidget;

namespace kivrel::platform::qt {

// Keeps one running copy of a program per user and session (told apart by the display, X or
// Wayland, the program shows on). The first copy holds a lock file and listens on a local socket,
// both in a folder private to the user (see PrivateRuntimeFolder) and named after user and
// display; a later copy finds the lock
// held, asks the first copy over the socket to bring its window forward, and ends. A lock left by a
// copy that crashed is recognised by its process id and taken over.
class SingleInstance {
public:
    /// instanceName: the program's mutex name, e.g. "KIVRELROVERPC".
    explicit SingleInstance(const QString& instanceName);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    /// Window thread, at start. True: this is the first copy (also when the lock cannot be created
    /// at all or there is no private folder for it: then the program starts normally). False: another copy
    /// runs and has been asked to come forward (if it could be reached); this copy should end without showing
    /// anything.
    bool AcquireOrActivate();

    /// Window thread. Runs on each activation request of a later copy (needs the event loop).
    void SetActivationHandler(std::function<void()> handler);

    /// Window thread. Restores window if it is minimised, shows it and brings it to the front.
    static void BringToFront(QWidget& window);

    /// Where the lock file and the socket of instanceName live for the current user and display;
    /// empty when the user has no private folder for them.
    static QString LockFilePath(const QString& instanceName);
    static QString ServerPath(const QString& instanceName);

private:
    void Listen();
    void AcceptRequests();
    static void AskFirstCopyToActivate(const QString& serverPath);

    QString m_instanceName;
    std::unique_ptr<QLockFile> m_lock;
    std::unique_ptr<QLocalServer> m_server;
    std::function<void()> m_onActivate;
};

}  // namespace kivrel::platform::qt
