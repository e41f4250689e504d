#pragma once
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "sim/devices/SimPortLogic.h"
#include "sim/serve/SimPortRegistration.h"
#include "sim/serve/SimPtyPort.h"
#include "sim/serve/SimRunner.h"

namespace kivrel::sim::serve {

// One serial port of a simulated device: a pseudo-terminal, its entry in the port map under a
// COM number, and a runner serving the port logic on it. Thread-safe but for Disconnect.
class SimServedPort {
public:
    struct Setup {
        int comNumber = 0;  // as SimPortRegistration::Entry::comNumber
        bool registerPort = true;
        std::string vid;  // USB ids of the entry, both or neither
        std::string pid;
        std::string description;
        unsigned lineRate = 0;  // baud of the wire-time model, 0 for none (SimRunner::SetLineRate)
        std::optional<SimRunner::Clock::time_point> unplugAt;
        std::function<void()> onUnplugDue;  // runs on the runner's thread
    };

    SimServedPort(sim::devices::SimPortLogic& logic, std::filesystem::path portMap);
    ~SimServedPort();
    SimServedPort(const SimServedPort&) = delete;
    SimServedPort& operator=(const SimServedPort&) = delete;

    /// Any thread but the runner's. Opens the pty, registers it and starts serving. False with
    /// the reason in error (then nothing is left open or registered). Restarts a stopped port.
    bool Start(const Setup& setup, std::string& error);
    /// Any thread but the runner's: ends the runner, then Disconnect. Harmless when stopped.
    void Stop();
    /// The runner's own thread (from onUnplugDue), or any thread once the runner has ended:
    /// closes the pty and removes the entry, as a pulled USB cable would.
    void Disconnect();

    bool IsPlugged() const;
    /// The pty path and the COM number of the last Start (0 when not registered); both stay
    /// readable after the port went away.
    std::string SlavePath() const;
    int ComNumber() const;

private:
    SimRunner m_runner;
    mutable std::mutex m_mutex;  // guards what follows
    SimPtyPort m_pty;
    SimPortRegistration m_registration;
    bool m_plugged = false;
    int m_comNumber = 0;
    std::string m_slavePath;
};

}  // namespace kivrel::sim::serve
