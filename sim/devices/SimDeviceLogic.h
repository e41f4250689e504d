#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

#include "sim/devices/SimCommandFailures.h"
#include "sim/devices/SimRequestLog.h"

namespace kivrel::sim::devices {

// The pure logic of a simulated device: takes one request frame, gives its reply frame. No I/O,
// so tests drive it with frames written out by hand. Thread-safe: the runner thread answers
// while tests read and change the device state.
class SimDeviceLogic {
public:
    struct FrameFormat {
        uint8_t requestSync1;
        uint8_t requestSync2;
        size_t requestLength;
        uint8_t replySync1;
        uint8_t replySync2;
        size_t replyLength;
        size_t pageByte;  // position of the page byte in a request
    };

    SimDeviceLogic(const FrameFormat& format, uint32_t seed);
    virtual ~SimDeviceLogic() = default;
    SimDeviceLogic(const SimDeviceLogic&) = delete;
    SimDeviceLogic& operator=(const SimDeviceLogic&) = delete;

    const FrameFormat& Format() const { return m_format; }

    /// Runner thread (any thread). The sealed reply to one request, or nothing when the request
    /// has the wrong length or sync bytes or fails its CRC check: a device ignores what it
    /// cannot trust.
    std::optional<std::vector<uint8_t>> Answer(const std::vector<uint8_t>& request);

    /// Any thread: what the device has received.
    const SimRequestLog& Log() const { return m_log; }

    /// Any thread: the next count requests carrying command are answered as failed.
    void ScriptCommandFailures(uint8_t command, uint32_t count);
    /// Any thread: the fraction (0 to 1) of command requests answered as failed.
    void SetCommandFailureFraction(double fraction);
    /// Any thread: how often command has been carried out with success.
    size_t SucceededCount(uint8_t command) const;

protected:
    /// Called with m_mutex held. Fills reply bytes 2 to the end but the CRC for a request that
    /// passed its checks.
    virtual void BuildReply(const std::vector<uint8_t>& request, std::vector<uint8_t>& reply) = 0;

    /// Called with m_mutex held: runs one known command and gives its result byte: the code
    /// when perform succeeded, the code with bit 7 set when an injected failure hit first
    /// (perform then does not run) or perform refused.
    uint8_t RunCommand(uint8_t command, const std::function<bool()>& perform);

    mutable std::mutex m_mutex;

private:
    const FrameFormat m_format;
    SimRequestLog m_log;
    SimCommandFailures m_failures;          // guarded by m_mutex
    std::array<size_t, 256> m_succeeded{};  // guarded by m_mutex
};

}  // namespace kivrel::sim::devices
