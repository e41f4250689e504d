#pragma once
#include <chrono>
#include <optional>
#include <string>

namespace kivrel::platform::qt {

// One request and its answer over a local (AF_UNIX) stream socket: the asking side writes the
// request and shuts down its writing half, the answering side reads up to that end, writes the
// answer and closes. So neither side needs a length field, and a request is never taken in part.

/// Any thread. Connects to the socket at path, retrying until deadline while nobody listens there
/// yet, sends request and waits until deadline for the whole answer. Nothing when no process of
/// this user answered in time.
std::optional<std::string> SendLocalRequest(const std::string& path, const std::string& request,
                                            std::chrono::steady_clock::time_point deadline);

/// Any thread. Whether the process at the other end of the connected local socket fd runs as this
/// user.
bool PeerIsThisUser(int fd);

}  // namespace kivrel::platform::qt
