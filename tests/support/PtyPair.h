#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A pseudo-terminal standing in for a serial device: the program opens SlavePath() as its port,
// the test plays the device on the master side. The pair keeps one slave descriptor of its own, so
// that the program closing and reopening its port does not look like a hang-up. Closing the master
// is unplugging the device. Throws std::system_error when the system gives no pseudo-terminal.
class PtyPair {
public:
    PtyPair();
    ~PtyPair();
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    /// The device path the program opens, e.g. /dev/pts/4.
    const std::string& SlavePath() const { return m_slavePath; }
    /// The device side (non-blocking), -1 after CloseMaster.
    int Master() const { return m_master; }
    /// Unplugs the device: the program's reads end and its writes fail.
    void CloseMaster();

    /// Sends bytes to the program. False when they could not all be written within timeout.
    bool WriteToProgram(const void* bytes, size_t count,
                        std::chrono::milliseconds timeout = std::chrono::seconds(5));
    /// Bytes the program wrote: returns once count bytes have come or timeout has passed.
    std::vector<uint8_t> ReadFromProgram(size_t count,
                                         std::chrono::milliseconds timeout = std::chrono::seconds(5));

private:
    int m_master = -1;
    int m_slave = -1;
    std::string m_slavePath;
};
