#pragma once
#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "sim/devices/SimPortLogic.h"

namespace kivrel::sim::serve {

// Puts a simulated device's port logic on a pty master: a thread polls the master, hands every
// received chunk to the logic and writes what it answers at once, or, with a line rate set, at
// the pace of a real serial line.
class SimRunner {
public:
    using Clock = std::chrono::steady_clock;

    explicit SimRunner(sim::devices::SimPortLogic& logic);
    ~SimRunner();
    SimRunner(const SimRunner&) = delete;
    SimRunner& operator=(const SimRunner&) = delete;

    /// Owner's thread, while stopped. With baud > 0 every byte takes the time of 11 bits at that
    /// rate (start, 8 data, parity, stop: the 8E1 of a bootloader line) in both directions: a
    /// received chunk reaches the logic when its last byte would have arrived, and each sent
    /// byte is written when it would have left. 0 (the default): no wire time.
    void SetLineRate(unsigned baud);

    /// Owner's thread. Starts answering on masterFd (non-blocking). When unplugAt is set, the
    /// runner calls onUnplugDue on its own thread at that time and then ends. False with the
    /// failed call in error.
    bool Start(int masterFd, std::optional<Clock::time_point> unplugAt, std::function<void()> onUnplugDue,
               std::string& error);
    /// Any thread but the runner's own: ends the thread and waits for it. Harmless when stopped.
    void Stop();

private:
    void Run();
    /// Waits until the received chunk of count bytes would be complete on the line.
    void WaitReceiveTime(size_t count);
    void WriteReply(const std::vector<uint8_t>& bytes);
    /// Writes bytes[done, end) as far as the pty takes them; false when it stays full or fails.
    bool WriteSome(const std::vector<uint8_t>& bytes, size_t& done, size_t end);

    sim::devices::SimPortLogic& m_logic;
    Clock::duration m_byteTime{0};
    Clock::time_point m_receiveLineFree;
    Clock::time_point m_sendLineFree;
    int m_master = -1;
    int m_exitEvent = -1;  // eventfd that makes the thread end
    std::optional<Clock::time_point> m_unplugAt;
    std::function<void()> m_onUnplugDue;
    std::thread m_thread;
};

}  // namespace kivrel::sim::serve
