/*
 * Ties a simulated device to a pty and an optional port-map entry. The constructor fills in option
 * defaults and builds the device logic, its reply faults and a SimRunner that serves them. Start
 * opens the pty, registers it and starts the runner, undoing each step if a later one fails.
 * m_lifeMutex keeps Start and Stop apart. m_mutex guards the pty, the registration and the plugged
 * state, which the runner thread also changes through Disconnect when the unplug time comes.
 */
#include "sim/lib/SimulatedDevice.h"

#include <random>

#include "platform/SerialPortDiscovery.h"

namespace {

uint32_t SeedOf(const SimOptions& options) {
    return options.seed != 0 ? options.seed : std::random_device{}();
}

std::unique_ptr<SimDeviceLogic> MakeDevice(SimKind kind, const SimOptions& options, uint32_t seed) {
    std::unique_ptr<SimDeviceLogic> device;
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

// vid and pid are filled only for the remote controller and only when both are empty; a rover
// keeps whatever it was given.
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
    // Fixing the seed here lets the device and its faults share it.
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
      m_runner(*m_device, m_faults),
      m_registration(m_options.portMap) {}

SimulatedDevice::~SimulatedDevice() { Stop(); }

bool SimulatedDevice::Start() {
    std::string error;
    return Start(error);
}

bool SimulatedDevice::Start(std::string& error) {
    std::lock_guard life(m_lifeMutex);
    if (IsPlugged()) return true;
    // This runs before m_mutex is taken. A runner thread inside Disconnect waits for m_mutex, so
    // joining it while holding the lock would never return.
    m_runner.Stop();  // a runner that ended at its unplug time

    std::lock_guard lock(m_mutex);
    if (!m_pty.Open(error)) return false;
    if (m_options.registerPort) {
        SimPortRegistration::Entry entry{m_options.comNumber, m_pty.SlavePath(), m_options.vid, m_options.pid,
                                         m_options.description};
        if (!m_registration.Register(entry, error)) {
            m_pty.Close();
            return false;
        }
    }
    std::optional<SimRunner::Clock::time_point> unplugAt;
    if (m_options.faults.unplugAfter) unplugAt = SimRunner::Clock::now() + *m_options.faults.unplugAfter;
    if (!m_runner.Start(
            m_pty.MasterFd(), unplugAt, [this] { Disconnect(); }, error)) {
        m_registration.Unregister();
        m_pty.Close();
        return false;
    }
    m_comNumber = m_registration.ComNumber();
    m_plugged = true;
    return true;
}

void SimulatedDevice::Stop() {
    std::lock_guard life(m_lifeMutex);
    // Joins the runner before Disconnect takes m_mutex, for the same reason as in Start.
    m_runner.Stop();
    Disconnect();
}

void SimulatedDevice::Disconnect() {
    std::lock_guard lock(m_mutex);
    m_pty.Close();
    m_registration.Unregister();
    m_plugged = false;
}

bool SimulatedDevice::IsPlugged() const {
    std::lock_guard lock(m_mutex);
    return m_plugged;
}

std::string SimulatedDevice::SlavePath() const {
    std::lock_guard lock(m_mutex);
    return m_pty.SlavePath();
}

int SimulatedDevice::ComNumber() const {
    std::lock_guard lock(m_mutex);
    return m_comNumber;
}

std::filesystem::path SimulatedDevice::PortMapFile() const { return m_options.portMap; }

// Null when the device is of the other kind; callers use that to tell which one they hold.
SimBaseDevice* SimulatedDevice::Base() { return dynamic_cast<SimBaseDevice*>(m_device.get()); }

SimRoverDevice* SimulatedDevice::Rover() { return dynamic_cast<SimRoverDevice*>(m_device.get()); }
