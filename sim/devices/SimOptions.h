#pragma once
#include <cstdint>
#include <filesystem>
#include <string>

#include "sim/devices/SimFaultOptions.h"

namespace kivrel::sim::devices {

// How a simulated device presents itself and which faults it shows.
struct SimOptions {
    int comNumber = 0;              // 0: the lowest free number from 20 up
    bool registerPort = true;       // false: only the pty, no port map entry
    std::filesystem::path portMap;  // empty: the programs' port map (PortMapPath())
    // USB ids to register; the remote controller defaults to the master converter 0403/6015 of
    // the settings defaults, the rover to none. Empty description: a text naming the device.
    std::string vid;
    std::string pid;
    std::string description;
    uint32_t seed = 0;     // faults and motion; 0 picks a random seed
    bool animated = true;  // status values move by themselves
    SimFaultOptions faults;
};

}  // namespace kivrel::sim::devices
