#pragma once
#include <filesystem>
#include <vector>

#include "platform/ports/PortMap.h"
#include "platform/ports/SerialDeviceScan.h"
#include "platform/ports/SerialPortDiscovery.h"

namespace kivrel::platform::ports {

/// The ports the programs see: the map's entries first, in file order, then (when the map allows)
/// the devices found that the map does not already name, each taking the lowest COM number not
/// yet taken, in the order the scan gives them.
std::vector<SerialInfo> BuildSerialPortList(const PortMap& map, const std::vector<FoundSerialDevice>& found);

/// Window thread. BuildSerialPortList of the map in mapFile and of the devices under roots; the
/// devices are not looked at when the map switches the automatic entries off.
std::vector<SerialInfo> ListSerialPorts(const std::filesystem::path& mapFile, const SerialDeviceRoots& roots);

}  // namespace kivrel::platform::ports
