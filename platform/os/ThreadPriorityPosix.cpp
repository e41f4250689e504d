#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>

#include "platform/os/ThreadPriority.h"

namespace kivrel::platform::os {

namespace {

// Above ordinary real-time work, below the kernel's interrupt threads (priority 50).
constexpr int kRealTimePriority = 45;
// What a raised nice value falls back to: the "high priority" of a desktop process.
constexpr int kRaisedNice = -10;

}  // namespace

ThreadPriority RaiseCurrentThreadPriority() {
    sched_param param{};
    param.sched_priority =
        std::clamp(kRealTimePriority, sched_get_priority_min(SCHED_FIFO), sched_get_priority_max(SCHED_FIFO));
    if (pthread_setschedparam(pthread_self(), SCHED_FIFO, &param) == 0) return ThreadPriority::RealTime;
    // On Linux the nice value belongs to the thread (its tid), not to the whole process.
    if (setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), kRaisedNice) == 0)
        return ThreadPriority::Raised;
    return ThreadPriority::Normal;
}

void RaiseProcessPriority() { setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), kRaisedNice); }

const char* ThreadPriorityName(ThreadPriority priority) {
    switch (priority) {
        case ThreadPriority::RealTime:
            return "SCHED_FIFO";
        case ThreadPriority::Raised:
            return "raised nice";
        case ThreadPriority::Normal:
            break;
    }
    return "normal";
}

}  // namespace kivrel::platform::os
