#pragma once
#include <filesystem>

namespace kivrel::tests::support {

// Counts how often a file is opened (inotify), to show that a loader reads its file only once.
// Closes are watched too: inotify merges an event into an unread identical one before it.
class OpenCounter {
public:
    /// Starts counting the opens of file, which must exist.
    explicit OpenCounter(const std::filesystem::path& file);
    ~OpenCounter();
    OpenCounter(const OpenCounter&) = delete;
    OpenCounter& operator=(const OpenCounter&) = delete;

    /// Opens since the last call (or since construction); -1 when inotify is not available.
    int Take();

private:
    int m_fd;
};

}  // namespace kivrel::tests::support
