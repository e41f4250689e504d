#pragma once
#include <chrono>
#include <optional>

namespace kivrel::sim::devices {

// Faults a simulated device can show. Fractions run from 0 (never) to 1 (every reply).
struct SimFaultOptions {
    bool silent = false;                  // takes requests in but never answers
    double badCrcFraction = 0.0;          // replies whose CRC is broken
    double wrongPageFraction = 0.0;       // replies that echo a page other than the one asked for
    double commandFailureFraction = 0.0;  // commands answered as failed (bit 7)
    double noiseFraction = 0.0;           // replies preceded by a burst of random bytes
    std::optional<std::chrono::milliseconds> unplugAfter;  // the device goes away after this time
};

}  // namespace kivrel::sim::devices
