/*
 * Waits on POSIX with poll: each handle gives one entry that asks for readability, in list order.
 * After the wait, the entries are scanned from the first, so the lowest signalled index is the one
 * returned.
 */
#include <errno.h>
#include <poll.h>

#include <vector>

#include "platform/os/WaitHandle.h"

namespace kivrel::platform::os {

int WaitForAny(std::span<const WaitHandle* const> handles, std::chrono::milliseconds timeout) {
    std::vector<pollfd> waits;
    waits.reserve(handles.size());
    for (const WaitHandle* handle : handles) waits.push_back({handle->NativeDescriptor(), POLLIN, 0});
    // Any negative time-out, kWaitForever among them, becomes poll's -1, which waits without
    // limit. A time-out of 250 ms stays 250.
    const int limit = timeout < std::chrono::milliseconds::zero() ? -1 : static_cast<int>(timeout.count());
    for (;;) {
        const int ready = poll(waits.data(), waits.size(), limit);
        if (ready == 0) return kWaitTimeout;
        if (ready < 0) {
            // A signal cuts the wait short; the time-out restarts, which only lengthens it.
            if (errno == EINTR) continue;
            return kWaitFailed;
        }
        for (size_t i = 0; i < waits.size(); ++i) {
            // Any nonzero revents counts, so POLLHUP or POLLERR from a hung-up or failed device
            // also reports that handle.
            if (waits[i].revents != 0) return static_cast<int>(i);
        }
    }
}

}  // namespace kivrel::platform::os
