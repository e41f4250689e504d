/*
 * Forks children to run test bodies, optionally dropping root to the nobody account first, and
 * polls each child until it exits or its deadline passes, killing it then. RunInChildren starts
 * every child before waiting on any, so they run together and share one deadline.
 */
#include "tests/support/RunInChild.h"

#include <grp.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

namespace kivrel::tests::support {

namespace {

constexpr uid_t kNobody = 65534;

pid_t Start(const std::function<int()>& body, bool dropRoot) {
    const pid_t child = fork();
    // In the child, the body's return value becomes the exit status; _exit skips the atexit
    // handlers and stream flushes copied from the parent.
    if (child == 0) {
        // Groups and gid go first and the uid last, since without root the process can no longer
        // change them; any failure exits with 125 before the body runs.
        if (dropRoot && geteuid() == 0 &&
            (setgroups(0, nullptr) != 0 || setresgid(kNobody, kNobody, kNobody) != 0 ||
             setresuid(kNobody, kNobody, kNobody) != 0)) {
            _exit(125);
        }
        _exit(body());
    }
    return child;
}

/// The child's exit code, or -1 when a signal ended it or it is still running at deadline (then
/// it is killed).
int Finish(pid_t child, std::chrono::steady_clock::time_point deadline) {
    // A failed fork yields -1, as a killed child does.
    if (child < 0) return -1;
    int status = 0;
    // Polling with WNOHANG every 2 ms lets a hanging child be caught at the deadline instead of
    // blocking forever.
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() >= deadline) {
            kill(child, SIGKILL);
            // Reaped after the kill so that no zombie is left.
            waitpid(child, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int Run(const std::function<int()>& body, std::chrono::milliseconds timeout, bool dropRoot) {
    return Finish(Start(body, dropRoot), std::chrono::steady_clock::now() + timeout);
}

}  // namespace

int RunInChild(const std::function<int()>& body, std::chrono::milliseconds timeout) {
    return Run(body, timeout, false);
}

std::vector<int> RunInChildren(const std::vector<std::function<int()>>& bodies,
                               std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::vector<pid_t> children;
    for (const auto& body : bodies) children.push_back(Start(body, false));
    std::vector<int> results;
    for (const pid_t child : children) results.push_back(Finish(child, deadline));
    return results;
}

uid_t OrdinaryUid() { return geteuid() == 0 ? kNobody : geteuid(); }

int RunAsOrdinaryUser(const std::function<int()>& body, std::chrono::milliseconds timeout) {
    return Run(body, timeout, true);
}

pid_t StartAsOrdinaryUser(const std::function<int()>& body) { return Start(body, true); }

int FinishChild(pid_t child, std::chrono::milliseconds timeout) {
    return Finish(child, std::chrono::steady_clock::now() + timeout);
}

void GiveToOrdinaryUser(const std::filesystem::path& path) {
    if (geteuid() != 0) return;
    lchown(path.c_str(), kNobody, kNobody);
    std::error_code ec;
    // Only a real directory is walked; a symlink to one is not followed, and lchown changes the
    // link itself.
    if (!std::filesystem::is_directory(path, ec) || std::filesystem::is_symlink(path, ec)) return;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(path, ec)) {
        lchown(entry.path().c_str(), kNobody, kNobody);
    }
}

}  // namespace kivrel::tests::support
