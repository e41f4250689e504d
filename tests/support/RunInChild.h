#pragma once
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <vector>

namespace kivrel::tests::support {

// Work done in a forked child: a call that might hang can be timed out and killed, and file
// permissions can be checked as an ordinary user even when the tests run as root.

/// Runs body in a forked child; its exit code, or -1 when it was killed by a signal or had not
/// ended within timeout (it is killed then).
int RunInChild(const std::function<int()>& body,
               std::chrono::milliseconds timeout = std::chrono::milliseconds(10000));

/// Runs each body in a child of its own, all at once, and gives their results as RunInChild does.
/// The children are forked from the calling thread: a child forked while another thread of a
/// sanitized test holds an allocator lock would deadlock.
std::vector<int> RunInChildren(const std::vector<std::function<int()>>& bodies,
                               std::chrono::milliseconds timeout = std::chrono::milliseconds(10000));

/// The user RunAsOrdinaryUser runs as: this one, or "nobody" (65534) when this one is root.
uid_t OrdinaryUid();

/// As RunInChild, but the child first drops root for OrdinaryUid, so that permission bits apply.
int RunAsOrdinaryUser(const std::function<int()>& body,
                      std::chrono::milliseconds timeout = std::chrono::milliseconds(10000));

/// As RunAsOrdinaryUser, but returns at once with the child's process id, for a child that acts
/// while the test goes on; FinishChild then gives its result.
pid_t StartAsOrdinaryUser(const std::function<int()>& body);
int FinishChild(pid_t child, std::chrono::milliseconds timeout = std::chrono::milliseconds(10000));

/// Makes path and everything under it belong to OrdinaryUid (nothing to do unless root).
void GiveToOrdinaryUser(const std::filesystem::path& path);

}  // namespace kivrel::tests::support
