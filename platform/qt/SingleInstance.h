#pragma once
#include <QString>
#include <filesystem>
#include <functional>
#include <memory>

class QWidget;

namespace kivrel::platform::qt {

class LocalRequestServer;

// Keeps one running copy of a program per user and display (X or Wayland) the program shows on.
// The first copy holds a lock file and listens on a local socket, both in a folder private to the
// user (see PrivateRuntimeFolder) and named after program, user and display; a later copy finds
// the lock held and hands its start to the first copy over the socket: come forward, and open the
// file the later copy was given. The kernel lets go of the lock of a copy that crashed, so the
// next start takes it over.
class SingleInstance {
public:
    /// What the first copy made of a later copy's start.
    enum class Answer {
        Done,           // came forward, and opened the file if one was given
        FileNotOpened,  // came forward; the file could not be opened
        Busy,           // came forward; it waits for an answer in a box, so the file was not opened
    };
    /// The start of this copy: the first, or a later one with the first copy's answer.
    enum class Start { First, Done, FileNotOpened, Busy, NoAnswer };

    /// instanceName: the program's mutex name, e.g. "KIVRELROVERPC".
    explicit SingleInstance(const QString& instanceName);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    /// Window thread, at start. First: this is the first copy (also when no lock can be had at all:
    /// then the program starts normally). Otherwise another copy runs and was asked to come forward
    /// and to open file (an absolute path; empty for none); NoAnswer when it did not answer in time.
    /// This copy should then end without showing anything.
    Start AcquireOrHandOver(const std::filesystem::path& file = {});

    /// Window thread. Answers each later copy's start on the event loop; file is empty when the
    /// later copy was given none.
    void SetStartHandler(std::function<Answer(const std::filesystem::path& file)> handler);

    /// Window thread. Restores window if it is minimised, shows it and brings it to the front.
    static void BringToFront(QWidget& window);

    /// Where the lock file and the socket of instanceName live for the current user and display;
    /// empty when the user has no private folder for them.
    static QString LockFilePath(const QString& instanceName);
    static QString ServerPath(const QString& instanceName);

private:
    QString m_instanceName;
    int m_lockFd = -1;
    std::unique_ptr<LocalRequestServer> m_server;
};

}  // namespace kivrel::platform::qt
