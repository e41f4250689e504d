#pragma once
#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

// A program run by a test: its stdout and stderr go to one pipe, read on demand. Killed and
// reaped at the end if still running.
class ChildProcess {
public:
    /// Starts argv[0] (a path) with the test's environment. Throws std::runtime_error when it cannot.
    explicit ChildProcess(const std::vector<std::string>& argv);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    /// The next line of output (without the newline), or nothing within timeout or at its end.
    std::optional<std::string> ReadLine(std::chrono::milliseconds timeout);
    /// Sends sig and waits for the end; see Wait.
    std::optional<int> Signal(int sig, std::chrono::milliseconds timeout);
    /// Waits for the end, collecting the output: the exit code, or nothing when it did not exit
    /// normally within timeout (then it is killed).
    std::optional<int> Wait(std::chrono::milliseconds timeout);
    /// Everything the program wrote so far.
    const std::string& Output() const { return m_output; }

private:
    /// Reads what is there into m_output; false at the end of the output.
    bool ReadSome(int timeoutMs);

    pid_t m_pid = -1;
    int m_out = -1;
    bool m_outputEnded = false;
    std::string m_output;
    size_t m_lineStart = 0;  // where the next ReadLine starts in m_output
};
