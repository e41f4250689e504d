#pragma once
#include <filesystem>

namespace kivrel::platform::os {

// An advisory lock (flock) that keeps the read-modify-write of one file by other processes (or
// threads) out while it is held, so that neither drops the other's change. It lives on a hidden
// lock file beside the file, removed again on release; where the folder takes no new file, on the
// file itself (then rewritten in place, so it keeps its identity).
class FileWriteLock {
public:
    /// Any thread. Waits for the lock of file, at most a few seconds for each holder: a peer that
    /// holds it longer is hung, and waiting for it would hang this program too.
    explicit FileWriteLock(const std::filesystem::path& file);
    ~FileWriteLock();
    FileWriteLock(const FileWriteLock&) = delete;
    FileWriteLock& operator=(const FileWriteLock&) = delete;

    /// False when no lock could be taken; the caller then writes nothing.
    bool Held() const { return m_fd >= 0; }

private:
    /// 0 when held; else the errno of the failed open, or ETIMEDOUT.
    int LockLockFile();
    void LockTargetItself();

    std::filesystem::path m_target;
    std::filesystem::path m_lockPath;
    int m_fd = -1;
    bool m_ownsLockFile = false;
};

}  // namespace kivrel::platform::os
