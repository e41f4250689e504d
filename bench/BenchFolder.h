#pragma once
#include <pthread.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace kivrel::bench {

// The private temporary folder of one benchmark run, removed with everything in it when the run
// ends, also when Ctrl+C or kill ends it: a thread of its own, not a signal handler, takes the stop
// signals, ends the run's child processes (SIGTERM, SIGKILL after a grace), removes the folder and
// exits.
class BenchFolder {
public:
    /// Before the run starts any other thread or child, so that only the watching thread takes the
    /// stop signals (a child unblocks them before it runs: see UnblockStopSignals).
    /// <temp>/<name>.XXXXXX, private to the user; Path() is empty when it cannot be made.
    explicit BenchFolder(const std::string& name) {
        std::string pattern = (std::filesystem::temp_directory_path() / (name + ".XXXXXX")).string();
        if (mkdtemp(pattern.data()) == nullptr) return;
        m_path = pattern;
        Run& run = TheRun();
        std::lock_guard lock(run.mutex);
        run.folders.push_back(m_path);
        if (!run.watching) {
            run.watching = true;
            sigset_t stops = StopSignals();
            pthread_sigmask(SIG_BLOCK, &stops, nullptr);
            std::thread(EndOnStopSignal, stops).detach();
        }
    }
    ~BenchFolder() {
        if (m_path.empty()) return;
        Run& run = TheRun();
        std::lock_guard lock(run.mutex);
        std::erase(run.folders, m_path);
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    BenchFolder(const BenchFolder&) = delete;
    BenchFolder& operator=(const BenchFolder&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    std::filesystem::path operator/(const std::string& name) const { return m_path / name; }

    /// In a child between fork and exec: a blocked signal stays blocked across exec, and a program
    /// started so would not end at SIGTERM.
    static void UnblockStopSignals() {
        sigset_t stops = StopSignals();
        pthread_sigmask(SIG_UNBLOCK, &stops, nullptr);
    }

private:
    struct Run {
        std::mutex mutex;
        std::vector<std::filesystem::path> folders;
        bool watching = false;
    };
    static Run& TheRun() {
        static Run run;
        return run;
    }
    static sigset_t StopSignals() {
        sigset_t stops;
        sigemptyset(&stops);
        sigaddset(&stops, SIGINT);
        sigaddset(&stops, SIGTERM);
        sigaddset(&stops, SIGHUP);
        return stops;
    }
    /// The processes whose parent this process is, from /proc.
    static std::vector<pid_t> Children() {
        std::vector<pid_t> children;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
            const std::string name = entry.path().filename().string();
            if (name.find_first_not_of("0123456789") != std::string::npos) continue;
            std::ifstream stat(entry.path() / "stat");
            std::string line;
            std::getline(stat, line);
            // pid (command) state ppid ...: the command may hold spaces and parentheses.
            const size_t close = line.rfind(')');
            if (close == std::string::npos) continue;
            std::istringstream rest(line.substr(close + 1));
            std::string state;
            pid_t parent = 0;
            if (rest >> state >> parent && parent == getpid()) children.push_back(std::stoi(name));
        }
        return children;
    }
    static void EndOnStopSignal(sigset_t stops) {
        int signal = 0;
        sigwait(&stops, &signal);
        // A simulator ends its own child and gives back its port at SIGTERM; whatever still runs
        // after the grace is killed.
        const std::vector<pid_t> children = Children();
        for (const pid_t pid : children) kill(pid, SIGTERM);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        for (const pid_t pid : children) {
            while (waitpid(pid, nullptr, WNOHANG) == 0 && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (kill(pid, SIGKILL) == 0) waitpid(pid, nullptr, 0);
        }
        Run& run = TheRun();
        std::lock_guard lock(run.mutex);
        std::error_code ignored;
        for (const std::filesystem::path& folder : run.folders) std::filesystem::remove_all(folder, ignored);
        _exit(128 + signal);
    }

    std::filesystem::path m_path;
};

}  // namespace kivrel::bench
