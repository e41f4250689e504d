#include <sys/timerfd.h>
#include <unistd.h>

#include <cerrno>

#include "platform/os/PeriodicTimer.h"

namespace kivrel::platform::os {

namespace {

timespec ToTimespec(std::chrono::milliseconds period) {
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(period);
    return {static_cast<time_t>(seconds.count()),
            static_cast<long>(std::chrono::nanoseconds(period - seconds).count())};
}

}  // namespace

PeriodicTimer::~PeriodicTimer() { Close(); }

bool PeriodicTimer::Start(std::chrono::milliseconds period) {
    Close();
    // CLOCK_MONOTONIC: a change of the wall clock must not stretch or squeeze the period.
    m_fd = timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK);
    const itimerspec schedule{ToTimespec(period), ToTimespec(period)};
    m_period = period;
    if (m_fd >= 0 && timerfd_settime(m_fd, 0, &schedule, nullptr) == 0) return true;
    Close();
    return false;
}

void PeriodicTimer::Stop() {
    if (m_fd < 0) return;
    const itimerspec disarmed{};
    timerfd_settime(m_fd, 0, &disarmed, nullptr);
}

bool PeriodicTimer::Restart() {
    if (m_fd < 0) {
        errno = EBADF;
        return false;
    }
    // The shortest first expiry there is (a zero one would disarm): the first tick comes at once.
    const itimerspec schedule{ToTimespec(m_period), {0, 1}};
    return timerfd_settime(m_fd, 0, &schedule, nullptr) == 0;
}

bool PeriodicTimer::IsArmed() const {
    itimerspec current{};
    if (m_fd < 0 || timerfd_gettime(m_fd, &current) != 0) return false;
    return current.it_value.tv_sec != 0 || current.it_value.tv_nsec != 0;
}

void PeriodicTimer::Close() {
    if (m_fd >= 0) close(m_fd);
    m_fd = -1;
}

uint64_t PeriodicTimer::TakeExpirations() {
    uint64_t expirations = 0;
    return read(m_fd, &expirations, sizeof expirations) == sizeof expirations ? expirations : 0;
}

}  // namespace kivrel::platform::os
