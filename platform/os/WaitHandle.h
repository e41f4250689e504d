#pragma once
#include <chrono>
#include <initializer_list>
#include <span>

namespace kivrel::platform::os {

// Something a thread can wait for, as a handle of the Windows platform was: an event, a periodic
// timer, an open serial device. WaitForAny waits for several at once.
class WaitHandle {
public:
    virtual ~WaitHandle() = default;
    /// The descriptor that turns readable when the handle is signalled, -1 when there is none.
    /// For the platform's own wait only.
    virtual int NativeDescriptor() const = 0;
};

inline constexpr int kWaitTimeout = -1;
inline constexpr int kWaitFailed = -2;
inline constexpr std::chrono::milliseconds kWaitForever{-1};

/// Any thread. Waits until one of handles is signalled (an event set, a timer expired, a device
/// readable, hung up or failed) or timeout has passed (kWaitForever: no time-out). Returns the
/// lowest index among the signalled ones, so a stop event listed first wins over work; kWaitTimeout
/// or kWaitFailed otherwise. An interrupted wait goes on waiting.
int WaitForAny(std::span<const WaitHandle* const> handles, std::chrono::milliseconds timeout);
inline int WaitForAny(std::initializer_list<const WaitHandle*> handles, std::chrono::milliseconds timeout) {
    return WaitForAny(std::span<const WaitHandle* const>(handles.begin(), handles.size()), timeout);
}

}  // namespace kivrel::platform::os
