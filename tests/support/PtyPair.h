#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "sim/serve/SimPtyPort.h"

namespace kivrel::tests::support {

// A pseudo-terminal standing in for a serial device, the simulator's own, with the test playing the
// device on the master side: the program opens SlavePath() as its port. Closing the master is
// unplugging the device. Throws std::runtime_error when the system gives no pseudo-terminal.
class PtyPair {
public:
    PtyPair();
    ~PtyPair();
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    /// The device path the program opens, e.g. /dev/pts/4.
    const std::string& SlavePath() const { return m_port.SlavePath(); }
    /// The device side (non-blocking), -1 after CloseMaster.
    int Master() const { return m_port.MasterFd(); }
    /// Unplugs the device: the program's reads end and its writes fail.
    void CloseMaster();

    /// Sends bytes to the program. False when they could not all be written within timeout.
    bool WriteToProgram(const void* bytes, size_t count,
                        std::chrono::milliseconds timeout = std::chrono::seconds(5));
    /// Bytes the program wrote: returns once count bytes have come or timeout has passed.
    std::vector<uint8_t> ReadFromProgram(size_t count,
                                         std::chrono::milliseconds timeout = std::chrono::seconds(5));

private:
    sim::serve::SimPtyPort m_port;
};

}  // namespace kivrel::tests::support
