/*
 * Counts file opens through a non-blocking inotify watch, so Take drains the pending events
 * without waiting and tallies only the open events.
 */
#include "tests/support/OpenCounter.h"

#include <sys/inotify.h>
#include <unistd.h>

namespace kivrel::tests::support {

OpenCounter::OpenCounter(const std::filesystem::path& file) : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    // If the watch cannot be added, the descriptor is closed and -1 marks the counter as
    // unavailable.
    if (m_fd >= 0 && inotify_add_watch(m_fd, file.c_str(), IN_OPEN | IN_CLOSE) < 0) {
        close(m_fd);
        m_fd = -1;
    }
}

OpenCounter::~OpenCounter() {
    if (m_fd >= 0) close(m_fd);
}

int OpenCounter::Take() {
    if (m_fd < 0) return -1;
    int opens = 0;
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t got = read(m_fd, buffer, sizeof buffer);
        if (got <= 0) return opens;
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            if (event->mask & IN_OPEN) ++opens;
            // Each event is followed by len bytes of name, so the next event starts after both.
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
}

}  // namespace kivrel::tests::support
