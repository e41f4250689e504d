#include "sim/lib/SimulatedDevice.h"

#include <random>

#include "platform/SerialPortDiscovery.h"

namespace {

uint32_t SeedOf(const SimOptions& options) {
    return options.seed != 0 ? options.seed : std::random_device{}();
}

std::unique_ptr<SimDevice> MakeDevice(SimKind kind, const SimOptions& options, uint32_t seed) {
    std::unique_ptr<SimDevice> device;
    if (kind == SimKind::Base) {
        auto base = std::make_unique<SimBaseDevice>(seed);
        base->SetAnimated(options.animated);
        device = std::move(base);
    } else {
        device = std::make_unique<SimRoverDevice>(seed);
    }
    device->SetCommandFailureFraction(options.faults.commandFailureFraction);
    return device;
}

SimOptions WithDefaults(SimKind kind, SimOptions options) {
    if (kind == SimKind::Base && options.vid.empty() && options.pid.empty()) {
        options.vid = "0403";
        options.pid = "6015";
    }
    if (options.description.empty()) {
        options.description =
            kind == SimKind::Base ? "Kivrel simulated remote controller" : "Kivrel simulated rover";
    }
    if (options.portMap.empty()) options.portMap = PortMapPath();
    if (options.seed == 0) options.seed = SeedOf(options);
    return options;
}

}  // namespace

SimulatedDevice::SimulatedDevice(SimKind kind, SimOptions options)
    : m_kind(kind),
      m_options(WithDefaults(kind, std::move(options))),
      m_device(MakeDevice(kind, m_options, m_options.seed)),
      // The faults draw from their own sequence, so switching one does not change the motion.
      m_faults(m_options.faults, m_options.seed + 1),
      m_frames(*m_device, m_faults),
      m_port(m_frames, m_options.portMap) {}

SimulatedDevice::~SimulatedDevice() { Stop(); }

bool SimulatedDevice::Start() {
    std::string error;
    return Start(error);
}

bool SimulatedDevice::Start(std::string& error) {
    std::lock_guard life(m_lifeMutex);
    SimServedPort::Setup setup;
    setup.comNumber = m_options.comNumber;
    setup.registerPort = m_options.registerPort;
    setup.vid = m_options.vid;
    setup.pid = m_options.pid;
    setup.description = m_options.description;
    if (m_options.faults.unplugAfter)
        setup.unplugAt = SimRunner::Clock::now() + *m_options.faults.unplugAfter;
    setup.onUnplugDue = [this] { Disconnect(); };
    return m_port.Start(setup, error);
}

void SimulatedDevice::Stop() {
    std::lock_guard life(m_lifeMutex);
    m_port.Stop();
}

void SimulatedDevice::Disconnect() { m_port.Disconnect(); }

bool SimulatedDevice::IsPlugged() const { return m_port.IsPlugged(); }

std::string SimulatedDevice::SlavePath() const { return m_port.SlavePath(); }

int SimulatedDevice::ComNumber() const { return m_port.ComNumber(); }

std::filesystem::path SimulatedDevice::PortMapFile() const { return m_options.portMap; }

SimBaseDevice* SimulatedDevice::Base() { return dynamic_cast<SimBaseDevice*>(m_device.get()); }

SimRoverDevice* SimulatedDevice::Rover() { return dynamic_cast<SimRoverDevice*>(m_device.get()); }
