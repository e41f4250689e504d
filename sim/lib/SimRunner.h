#pragma once
#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "link/FrameSync.h"
#include "platform/QueuedMessagePoster.h"
#include "sim/lib/SimDevice.h"
#include "sim/lib/SimReplyFaults.h"

// Puts a simulated device on a pty master: a thread polls the master, cuts request frames out of
// the byte stream and writes each reply at once.
class SimRunner {
public:
    using Clock = std::chrono::steady_clock;

    SimRunner(SimDevice& device, SimReplyFaults& faults);
    ~SimRunner();
    SimRunner(const SimRunner&) = delete;
    SimRunner& operator=(const SimRunner&) = delete;

    /// Owner's thread. Starts answering on masterFd (non-blocking). When unplugAt is set, the
    /// runner calls onUnplugDue on its own thread at that time and then ends. False with the
    /// failed call in error.
    bool Start(int masterFd, std::optional<Clock::time_point> unplugAt, std::function<void()> onUnplugDue,
               std::string& error);
    /// Any thread but the runner's own: ends the thread and waits for it. Harmless when stopped.
    void Stop();

private:
    void Run();
    void HandleBytes(const uint8_t* bytes, size_t count);
    void WriteReply(const std::vector<uint8_t>& bytes);

    SimDevice& m_device;
    SimReplyFaults& m_faults;
    QueuedMessagePoster m_requests;
    FrameSync m_sync;
    int m_master = -1;
    int m_exitEvent = -1;  // eventfd that makes the thread end
    std::optional<Clock::time_point> m_unplugAt;
    std::function<void()> m_onUnplugDue;
    std::thread m_thread;
};
