#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kivrel::sim::devices {

// What a simulated device does with the bytes that reach its serial port: bytes in, bytes out.
// The runner does the I/O; the logic never touches a file descriptor.
class SimPortLogic {
public:
    virtual ~SimPortLogic() = default;

    /// Runner thread. Takes count received bytes and appends what the device sends back to out.
    virtual void Receive(const uint8_t* bytes, size_t count, std::vector<uint8_t>& out) = 0;

    /// Runner thread. Whether no request frame is partly received, so that the next byte would
    /// start a new one.
    virtual bool BetweenFrames() const { return true; }
};

}  // namespace kivrel::sim::devices
