#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <system_error>

#include "platform/os/WholeFile.h"

namespace kivrel::platform::os {

namespace {

// Closes a descriptor on every path out of a function.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor() { Close(); }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return m_fd; }
    bool Close() {
        if (m_fd < 0) return true;
        const bool closed = ::close(m_fd) == 0;
        m_fd = -1;
        return closed;
    }

private:
    int m_fd;
};

// Writes all of bytes at offset (or at the file position when offset is negative).
bool WriteAll(int fd, std::string_view bytes, off_t offset = -1) {
    while (!bytes.empty()) {
        const ssize_t written = offset < 0 ? ::write(fd, bytes.data(), bytes.size())
                                           : ::pwrite(fd, bytes.data(), bytes.size(), offset);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(written));
        if (offset >= 0) offset += written;
    }
    return true;
}

// Reads from fd until its end: 0, the errno of a failed read, or EFBIG when more than maxBytes come.
int ReadAll(int fd, std::string& bytes, size_t maxBytes) {
    char chunk[65536];
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got == 0) return 0;
        if (got < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        bytes.append(chunk, static_cast<size_t>(got));
        if (bytes.size() > maxBytes) return EFBIG;
    }
}

// The start of every temporary name of file: hidden, next to it.
std::string TemporaryPrefixFor(const std::filesystem::path& file) {
    return "." + file.filename().string().substr(0, 100) + ".tmp-";
}

// Unique within this process; O_EXCL guards against others.
std::filesystem::path TemporaryNameFor(const std::filesystem::path& file) {
    static std::atomic<unsigned> counter{0};
    return file.parent_path() / (TemporaryPrefixFor(file) + std::to_string(::getpid()) + "-" +
                                 std::to_string(counter.fetch_add(1)));
}

// The process id in "<pid>-<n>", or 0 when rest is not of that form.
pid_t WriterOf(std::string_view rest) {
    const size_t dash = rest.find('-');
    if (dash == 0 || dash == rest.npos || dash + 1 == rest.size()) return 0;
    long pid = 0;
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + dash, pid);
    if (error != std::errc() || end != rest.data() + dash || pid <= 0) return 0;
    for (const char c : rest.substr(dash + 1)) {
        if (c < '0' || c > '9') return 0;
    }
    return static_cast<pid_t>(pid);
}

// A write killed between creating and renaming its temporary leaves it behind; once its process
// is gone, nobody will finish it.
void RemoveStaleTemporaries(const std::filesystem::path& target) {
    const std::string prefix = TemporaryPrefixFor(target);
    const std::filesystem::path folder = target.parent_path().empty() ? "." : target.parent_path();
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!name.starts_with(prefix)) continue;
        const pid_t writer = WriterOf(std::string_view(name).substr(prefix.size()));
        if (writer == 0 || writer == ::getpid()) continue;
        if (::kill(writer, 0) == 0 || errno != ESRCH) continue;
        ::unlink(it->path().c_str());
    }
}

// Best effort: makes the rename itself survive a power cut.
void SyncFolder(const std::filesystem::path& folder) {
    FileDescriptor dir(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Get() >= 0) ::fsync(dir.Get());
}

// The folder, not the file, refused: the file may still be written where it is.
bool FolderRefused(int error) { return error == EACCES || error == EPERM || error == EROFS; }

// Truncate-and-write through the open file for a folder that takes no new names. Not atomic, so on
// failure the old bytes are written back.
bool RewriteInPlace(int fd, std::string_view bytes) {
    std::string old;
    const bool kept = ::lseek(fd, 0, SEEK_SET) == 0 && ReadAll(fd, old, kWholeFileMaxBytes) == 0;
    const bool ok =
        WriteAll(fd, bytes, 0) && ::ftruncate(fd, static_cast<off_t>(bytes.size())) == 0 && ::fsync(fd) == 0;
    if (!ok && kept && WriteAll(fd, old, 0) && ::ftruncate(fd, static_cast<off_t>(old.size())) == 0) {
        ::fsync(fd);
    }
    return ok;
}

