#pragma once
#include <array>
#include <cstdint>
#include <random>

namespace kivrel::sim::devices {

// Decides which commands a simulated device answers as failed (result with bit 7 set): a
// scripted number of failures per command, then a random fraction. Not locked: the owning
// device calls it under its own lock.
class SimCommandFailures {
public:
    explicit SimCommandFailures(uint32_t seed) : m_random(seed) {}

    /// The next count requests that carry command are answered as failed (replaces an earlier script).
    void Script(uint8_t command, uint32_t count) { m_scripted[command] = count; }
    /// Fraction 0 to 1 of the remaining command requests answered as failed.
    void SetFraction(double fraction);

    /// Whether this request's command fails; uses up one scripted failure.
    bool NextFails(uint8_t command);

private:
    std::array<uint32_t, 256> m_scripted{};
    double m_fraction = 0.0;
    std::mt19937 m_random;
};

}  // namespace kivrel::sim::devices
