#include <errno.h>
#include <sys/epoll.h>
#include <unistd.h>

#include <array>
#include <bit>

#include "platform/os/WaitSet.h"

namespace kivrel::platform::os {

namespace {

constexpr size_t kMostHandles = 64;  // one bit each in the unreported input

}  // namespace

WaitSet::WaitSet(std::initializer_list<Watch> watches) {
    for (const Watch& watch : watches) m_handles.push_back(watch.handle);
    if (m_handles.size() > kMostHandles) return;
    m_epoll = epoll_create1(EPOLL_CLOEXEC);
    uint32_t index = 0;
    for (const Watch& watch : watches) {
        if (m_epoll < 0) return;
        epoll_event event{};
        const bool onNewInput = watch.report == Report::OnNewInput;
        if (onNewInput) m_inputWatches |= uint64_t{1} << index;
        event.events = EPOLLIN | (onNewInput ? EPOLLET : 0u);
        event.data.u32 = index++;
        if (epoll_ctl(m_epoll, EPOLL_CTL_ADD, watch.handle->NativeDescriptor(), &event) != 0) {
            close(m_epoll);
            m_epoll = -1;
        }
    }
}

WaitSet::~WaitSet() {
    if (m_epoll >= 0) close(m_epoll);
}

int WaitSet::Wait(std::chrono::milliseconds timeout) {
    if (m_epoll < 0) return WaitForAny(m_handles, timeout);
    int limit = timeout < std::chrono::milliseconds::zero() ? -1 : static_cast<int>(timeout.count());
    // Input already reported and not yet given needs no sleep, only a look at the others.
    if (m_unreportedInput != 0) limit = 0;
    std::array<epoll_event, kMostHandles> events{};
    int count = 0;
    for (;;) {
        count = epoll_wait(m_epoll, events.data(), static_cast<int>(m_handles.size()), limit);
        if (count >= 0) break;
        // A signal cuts the wait short; the time-out restarts, which only lengthens it.
        if (errno != EINTR) return kWaitFailed;
    }
    uint64_t reported = m_unreportedInput;
    for (int i = 0; i < count; ++i) reported |= uint64_t{1} << events[static_cast<size_t>(i)].data.u32;
    if (reported == 0) return kWaitTimeout;
    const int lowest = std::countr_zero(reported);
    // Only new input needs keeping: a handle reported while signalled is reported again if it
    // still is.
    m_unreportedInput = reported & m_inputWatches & ~(uint64_t{1} << lowest);
    return lowest;
}

}  // namespace kivrel::platform::os
