#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "platform/os/FileWriteLock.h"
#include "platform/os/WholeFile.h"

namespace kivrel::platform::os {

namespace {

constexpr auto kLockWait = std::chrono::seconds(5);
constexpr auto kLockRetry = std::chrono::milliseconds(1);

// Polls instead of blocking so that a peer that never lets go cannot hang the caller. waited tells
// whether someone else held the lock first.
bool LockWithin(int fd, std::chrono::steady_clock::time_point deadline, bool& waited) {
    waited = false;
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
        if (errno != EWOULDBLOCK && errno != EINTR) return false;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        waited = true;
        std::this_thread::sleep_for(kLockRetry);
    }
}

bool SameFile(int fd, const std::filesystem::path& path) {
    struct stat held {};
    struct stat named {};
    return ::fstat(fd, &held) == 0 && ::lstat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
           held.st_ino == named.st_ino;
}

}  // namespace

FileWriteLock::FileWriteLock(const std::filesystem::path& file) {
    // A link that a save may not follow takes no lock, so nothing is written.
    const std::optional<std::filesystem::path> target = FollowLinks(file);
    if (!target) return;
    m_target = *target;
    m_lockPath = m_target.parent_path() / ("." + m_target.filename().string().substr(0, 100) + ".lock");
    const int error = LockLockFile();
    // Only a folder that takes no new file sends the lock to the file itself.
    if (error == EACCES || error == EPERM || error == EROFS) LockTargetItself();
}

FileWriteLock::~FileWriteLock() {
    if (m_fd < 0) return;
    // Removed while still held: a peer waiting on this lock file sees it gone and takes a new one.
    if (m_ownsLockFile) ::unlink(m_lockPath.c_str());
    ::close(m_fd);
}

int FileWriteLock::LockLockFile() {
    auto deadline = std::chrono::steady_clock::now() + kLockWait;
    while (std::chrono::steady_clock::now() < deadline) {
        const int fd = ::open(m_lockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) return errno;
        bool waited = false;
        if (!LockWithin(fd, deadline, waited)) {
            ::close(fd);
            return ETIMEDOUT;
        }
        // The holder before us may have removed the lock file it held; then this one is stale.
        if (SameFile(fd, m_lockPath)) {
            m_fd = fd;
            m_ownsLockFile = true;
            return 0;
        }
        ::close(fd);
        // A holder let go: it was not hung, so the limit starts again for the next one. A peer
        // that writes many times in a row must not make this write fail.
        if (waited) deadline = std::chrono::steady_clock::now() + kLockWait;
    }
    return ETIMEDOUT;
}

void FileWriteLock::LockTargetItself() {
    const int fd = ::open(m_target.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return;
    struct stat info {};
    bool waited = false;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
        !LockWithin(fd, std::chrono::steady_clock::now() + kLockWait, waited)) {
        ::close(fd);
        return;
    }
    m_fd = fd;
}

}  // namespace kivrel::platform::os
