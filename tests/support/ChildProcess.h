#pragma once
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// Work done in a forked child: a call that might hang can be timed out and killed, and file
// permissions can be checked as an ordinary user even when the tests run as root.

/// Runs body in a forked child; its exit code, or -1 when it was killed by a signal or had not
/// ended within timeout (it is killed then).
int RunInChild(const std::function<int()>& body,
               std::chrono::milliseconds timeout = std::chrono::milliseconds(10000));

/// The user RunAsOrdinaryUser runs as: this one, or "nobody" (65534) when this one is root.
uid_t OrdinaryUid();

/// As RunInChild, but the child first drops root for OrdinaryUid, so that permission bits apply.
int RunAsOrdinaryUser(const std::function<int()>& body,
                      std::chrono::milliseconds timeout = std::chrono::milliseconds(10000));

/// Makes path and everything under it belong to OrdinaryUid (nothing to do unless root).
void GiveToOrdinaryUser(const std::filesystem::path& path);

// A program run as a child process, for tests and benchmarks that drive a tool or the simulator
// from outside. It inherits the environment (so the port map of the test). Ended with SIGTERM and
// reaped when destroyed.
class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    /// Sets name=value in the child's environment (before Start), e.g. a private XDG_RUNTIME_DIR.
    void SetEnvironment(const std::string& name, const std::string& value) {
        m_environment.emplace_back(name, value);
    }
    /// Starts argv[0] (looked up in PATH) with argv. Without a log file the child's stdout comes
    /// to FirstLine; with one, its stdout and stderr go to that file. False when it cannot start.
    bool Start(const std::vector<std::string>& argv, const std::filesystem::path& log = {});
    /// The next line the child prints on stdout, empty when none comes within timeoutMs.
    std::string ReadLine(int timeoutMs);
    /// Sends signal (SIGTERM, SIGINT, ...) to the child.
    void Signal(int signal);
    /// Waits for the child to end: its exit status, 128 + signal when a signal ended it, -1 on
    /// failure or when it is still running after timeoutMs (negative: no time-out).
    int Wait(int timeoutMs = -1);
    pid_t Pid() const { return m_pid; }

private:
    pid_t m_pid = -1;
    int m_out = -1;
    std::vector<std::pair<std::string, std::string>> m_environment;
};
