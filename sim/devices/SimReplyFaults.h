#pragma once
#include <cstdint>
#include <mutex>
#include <optional>
#include <random>
#include <vector>

#include "sim/devices/SimFaultOptions.h"

namespace kivrel::sim::devices {

// Spoils replies on their way to the wire as the fault options say. Works on the envelope
// shared by both protocols (sync pair, result byte 2, page echo byte 3, CRC in the last two
// bytes). Thread-safe: the runner applies while tests switch faults.
class SimReplyFaults {
public:
    SimReplyFaults(const SimFaultOptions& options, uint32_t seed);

    /// Any thread. Switching silence off also ends a SetSilentFromPage.
    void SetSilent(bool silent);
    /// Any thread: from the first reply that echoes page on, nothing is sent, as from a device that
    /// hung while taking that request (a cable pulled in the middle of an upload, say).
    void SetSilentFromPage(uint8_t page);
    void SetBadCrcFraction(double fraction);
    void SetWrongPageFraction(double fraction);
    void SetNoiseFraction(double fraction);

    /// Runner thread (any thread): the bytes to write for one sealed reply: nothing when silent;
    /// otherwise perhaps a burst of noise, then the reply, perhaps with a wrong page echo
    /// (sealed again, so only the echo is wrong) or a broken CRC.
    std::vector<uint8_t> Apply(std::vector<uint8_t> reply);

    /// A page other than page: the neighbour in its kind's sequence, as a stale reply would carry.
    static uint8_t WrongPage(uint8_t page);

    static constexpr size_t kMaxNoiseBytes = 16;

private:
    std::mutex m_mutex;
    SimFaultOptions m_options;
    std::optional<uint8_t> m_silentFromPage;
    std::mt19937 m_random;
};

}  // namespace kivrel::sim::devices
