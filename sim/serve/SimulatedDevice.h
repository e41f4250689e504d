#pragma once
#include <memory>
#include <mutex>
#include <string>

#include "sim/devices/SimBaseDevice.h"
#include "sim/devices/SimBootEntry.h"
#include "sim/devices/SimBootloader.h"
#include "sim/devices/SimFramePort.h"
#include "sim/devices/SimKind.h"
#include "sim/devices/SimOptions.h"
#include "sim/devices/SimReplyFaults.h"
#include "sim/devices/SimRoverDevice.h"
#include "sim/serve/SimServedPort.h"

namespace kivrel::sim::serve {

// A remote controller or a rover on a pseudo-terminal, registered in the port map under a COM
// number, answering every request at once. The remote controller also registers the port of its
// slave MCU (USB ids 10C4:EA60, the next free number), which ignores what it receives. Each MCU
// enters its bootloader on the sync byte 0x7F outside a frame and, after Go, runs again and
// reports the version of the image in its flash. Bootloaders: master and rover chip 0x410
// (128 KB flash), slave 0x412 (32 KB); 1 KB pages. Used by kivrel-sim and in-process by tests:
//   SimulatedDevice sim(SimKind::Base, options); sim.Start(); ... sim.Unplug(); sim.Stop();
// Every member function is thread-safe.
class SimulatedDevice {
public:
    SimulatedDevice(sim::devices::SimKind kind, sim::devices::SimOptions options = {});
    ~SimulatedDevice();
    SimulatedDevice(const SimulatedDevice&) = delete;
    SimulatedDevice& operator=(const SimulatedDevice&) = delete;

    /// Opens the pty (both of the remote controller), registers it and starts answering. False with the
    /// reason in error (then nothing is left open or registered). A stopped or unplugged device can be
    /// started again.
    bool Start(std::string& error);
    bool Start();
    /// Stops answering, closes the pty and removes the port map entry. Harmless when stopped.
    void Stop();
    /// The device goes away mid-session: the pty master closes, the slave path vanishes and the
    /// map entry goes, as with a pulled USB cable. (Stop does the same: a pty has no gentler end.)
    void Unplug() { Stop(); }
    /// Between a successful Start and Stop, Unplug or the unplug time of the options.
    bool IsPlugged() const;

    sim::devices::SimKind Kind() const { return m_kind; }
    /// The pty path a program opens and the COM number it was registered under at the last
    /// Start (0 when not registered); both stay readable after the device went away.
    std::string SlavePath() const;
    int ComNumber() const;
    /// The port map file written to.
    std::filesystem::path PortMapFile() const;

    /// The device logic: what it received, its pages, status values and command failures.
    sim::devices::SimDeviceLogic& Device() { return *m_device; }
    const sim::devices::SimRequestLog& Log() const { return m_device->Log(); }
    /// The typed device, or null when the simulator plays the other kind.
    sim::devices::SimBaseDevice* Base();
    sim::devices::SimRoverDevice* Rover();
    /// The faults applied to replies, switchable while running.
    sim::devices::SimReplyFaults& Faults() { return m_faults; }

    /// The bootloader of the master MCU (the rover's MCU), and whether that port is in it now.
    sim::devices::SimBootloader& Bootloader() { return m_bootloader; }
    bool InBootloader() const { return m_bootEntry.InBootloader(); }
    /// The remote controller's slave MCU: its bootloader and port (null, empty, 0 for the rover).
    sim::devices::SimBootloader* SlaveMcuBootloader();
    std::string SlaveMcuPath() const;
    int SlaveMcuComNumber() const;

private:
    void Disconnect();

    const sim::devices::SimKind m_kind;
    const sim::devices::SimOptions m_options;
    std::unique_ptr<sim::devices::SimDeviceLogic> m_device;
    sim::devices::SimReplyFaults m_faults;
    sim::devices::SimFramePort m_frames;
    sim::devices::SimBootloader m_bootloader;
    sim::devices::SimBootEntry m_bootEntry;
    SimServedPort m_port;
    // The slave MCU, made for the remote controller only.
    std::unique_ptr<sim::devices::SimBootloader> m_slaveBootloader;
    std::unique_ptr<sim::devices::SimBootEntry> m_slaveEntry;
    std::unique_ptr<SimServedPort> m_slavePort;
    std::mutex m_lifeMutex;  // one Start or Stop at a time
};

}  // namespace kivrel::sim::serve
