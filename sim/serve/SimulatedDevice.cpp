/*
 * Builds a simulated unit as a chain in which each part references the one before: device logic,
 * reply faults, frame port, bootloader entry and served port. The remote controller also gets a
 * second chain for its slave MCU, with a bootloader and no frame port. The members are initialized
 * in their declared order, which this chain depends on. Start plugs the master port and then the
 * slave port. An unplug time fires on the master's runner thread and drops both. Go handlers
 * update the firmware version that the device reports.
 */
#include "sim/serve/SimulatedDevice.h"

#include <random>

#include "platform/ports/SerialPortDiscovery.h"
#include "sim/devices/SimFirmwareVersion.h"

namespace kivrel::sim::serve {

namespace {

// A seed of 0 means "pick one", and random_device gives a different value on each run.
uint32_t SeedOf(const sim::devices::SimOptions& options) {
    return options.seed != 0 ? options.seed : std::random_device{}();
}

std::unique_ptr<sim::devices::SimDeviceLogic> MakeDevice(sim::devices::SimKind kind,
                                                         const sim::devices::SimOptions& options,
                                                         uint32_t seed) {
    std::unique_ptr<sim::devices::SimDeviceLogic> device;
    if (kind == sim::devices::SimKind::Base) {
        auto base = std::make_unique<sim::devices::SimBaseDevice>(seed);
        base->SetAnimated(options.animated);
        device = std::move(base);
    } else {
        device = std::make_unique<sim::devices::SimRoverDevice>(seed);
    }
    device->SetCommandFailureFraction(options.faults.commandFailureFraction);
    return device;
}

sim::devices::SimOptions WithDefaults(sim::devices::SimKind kind, sim::devices::SimOptions options) {
    // The ids are filled in only when both are empty; a single id that was given is left as it is.
    if (kind == sim::devices::SimKind::Base && options.vid.empty() && options.pid.empty()) {
        options.vid = "0403";
        options.pid = "6015";
    }
    if (options.description.empty()) {
        options.description = kind == sim::devices::SimKind::Base ? "Kivrel simulated remote controller"
                                                                  : "Kivrel simulated rover";
    }
    if (options.portMap.empty()) options.portMap = platform::ports::PortMapPath();
    // Resolved once and stored, so the device and the faults derive from the same value. With seed
    // 7, the device gets 7 and the faults get 8.
    if (options.seed == 0) options.seed = SeedOf(options);
    return options;
}

sim::devices::SimBootOptions BootOptions(uint16_t chipId, uint32_t flashKb) {
    sim::devices::SimBootOptions boot;
    boot.chipId = chipId;
    // 128 KB gives 131072 bytes.
    boot.flashBytes = flashKb * 1024;
    return boot;
}

}  // namespace

// m_options must be complete before m_device and m_faults read it, which holds because it is
// declared before them.
SimulatedDevice::SimulatedDevice(sim::devices::SimKind kind, sim::devices::SimOptions options)
    : m_kind(kind),
      m_options(WithDefaults(kind, std::move(options))),
      m_device(MakeDevice(kind, m_options, m_options.seed)),
      // The faults draw from their own sequence, so switching one does not change the motion.
      m_faults(m_options.faults, m_options.seed + 1),
      m_frames(*m_device, m_faults),
      m_bootloader(BootOptions(0x410, 128)),
      m_bootEntry(&m_frames, m_bootloader),
      m_port(m_bootEntry, m_options.portMap) {
    // After Go the MCU runs the image it was given and reports that image's version.
    m_bootloader.SetGoHandler([this](uint32_t, const std::vector<uint8_t>& flash) {
        // The start address is ignored. A flash without a version leaves the reported version
        // unchanged.
        const std::optional<uint8_t> version = sim::devices::FindSimFirmwareVersion(flash);
        if (!version) return;
        // Only one of Base and Rover is non-null, so one call takes effect.
        if (sim::devices::SimBaseDevice* base = Base()) base->SetMasterFirmware(*version);
        if (sim::devices::SimRoverDevice* rover = Rover()) rover->SetFirmware(*version);
    });
    if (kind != sim::devices::SimKind::Base) return;
    // The rover returns above, so its slave pointers stay null, which the SlaveMcu accessors
    // check.
    m_slaveBootloader = std::make_unique<sim::devices::SimBootloader>(BootOptions(0x412, 32));
    m_slaveEntry = std::make_unique<sim::devices::SimBootEntry>(nullptr, *m_slaveBootloader);
    m_slavePort = std::make_unique<SimServedPort>(*m_slaveEntry, m_options.portMap);
    m_slaveBootloader->SetGoHandler([this](uint32_t, const std::vector<uint8_t>& flash) {
        // Base() cannot be null here, because this handler exists only for the Base kind.
        if (const std::optional<uint8_t> version = sim::devices::FindSimFirmwareVersion(flash))
            Base()->SetSlaveFirmware(*version);
    });
}

SimulatedDevice::~SimulatedDevice() { Stop(); }

bool SimulatedDevice::Start() {
    std::string error;
    return Start(error);
}

bool SimulatedDevice::Start(std::string& error) {
    // Serializes Start and Stop. Disconnect does not take this lock, because it runs on a runner
    // thread that Stop may be joining.
    std::lock_guard life(m_lifeMutex);
    SimServedPort::Setup setup;
    setup.comNumber = m_options.comNumber;
    setup.registerPort = m_options.registerPort;
    setup.vid = m_options.vid;
    setup.pid = m_options.pid;
    setup.description = m_options.description;
    // The unplug time counts from each Start, not from construction.
    if (m_options.faults.unplugAfter)
        setup.unplugAt = SimRunner::Clock::now() + *m_options.faults.unplugAfter;
    // Runs on the master port's runner thread.
    setup.onUnplugDue = [this] { Disconnect(); };
    if (!m_port.Start(setup, error)) return false;
    if (!m_slavePort) return true;

    SimServedPort::Setup slave;
    slave.registerPort = m_options.registerPort;
    // The slave port gets no unplug time and no line rate of its own; the master's unplug stops it
    // through Disconnect.
    slave.comNumber = SimPortRegistration::kHighestFree;
    slave.vid = "10C4";
    slave.pid = "EA60";
    slave.description = m_options.description + " (slave MCU)";
    if (m_slavePort->Start(slave, error)) return true;
    // Stopping the master when the slave fails leaves nothing open or registered.
    m_port.Stop();
    return false;
}

void SimulatedDevice::Stop() {
    std::lock_guard life(m_lifeMutex);
    m_port.Stop();  // first: its unplug callback may still be stopping the slave port
    if (m_slavePort) m_slavePort->Stop();
}

void SimulatedDevice::Disconnect() {
    // On the master port's runner thread, at the unplug time: the whole unit goes.
    m_port.Disconnect();
    if (m_slavePort) m_slavePort->Stop();
}

bool SimulatedDevice::IsPlugged() const { return m_port.IsPlugged(); }

std::string SimulatedDevice::SlavePath() const { return m_port.SlavePath(); }

int SimulatedDevice::ComNumber() const { return m_port.ComNumber(); }

std::filesystem::path SimulatedDevice::PortMapFile() const { return m_options.portMap; }

sim::devices::SimBaseDevice* SimulatedDevice::Base() {
    // dynamic_cast gives null when the device is the other kind.
    return dynamic_cast<sim::devices::SimBaseDevice*>(m_device.get());
}

sim::devices::SimRoverDevice* SimulatedDevice::Rover() {
    return dynamic_cast<sim::devices::SimRoverDevice*>(m_device.get());
}

sim::devices::SimBootloader* SimulatedDevice::SlaveMcuBootloader() { return m_slaveBootloader.get(); }

std::string SimulatedDevice::SlaveMcuPath() const {
    return m_slavePort ? m_slavePort->SlavePath() : std::string();
}

int SimulatedDevice::SlaveMcuComNumber() const { return m_slavePort ? m_slavePort->ComNumber() : 0; }

}  // namespace kivrel::sim::serve
