#pragma once
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace kivrel::tests::support {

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
    /// Sets the folder the child starts in (before Start); without one, this process's current folder.
    void SetWorkingDirectory(const std::filesystem::path& folder) { m_workingDirectory = folder; }
    /// Starts argv[0] (looked up in PATH) with argv. Its stdout and stderr go to log, or without
    /// one to a pipe read by ReadLine, Wait and Output. False when it cannot start.
    bool Start(const std::vector<std::string>& argv, const std::filesystem::path& log = {});
    /// The next line the child prints (without the newline), empty when none comes within timeoutMs.
    std::string ReadLine(int timeoutMs);
    /// Everything the child printed so far, when it prints to the pipe.
    const std::string& Output() const { return m_output; }
    /// Sends signal (SIGTERM, SIGINT, ...) to the child.
    void Signal(int signal);
    /// Waits for the child to end: its exit status, 128 + signal when a signal ended it, -1 on
    /// failure or when it is still running after timeoutMs (negative: no time-out).
    int Wait(int timeoutMs = -1);
    pid_t Pid() const { return m_pid; }

private:
    /// Appends what the pipe holds within timeoutMs to m_output; false once the output has ended.
    bool ReadSome(int timeoutMs);

    pid_t m_pid = -1;
    int m_out = -1;
    std::string m_output;
    size_t m_lineStart = 0;  // where the next ReadLine starts in m_output
    std::vector<std::pair<std::string, std::string>> m_environment;
    std::filesystem::path m_workingDirectory;
};

}  // namespace kivrel::tests::support
