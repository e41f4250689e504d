/*
 * Creates a pseudo-terminal pair, puts the terminal into raw mode at 115200 and keeps the master
 * non-blocking for the runner. Open first tears down any earlier pair. When a later step fails, it
 * closes what it already opened, so a failed Open leaves the port closed.
 */
#include "sim/serve/SimPtyPort.h"

#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace kivrel::sim::serve {

namespace {

// Reads errno, so it must be called straight after the failing call, before anything else can
// change errno.
std::string Failed(const char* call) { return std::string(call) + ": " + std::strerror(errno); }

}  // namespace

SimPtyPort::~SimPtyPort() { Close(); }

bool SimPtyPort::Open(std::string& error) {
    // Opening an open port replaces the old pair, and the old slave path goes away.
    Close();
    m_master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (m_master < 0) {
        error = Failed("posix_openpt");
        return false;
    }
    char name[128] = {};
    if (grantpt(m_master) != 0 || unlockpt(m_master) != 0 || ptsname_r(m_master, name, sizeof name) != 0) {
        error = Failed("grantpt/unlockpt/ptsname_r");
        Close();
        return false;
    }
    m_ownSlave = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_ownSlave < 0) {
        error = Failed("open slave");
        Close();
        return false;
    }
    termios tio{};
    if (tcgetattr(m_ownSlave, &tio) != 0) {
        error = Failed("tcgetattr");
        Close();
        return false;
    }
    // The line settings are set through the slave but belong to the one terminal that both ends
    // share.
    cfmakeraw(&tio);
    cfsetspeed(&tio, B115200);
    tio.c_cflag |= CLOCAL | CREAD;
    if (tcsetattr(m_ownSlave, TCSANOW, &tio) != 0) {
        error = Failed("tcsetattr");
        Close();
        return false;
    }
    // Set only on success, and Close does not clear it.
    m_slavePath = name;
    return true;
}

void SimPtyPort::Close() {
    // Our own slave goes first, so that closing the master is what the program sees.
    if (m_ownSlave >= 0) close(m_ownSlave);
    if (m_master >= 0) close(m_master);
    // Resetting to -1 lets Close run again, from Open or the destructor, without closing the
    // numbers twice.
    m_ownSlave = -1;
    m_master = -1;
}

}  // namespace kivrel::sim::serve
