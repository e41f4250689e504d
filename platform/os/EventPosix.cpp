#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

#include "platform/os/Event.h"

namespace kivrel::platform::os {

Event::~Event() { Close(); }

bool Event::Create() {
    Close();
    m_fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    return m_fd >= 0;
}

void Event::Close() {
    if (m_fd >= 0) close(m_fd);
    m_fd = -1;
}

void Event::Set() {
    const uint64_t one = 1;
    // Writing only fails when the counter is about to overflow, and then it is set anyway.
    [[maybe_unused]] const ssize_t written = write(m_fd, &one, sizeof one);
}

void Event::Reset() {
    uint64_t count = 0;
    [[maybe_unused]] const ssize_t taken = read(m_fd, &count, sizeof count);
}

}  // namespace kivrel::platform::os
