#pragma once
#include <cstdint>
#include <random>

#include "sim/devices/SimBaseStatus.h"

namespace kivrel::sim::devices {

// Makes the remote controller look alive, one step per status page 1 served (about 25 steps a
// second under the base configurator): the battery drains and then charges, the sticks sweep,
// one button after another is pressed, the data-link quality wanders. Versions and error bits
// are left alone.
class SimBaseMotion {
public:
    explicit SimBaseMotion(uint32_t seed) : m_random(seed) {}

    /// Caller's thread; not locked (the device calls it under its lock).
    void Advance(SimBaseStatus& status);

    static constexpr uint16_t kBatteryFull = 12600;
    static constexpr uint16_t kBatteryEmpty = 10800;
    static constexpr uint16_t kChargerMillivolts = 5000;

private:
    uint32_t m_step = 0;
    std::mt19937 m_random;
};

}  // namespace kivrel::sim::devices
