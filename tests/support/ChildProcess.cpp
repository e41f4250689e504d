#include "tests/support/ChildProcess.h"

#include <grp.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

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
