#include "tests/support/ChildProcess.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace {

constexpr uid_t kNobody = 65534;

int Run(const std::function<int()>& body, std::chrono::milliseconds timeout, bool dropRoot) {
    const pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0) {
        if (dropRoot && geteuid() == 0 &&
            (setgroups(0, nullptr) != 0 || setresgid(kNobody, kNobody, kNobody) != 0 ||
             setresuid(kNobody, kNobody, kNobody) != 0)) {
            _exit(125);
        }
        _exit(body());
    }
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() >= deadline) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

int RunInChild(const std::function<int()>& body, std::chrono::milliseconds timeout) {
    return Run(body, timeout, false);
}

uid_t OrdinaryUid() { return geteuid() == 0 ? kNobody : geteuid(); }

int RunAsOrdinaryUser(const std::function<int()>& body, std::chrono::milliseconds timeout) {
    return Run(body, timeout, true);
}

void GiveToOrdinaryUser(const std::filesystem::path& path) {
    if (geteuid() != 0) return;
    lchown(path.c_str(), kNobody, kNobody);
    std::error_code ec;
    if (!std::filesystem::is_directory(path, ec) || std::filesystem::is_symlink(path, ec)) return;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(path, ec)) {
        lchown(entry.path().c_str(), kNobody, kNobody);
    }
}

ChildProcess::~ChildProcess() {
    if (m_pid > 0) {
        Signal(SIGTERM);
        if (Wait(5000) < 0 && m_pid > 0) {
            kill(m_pid, SIGKILL);
            Wait();
        }
    }
    if (m_out >= 0) close(m_out);
}

bool ChildProcess::Start(const std::vector<std::string>& argv, const std::filesystem::path& log) {
    const bool captureOut = log.empty();
    int pipeFds[2] = {-1, -1};
    if (captureOut && pipe2(pipeFds, O_CLOEXEC) != 0) return false;
    const int logFd = captureOut ? -1 : open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (!captureOut && logFd < 0) return false;
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    // Built before the fork: between fork and exec a threaded parent's child may only make system calls.
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        const std::string name = text.substr(0, text.find('='));
        bool replaced = false;
        for (const auto& setting : m_environment) replaced = replaced || setting.first == name;
        if (!replaced) environment.push_back(text);
    }
    for (const auto& [name, value] : m_environment) environment.push_back(name + "=" + value);
    std::vector<char*> envp;
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    m_pid = fork();
    if (m_pid == 0) {
        dup2(captureOut ? pipeFds[1] : logFd, STDOUT_FILENO);
        if (!captureOut) dup2(logFd, STDERR_FILENO);
        execvpe(args[0], args.data(), envp.data());
        _exit(127);
    }
    if (captureOut) {
        close(pipeFds[1]);
        m_out = pipeFds[0];
    } else {
        close(logFd);
    }
    return m_pid > 0;
}

std::string ChildProcess::ReadLine(int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    std::string line;
    char c = 0;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd wait{m_out, POLLIN, 0};
        if (left.count() <= 0 || poll(&wait, 1, static_cast<int>(left.count())) <= 0) return {};
        if (read(m_out, &c, 1) != 1) return {};
        if (c == '\n') return line;
        line += c;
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
        const pid_t done = waitpid(m_pid, &status, timeoutMs < 0 ? 0 : WNOHANG);
        if (done == m_pid) {
            m_pid = -1;
            if (WIFEXITED(status)) return WEXITSTATUS(status);
            return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
        }
        if (done < 0 || std::chrono::steady_clock::now() >= deadline) return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}