// The kernel's protected_symlinks rule: in a sticky folder that anyone may write to, anyone may
// plant a link, so only links of this user or of the folder's owner are followed.
bool MayFollow(const std::filesystem::path& link) {
    struct stat linkInfo {};
    struct stat folderInfo {};
    if (::lstat(link.c_str(), &linkInfo) != 0) return false;
    if (linkInfo.st_uid == ::geteuid()) return true;
    const std::filesystem::path folder = link.has_parent_path() ? link.parent_path() : ".";
    if (::stat(folder.c_str(), &folderInfo) != 0) return false;
    constexpr mode_t kShared = S_ISVTX | S_IWOTH;
    return (folderInfo.st_mode & kShared) != kShared || folderInfo.st_uid == linkInfo.st_uid;
}

}  // namespace

std::optional<std::filesystem::path> FollowLinks(std::filesystem::path file) {
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code ec;
        if (!std::filesystem::is_symlink(file, ec)) break;
        if (!MayFollow(file)) {
            std::fprintf(stderr,
                         "kivrel: not following the symbolic link %s: it belongs to another user, in a "
                         "sticky folder that anyone may write to\n",
                         file.c_str());
            return std::nullopt;
        }
        const std::filesystem::path target = std::filesystem::read_symlink(file, ec);
        if (ec) break;
        file = target.is_absolute() ? target : file.parent_path() / target;
    }
    return file;
}

FileReadResult ReadWholeFile(const std::filesystem::path& file, std::string& bytes) {
    int error = 0;
    return ReadWholeFile(file, bytes, kWholeFileMaxBytes, error);
}

FileReadResult ReadWholeFile(const std::filesystem::path& file, std::string& bytes, size_t maxBytes,
                             int& error) {
    bytes.clear();
    // Non-blocking, so that opening a FIFO or a device cannot hang; only regular files are read.
    FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.Get() < 0) {
        error = errno;
        return error == ENOENT ? FileReadResult::Missing : FileReadResult::Failed;
    }
    struct stat info {};
    if (::fstat(fd.Get(), &info) != 0) {
        error = errno;
    } else if (!S_ISREG(info.st_mode)) {
        error = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
    } else if (static_cast<unsigned long long>(info.st_size) > maxBytes) {
        error = EFBIG;
    } else {
        error = ReadAll(fd.Get(), bytes, maxBytes);
    }
    if (error != 0) {
        bytes.clear();
        return FileReadResult::Failed;
    }
    return FileReadResult::Read;
}

bool ReplaceWholeFile(const std::filesystem::path& file, std::string_view bytes) {
    const std::optional<std::filesystem::path> followed = FollowLinks(file);
    if (!followed) return false;
    const std::filesystem::path& target = *followed;
    // Opening for writing asks what the rename would not: whether this process may write the file.
    // Reading as well keeps the old bytes at hand should the file have to be rewritten in place. A
    // link put in place since it was followed is not followed blindly.
    constexpr int kFlags = O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC;
    int opened = ::open(target.c_str(), O_RDWR | kFlags);
    if (opened < 0 && errno == EACCES) opened = ::open(target.c_str(), O_WRONLY | kFlags);
    FileDescriptor current(opened);
    struct stat old {};
    const bool exists = current.Get() >= 0;
    if (!exists && errno != ENOENT) return false;
    if (exists && (::fstat(current.Get(), &old) != 0 || !S_ISREG(old.st_mode))) return false;

    RemoveStaleTemporaries(target);
    std::filesystem::path temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = TemporaryNameFor(target);
        // The new content is never more open than the old file: a private file stays private while
        // it is written. A new file gets the usual 0666 less the umask.
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                    exists ? old.st_mode & 0777 : 0666);
        if (fd < 0 && errno != EEXIST) {
            return exists && FolderRefused(errno) && RewriteInPlace(current.Get(), bytes);
        }
    }
    if (fd < 0) return false;
    FileDescriptor out(fd);

    bool ok = WriteAll(out.Get(), bytes);
    // The exact bits: the umask may have taken some at creation, and set-id bits come only now.
    if (ok && exists) ok = ::fchmod(out.Get(), old.st_mode & 07777) == 0;
    ok = ok && ::fsync(out.Get()) == 0;
    ok = out.Close() && ok;
    if (!ok) {
        ::unlink(temporary.c_str());
        return false;
    }
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        // A sticky folder lets only the owner replace a name; the file itself may still be writable.
        const int error = errno;
        ::unlink(temporary.c_str());
        return exists && FolderRefused(error) && RewriteInPlace(current.Get(), bytes);
    }
    SyncFolder(target.parent_path());
    return true;
}

}  // namespace kivrel::platform::os
