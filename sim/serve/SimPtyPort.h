#pragma once
#include <string>

namespace kivrel::sim::serve {

// A pseudo-terminal that plays a device's serial port: the device reads and writes the master
// side, a program opens the slave path as its serial device. The port keeps a slave fd of its
// own open, so that a program closing and reopening the slave does not hang up the master.
class SimPtyPort {
public:
    SimPtyPort() = default;
    ~SimPtyPort();
    SimPtyPort(const SimPtyPort&) = delete;
    SimPtyPort& operator=(const SimPtyPort&) = delete;

    /// Owner's thread. Creates the pty in raw 8N1 at 115200 (so nothing is echoed or altered
    /// before a program sets its own line settings). False with the failed call in error.
    bool Open(std::string& error);
    /// Owner's thread, with no other thread using the master: closes both ends held, which
    /// makes the slave path vanish and a program's I/O on it fail, like a pulled USB cable.
    void Close();

    bool IsOpen() const { return m_master >= 0; }
    /// Non-blocking master fd, -1 when closed.
    int MasterFd() const { return m_master; }
    /// The device path a program opens, e.g. /dev/pts/7; empty before Open.
    const std::string& SlavePath() const { return m_slavePath; }

private:
    int m_master = -1;
    int m_ownSlave = -1;
    std::string m_slavePath;
};

}  // namespace kivrel::sim::serve
