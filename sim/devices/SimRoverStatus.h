#pragma once
#include <cstdint>

namespace kivrel::sim::devices {

// What the rover reports on its status page.
struct SimRoverStatus {
    uint8_t hardware = 1;
    uint8_t firmware = 23;  // tenths: 23 is 2.3
    uint8_t errors = 0;     // bit 0 crystal, 1 storage, 2 video link, 3 magnetometer

    bool operator==(const SimRoverStatus&) const = default;
};

}  // namespace kivrel::sim::devices
