/*
 * Reads whole files and replaces them with POSIX calls. ReplaceWholeFile resolves links, creates
 * an exclusive temporary file beside the target, writes it, copies the old permission bits,
 * flushes and closes it, renames it over the target, then syncs the folder. FileDescriptor closes
 * each descriptor on every return.
 */
#include "platform/WholeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <system_error>

namespace platform {
namespace {

// Closes a descriptor on every path out of a function.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor() { Close(); }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return m_fd; }
    // Can be called more than once: the descriptor becomes -1, so the destructor does not close it
    // again. False only when close itself failed.
    bool Close() {
        if (m_fd < 0) return true;
        const bool closed = ::close(m_fd) == 0;
        m_fd = -1;
        return closed;
    }

private:
    int m_fd;
};

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

// A link is replaced by writing its final target, as the Windows calls wrote through links.
std::filesystem::path FollowLinks(std::filesystem::path file) {
    // At most 40 links are followed, so a loop of links ends, and the last path reached is used.
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code ec;
        if (!std::filesystem::is_symlink(file, ec)) break;
        const std::filesystem::path target = std::filesystem::read_symlink(file, ec);
        if (ec) break;
        // A relative target is taken from the link's folder: dir/a pointing to b gives dir/b.
        file = target.is_absolute() ? target : file.parent_path() / target;
    }
    return file;
}

// A hidden name next to the file, unique within this process; O_EXCL guards against others.
std::filesystem::path TemporaryNameFor(const std::filesystem::path& file) {
    static std::atomic<unsigned> counter{0};
    // The file name is cut to 100 characters, so the added prefix and suffix keep the whole name
    // short.
    const std::string base = file.filename().string().substr(0, 100);
    const std::string name =
        "." + base + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1));
    return file.parent_path() / name;
}

// Best effort: makes the rename itself survive a power cut.
void SyncFolder(const std::filesystem::path& folder) {
    FileDescriptor dir(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Get() >= 0) ::fsync(dir.Get());
}

}  // namespace

FileReadResult ReadWholeFile(const std::filesystem::path& file, std::string& bytes) {
    bytes.clear();
    FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    // Only ENOENT counts as Missing; any other open error is Failed.
    if (fd.Get() < 0) return errno == ENOENT ? FileReadResult::Missing : FileReadResult::Failed;
    char chunk[65536];
    for (;;) {
        const ssize_t got = ::read(fd.Get(), chunk, sizeof chunk);
        if (got == 0) return FileReadResult::Read;
        if (got < 0) {
            if (errno == EINTR) continue;
            bytes.clear();
            return FileReadResult::Failed;
        }
        bytes.append(chunk, static_cast<size_t>(got));
    }
}

bool ReplaceWholeFile(const std::filesystem::path& file, std::string_view bytes) {
    const std::filesystem::path target = FollowLinks(file);
    struct stat old {};
    const bool exists = ::stat(target.c_str(), &old) == 0;
    // An existing folder, device or other file that is not regular is refused rather than renamed
    // over.
    if (exists && !S_ISREG(old.st_mode)) return false;

    std::filesystem::path temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = TemporaryNameFor(target);
        // A new file gets the usual 0666 less the umask, as any newly created file would.
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        // Only a name clash is retried with a new counter value, up to 100 times; any other error
        // gives up at once.
        if (fd < 0 && errno != EEXIST) return false;
    }
    if (fd < 0) return false;
    FileDescriptor out(fd);

    bool ok = WriteAll(out.Get(), bytes);
    // The permission bits are copied, setuid, setgid and sticky included; a new file keeps its
    // creation mode.
    if (ok && exists) ok = ::fchmod(out.Get(), old.st_mode & 07777) == 0;
    ok = ok && ::fsync(out.Get()) == 0;
    // Close runs first, so the descriptor is closed even after an earlier failure, and a failed
    // close still fails the call.
    ok = out.Close() && ok;
    ok = ok && ::rename(temporary.c_str(), target.c_str()) == 0;
    if (!ok) {
        ::unlink(temporary.c_str());
        return false;
    }
    SyncFolder(target.parent_path());
    return true;
}

}  // namespace platform
