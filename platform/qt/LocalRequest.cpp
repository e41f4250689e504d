/*
 * Sends one request over a local stream socket and reads the whole answer, all within one
 * deadline. SendLocalRequest fills the address, then loops: each try opens a fresh Socket, and on
 * a successful connect checks the peer's user, writes the request with WriteAll, shuts down its
 * writing half so the peer sees where the request ends, and hands over to ReadAnswer, which reads
 * until the peer closes. A refused or absent socket is retried every kConnectRetry while the
 * deadline allows.
 */
#include "platform/qt/LocalRequest.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

namespace kivrel::platform::qt {

namespace {

// A first copy that has just taken its lock may not listen yet.
constexpr std::chrono::milliseconds kConnectRetry{50};
// An answer is a word; anything longer is not one.
constexpr size_t kMaxAnswer = 256;

class Socket {
public:
    // A failed socket() leaves m_fd negative; the destructor then closes nothing, and callers see
    // the failure through Fd().
    Socket() : m_fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)) {}
    ~Socket() {
        if (m_fd >= 0) ::close(m_fd);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int Fd() const { return m_fd; }

private:
    int m_fd;
};

// Rounded up, so 0.4 ms left waits 1 ms rather than 0; a deadline already passed gives 0, which
// makes poll check once without waiting.
int RemainingMs(std::chrono::steady_clock::time_point deadline) {
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

bool WriteAll(int fd, const std::string& bytes) {
    for (size_t sent = 0; sent < bytes.size();) {
        // MSG_NOSIGNAL turns a peer that closed early into an error return instead of SIGPIPE; a
        // return of 0 also counts as failure.
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

std::optional<std::string> ReadAnswer(int fd, std::chrono::steady_clock::time_point deadline) {
    std::string answer;
    for (;;) {
        pollfd ready{fd, POLLIN, 0};
        const int polled = ::poll(&ready, 1, RemainingMs(deadline));
        if (polled < 0 && errno == EINTR) continue;
        if (polled <= 0) return std::nullopt;
        char buffer[kMaxAnswer];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::nullopt;
        if (n == 0) return answer;
        answer.append(buffer, static_cast<size_t>(n));
        // Checked after the append: reads of 200 and then 100 bytes make 300, which is over 256
        // and fails.
        if (answer.size() > kMaxAnswer) return std::nullopt;
    }
}

}  // namespace

bool PeerIsThisUser(int fd) {
    ucred peer{};
    socklen_t size = sizeof peer;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::geteuid();
}

std::optional<std::string> SendLocalRequest(const std::string& path, const std::string& request,
                                            std::chrono::steady_clock::time_point deadline) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof address.sun_path) return std::nullopt;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    for (;;) {
        Socket socket;
        if (socket.Fd() < 0) return std::nullopt;
        if (::connect(socket.Fd(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
            // The socket lies in a folder private to this user; the check costs nothing all the same.
            if (!PeerIsThisUser(socket.Fd()) || !WriteAll(socket.Fd(), request) ||
                ::shutdown(socket.Fd(), SHUT_WR) != 0) {
                return std::nullopt;
            }
            return ReadAnswer(socket.Fd(), deadline);
        }
        // Refused or absent: a stale socket of a copy that crashed, or one not listening yet.
        if (errno != ECONNREFUSED && errno != ENOENT && errno != EINTR) return std::nullopt;
        // No sleep may end past the deadline: with 30 ms left, no 50 ms wait starts.
        if (std::chrono::steady_clock::now() + kConnectRetry >= deadline) return std::nullopt;
        std::this_thread::sleep_for(kConnectRetry);
    }
}

}  // namespace kivrel::platform::qt
