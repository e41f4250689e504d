/*
 * Runs the program under umockdev's preload library by executing /proc/self/exe again with that
 * library put in front of LD_PRELOAD. It checks whether the library is loaded by asking dlopen
 * with RTLD_NOLOAD. An environment mark set just before the exec tells the new process that it is
 * the second attempt.
 */
#include "sim/serve/UmockdevPreload.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace kivrel::sim::serve {

namespace {

constexpr const char* kPreload = "libumockdev-preload.so.0";
constexpr const char* kRestartMark = "KIVREL_UMOCKDEV_RESTARTED";

// A variable's value with more added in front or at the end, separated by ':' when it was set.
std::string Extended(const char* name, const std::string& more, bool front) {
    const char* old = std::getenv(name);
    // An unset or empty variable gives just the added text, so the result never starts or ends
    // with a lone ':'.
    if (!old || !*old) return more;
    return front ? more + ":" + old : std::string(old) + ":" + more;
}

}  // namespace

bool IsUmockdevPreloaded() {
    // RTLD_NOLOAD loads nothing and returns a handle only when the library is already mapped;
    // dlclose then drops the reference this call added.
    void* preload = dlopen(kPreload, RTLD_LAZY | RTLD_NOLOAD);
    if (!preload) return false;
    dlclose(preload);
    return true;
}

bool RunUnderUmockdevPreload(char** argv, std::string& error) {
    const bool restarted = std::getenv(kRestartMark) != nullptr;
    unsetenv(kRestartMark);  // programs we start later start afresh
    if (IsUmockdevPreloaded()) return true;
    if (restarted) {
        error =
            std::string("umockdev's preload library (") + kPreload + ") did not load; is umockdev installed?";
        return false;
    }
    setenv("LD_PRELOAD", Extended("LD_PRELOAD", kPreload, true).c_str(), 1);
    setenv("ASAN_OPTIONS", Extended("ASAN_OPTIONS", "verify_asan_link_order=0", false).c_str(), 1);
    setenv(kRestartMark, "1", 1);
    execv("/proc/self/exe", argv);
    error = std::string("cannot start again under umockdev: ") + std::strerror(errno);
    // A failed exec leaves this process running, so the mark is cleared again and processes it
    // starts later do not inherit it.
    unsetenv(kRestartMark);
    return false;
}

}  // namespace kivrel::sim::serve
