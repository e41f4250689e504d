/*
 * Runs a program for a test with its stdout and stderr joined on one pipe, which is read into a
 * growing buffer. ReadSome is the only reader of the pipe. ReadLine cuts lines out of that buffer,
 * and Wait keeps draining it while it polls for the end, so output and exit status can be taken in
 * any order. m_pid becomes -1 once the child is reaped, after which the destructor, Signal and
 * Wait leave that pid alone.
 */
#include "tests/sim/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

extern char** environ;

using Clock = std::chrono::steady_clock;

ChildProcess::ChildProcess(const std::vector<std::string>& argv) {
    int fds[2];
    // O_CLOEXEC keeps both pipe ends out of the child except as duplicated onto 1 and 2, since
    // dup2 clears close-on-exec on the new descriptor.
    if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    // The test may block signals for its own threads; the child starts with none blocked.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK);
    const int result = posix_spawn(&m_pid, args[0], &actions, &attr, args.data(), environ);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its write end, or read would never see the end of the output after the
    // child closes its own.
    close(fds[1]);
    m_out = fds[0];
    if (result != 0) {
        close(m_out);
        throw std::runtime_error("cannot start " + argv[0] + ": " + std::strerror(result));
    }
}

ChildProcess::~ChildProcess() {
    if (m_pid > 0) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
    close(m_out);
}

bool ChildProcess::ReadSome(int timeoutMs) {
    if (m_outputEnded) return false;
    pollfd in{m_out, POLLIN, 0};
    // A poll timeout or error counts as not ended, so callers stop by their own deadline.
    if (poll(&in, 1, timeoutMs) <= 0) return true;
    char buffer[4096];
    const ssize_t got = read(m_out, buffer, sizeof buffer);
    if (got > 0) {
        m_output.append(buffer, static_cast<size_t>(got));
        return true;
    }
    // EINTR is left for the caller to retry; a read of 0 or any other error ends the output for
    // good.
    if (got < 0 && errno == EINTR) return true;
    m_outputEnded = true;
    return false;
}

std::optional<std::string> ChildProcess::ReadLine(std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        const size_t end = m_output.find('\n', m_lineStart);
        if (end != std::string::npos) {
            std::string line = m_output.substr(m_lineStart, end - m_lineStart);
            // Lines stay in m_output so Output still returns everything; only m_lineStart moves
            // forward.
            m_lineStart = end + 1;
            return line;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0 || !ReadSome(static_cast<int>(left.count()))) return std::nullopt;
    }
}

std::optional<int> ChildProcess::Signal(int sig, std::chrono::milliseconds timeout) {
    if (m_pid > 0) kill(m_pid, sig);
    return Wait(timeout);
}

std::optional<int> ChildProcess::Wait(std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    while (m_pid > 0) {
        int status = 0;
        const pid_t done = waitpid(m_pid, &status, WNOHANG);
        if (done == m_pid) {
            m_pid = -1;
            // Collects the rest of the output up to its end, so Output holds all the program wrote
            // before exiting.
            while (ReadSome(100)) {
            }
            if (WIFEXITED(status)) return WEXITSTATUS(status);
            return std::nullopt;
        }
        if (Clock::now() >= deadline) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
            m_pid = -1;
            return std::nullopt;
        }
        // Keep the pipe drained, or a talkative program blocks on a full pipe.
        if (!ReadSome(20)) usleep(10'000);
    }
    return std::nullopt;
}
