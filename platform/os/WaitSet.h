#pragma once
#include <chrono>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "platform/os/WaitHandle.h"

namespace kivrel::platform::os {

// WaitForAny for a loop that waits for the same handles again and again, where a handle may be
// watched for new input only. Such a handle is reported once each time input arrives, and the loop
// then reads until the handle gives less than it asked for. A serial reader wants this: asking an
// emptied terminal whether it is readable makes the kernel wait for its receive work to finish,
// one more sleep and wakeup per frame.
class WaitSet {
public:
    enum class Report { WhileSignalled, OnNewInput };
    struct Watch {
        const WaitHandle* handle;
        Report report;
    };

    /// The handles stay open for the set's life. A handle the system cannot watch for new input
    /// (a plain file) is waited for as WaitForAny does, for the whole set.
    explicit WaitSet(std::initializer_list<Watch> watches);
    ~WaitSet();
    WaitSet(const WaitSet&) = delete;
    WaitSet& operator=(const WaitSet&) = delete;

    /// As WaitForAny: the lowest index among the reported handles, kWaitTimeout or kWaitFailed.
    /// New input that a lower index won over is given by the next call.
    int Wait(std::chrono::milliseconds timeout);

private:
    std::vector<const WaitHandle*> m_handles;
    int m_epoll = -1;
    uint64_t m_inputWatches = 0;     // a bit for each handle watched for new input
    uint64_t m_unreportedInput = 0;  // new input reported by the system, not yet given
};

}  // namespace kivrel::platform::os
