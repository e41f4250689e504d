/*
 * Runs a program as a child process, with its stdout and stderr sent either to a log file or to a
 * pipe this object reads. Start builds argv and the environment before forking. ReadSome moves
 * what the pipe holds into m_output; ReadLine cuts lines from it at m_lineStart, and Wait keeps
 * the pipe drained while it polls waitpid. m_pid is -1 when there is no child to signal or reap,
 * and m_out is -1 when there is no open pipe. The destructor ends a running child with SIGTERM,
 * then with SIGKILL after 5 s.
 */
#include "tests/support/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

namespace kivrel::tests::support {

ChildProcess::~ChildProcess() {
    if (m_pid > 0) {
        Signal(SIGTERM);
        // Wait sets m_pid to -1 whenever it reaps the child, so m_pid > 0 here means the child
        // still runs after 5 s.
        if (Wait(5000) < 0 && m_pid > 0) {
            kill(m_pid, SIGKILL);
            Wait();
        }
    }
    if (m_out >= 0) close(m_out);
}

bool ChildProcess::Start(const std::vector<std::string>& argv, const std::filesystem::path& log) {
    // An empty log path selects the pipe.
    const bool captureOut = log.empty();
    // A child started again reads from its new start.
    if (m_out >= 0) close(m_out);
    m_out = -1;
    m_output.clear();
    m_lineStart = 0;
    int pipeFds[2] = {-1, -1};
    // O_CLOEXEC keeps other children from inheriting the pipe; dup2 in the child gives copies
    // without the flag, so stdout and stderr survive exec.
    if (captureOut && pipe2(pipeFds, O_CLOEXEC) != 0) return false;
    // O_TRUNC: each start overwrites the log from its beginning.
    const int logFd = captureOut ? -1 : open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (!captureOut && logFd < 0) return false;
    std::vector<char*> args;
    // execvpe takes non-const pointers; they point into argv, which outlives the call.
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    // Built before the fork: between fork and exec a threaded parent's child may only make system calls.
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        const std::string name = text.substr(0, text.find('='));
        bool replaced = false;
        // Inherited variables that SetEnvironment also names are dropped, so each such name
        // appears once, with its new value.
        for (const auto& setting : m_environment) replaced = replaced || setting.first == name;
        if (!replaced) environment.push_back(text);
    }
    for (const auto& [name, value] : m_environment) environment.push_back(name + "=" + value);
    std::vector<char*> envp;
    // Pointers into environment's strings; the vector is not changed afterwards, so they stay
    // valid up to exec.
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    m_pid = fork();
    if (m_pid == 0) {
        // Signals the parent blocks stay blocked across exec: the child would not end at SIGTERM.
        sigset_t none;
        sigemptyset(&none);
        pthread_sigmask(SIG_SETMASK, &none, nullptr);
        const int out = captureOut ? pipeFds[1] : logFd;
        dup2(out, STDOUT_FILENO);
        dup2(out, STDERR_FILENO);
        // 127 when chdir or exec fails; the parent sees it through Wait.
        if (!m_workingDirectory.empty() && chdir(m_workingDirectory.c_str()) != 0) _exit(127);
        execvpe(args[0], args.data(), envp.data());
        _exit(127);
    }
    if (captureOut) {
        // The parent closes its write end, so reads see end of file once the child and anything it
        // started have closed theirs.
        close(pipeFds[1]);
        m_out = pipeFds[0];
    } else {
        close(logFd);
    }
    // A failed fork leaves m_pid at -1 and returns false.
    return m_pid > 0;
}

bool ChildProcess::ReadSome(int timeoutMs) {
    if (m_out < 0) return false;
    pollfd wait{m_out, POLLIN, 0};
    // A timeout or poll error returns false but keeps the pipe open, so later calls can still
    // read.
    if (poll(&wait, 1, timeoutMs) <= 0) return false;
    char buffer[4096];
    const ssize_t got = read(m_out, buffer, sizeof buffer);
    if (got > 0) {
        m_output.append(buffer, static_cast<size_t>(got));
        return true;
    }
    // An interrupted read is not end of output; the pipe stays open.
    if (got < 0 && errno == EINTR) return true;
    // End of file or a read error: the pipe is closed and m_out set to -1, which ends every later
    // ReadSome at once.
    close(m_out);
    m_out = -1;
    return false;
}

std::string ChildProcess::ReadLine(int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        // A line already buffered is returned without waiting; a last line with no newline is
        // never returned.
        const size_t end = m_output.find('\n', m_lineStart);
        if (end != std::string::npos) {
            std::string line = m_output.substr(m_lineStart, end - m_lineStart);
            m_lineStart = end + 1;
            return line;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // With the pipe closed and no complete line left, the result is empty at once, the same as
        // a timeout.
        if (m_out < 0 || left.count() <= 0) return {};
        ReadSome(static_cast<int>(left.count()));
    }
}

void ChildProcess::Signal(int signal) {
    if (m_pid > 0) kill(m_pid, signal);
}

int ChildProcess::Wait(int timeoutMs) {
    if (m_pid <= 0) return -1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        int status = 0;
        // WNOHANG lets the loop check the deadline and drain the pipe between checks.
        const pid_t done = waitpid(m_pid, &status, WNOHANG);
        if (done == m_pid) {
            m_pid = -1;
            // What the child wrote last; a grandchild holding the pipe open ends the wait in 100 ms.
            while (ReadSome(100)) {
            }
            if (WIFEXITED(status)) return WEXITSTATUS(status);
            // For example, a child ended by SIGTERM (15) gives 143.
            return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
        }
        // done < 0 means there is no such child to wait for; a negative timeoutMs never reaches a
        // deadline.
        if (done < 0 || (timeoutMs >= 0 && std::chrono::steady_clock::now() >= deadline)) return -1;
        // Keep the pipe drained, or a talkative child blocks on a full pipe.
        if (!ReadSome(5) && m_out < 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

}  // namespace kivrel::tests::support
