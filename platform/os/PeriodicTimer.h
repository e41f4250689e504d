#pragma once
#include <chrono>
#include <cstdint>

#include "platform/os/WaitHandle.h"

namespace kivrel::platform::os {

// A periodic timer on the monotonic clock, signalled while expirations are pending. Taking them
// takes all at once: ticks that fell while the owner was busy merge into one.
class PeriodicTimer : public WaitHandle {
public:
    PeriodicTimer() = default;
    ~PeriodicTimer() override;
    PeriodicTimer(const PeriodicTimer&) = delete;
    PeriodicTimer& operator=(const PeriodicTimer&) = delete;

    /// Owner's thread: creates the timer and starts it with period. False (errno tells why) leaves
    /// nothing created.
    bool Start(std::chrono::milliseconds period);
    /// Any thread: no more expirations, and none pending; the timer stays created, so waiters are
    /// not disturbed.
    void Stop();
    /// Any thread: expirations start again with the period of Start, the first one at once.
    /// False (errno tells why) when the timer was never created.
    bool Restart();
    /// Any thread: whether expirations are due (started or restarted, and not stopped).
    bool IsArmed() const;
    /// Owner's thread, with no thread waiting on it any more.
    void Close();

    /// The waiting thread: the number of expirations since the last call (0 when none).
    uint64_t TakeExpirations();

    int NativeDescriptor() const override { return m_fd; }

private:
    std::chrono::milliseconds m_period{0};
    int m_fd = -1;
};

}  // namespace kivrel::platform::os
