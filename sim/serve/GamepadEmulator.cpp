/*
 * Emulates USB gamepads behind a hub through a umockdev testbed, hidden behind a pimpl. Each port
 * pairs a GamepadReports queue with a usbfs ioctl handler. Start creates the testbed and all the
 * handlers and plugs only port 0. Unplug and Replug then remove and add a port's device, each
 * Replug under a new device number. One mutex guards the testbed and port state, and queued input
 * reports reach the handler only while its port is plugged.
 */
#include "sim/serve/GamepadEmulator.h"

#include <umockdev.h>

#include <array>
#include <chrono>
#include <mutex>

#include "sim/devices/GamepadReports.h"
#include "sim/devices/GamepadUsbDevice.h"
#include "sim/serve/GamepadUsbfs.h"
#include "sim/serve/UmockdevPreload.h"

namespace kivrel::sim::serve {

class GamepadEmulator::Impl {
public:
    explicit Impl(Options options) : m_options(options) {
        for (Port& port : m_ports)
            port.reports = std::make_shared<sim::devices::GamepadReports>(options.maxQueuedReports);
    }

    // Unplug uses the testbed, so every port is unplugged before it is released; ports that were
    // never plugged return at once.
    ~Impl() {
        for (int port = 0; port < kPorts; ++port) Unplug(port);
        if (m_testbed) g_object_unref(m_testbed);  // removes its directory
        for (Port& port : m_ports) {
            if (port.handler) g_object_unref(port.handler);
        }
    }

    bool Start(std::string& error) {
        std::lock_guard lock(m_mutex);
        if (m_testbed) {
            error = "the emulated gamepad is already started";
            return false;
        }
        // Every port gets the same start instant for its reports.
        const auto start = std::chrono::steady_clock::now();
        m_testbed = umockdev_testbed_new();
        for (Port& port : m_ports) {
            port.reports->SetStart(start);
            port.handler = GamepadUsbfs::NewHandler(port.reports);
        }
        // Only port 0 comes up; the others stay unplugged until Replug.
        return Plug(0, error);
    }

    void Unplug(int number) {
        std::lock_guard lock(m_mutex);
        Port* port = PortAt(number);
        if (!port || !port->plugged) return;
        port->plugged = false;
        // Pending transfers end first: libusb would otherwise wait for them for ever.
        GamepadUsbfs::Of(port->handler)->Unplug();
        // The uevent needs the sysfs entry, so it goes before the removal.
        const std::string syspath = std::string("/sys") + sim::devices::GamepadUsbDevice::SysPath(number);
        umockdev_testbed_uevent(m_testbed, syspath.c_str(), "remove");
        umockdev_testbed_remove_device(m_testbed, syspath.c_str());
        umockdev_testbed_detach_ioctl(m_testbed,
                                      sim::devices::GamepadUsbDevice::DevNode(port->devnum).c_str(), nullptr);
    }

    // Does nothing before Start, for a port out of range or for one already plugged; a failure to
    // plug is dropped.
    void Replug(int number) {
        std::lock_guard lock(m_mutex);
        std::string error;
        Port* port = PortAt(number);
        if (m_testbed && port && !port->plugged) Plug(number, error);
    }

    bool IsPlugged(int number) const {
        std::lock_guard lock(m_mutex);
        const Port* port = PortAt(number);
        return port && port->plugged;
    }

    // The report is queued even while the port is unplugged; only a plugged port's handler is
    // poked to deliver it.
    void QueueInputReport(std::vector<uint8_t> report, int number) {
        std::lock_guard lock(m_mutex);
        Port* port = PortAt(number);
        if (!port) return;
        port->reports->QueueInput(std::move(report));
        if (port->plugged) GamepadUsbfs::Of(port->handler)->Poke();
    }

    /// Null for a port the hub does not have.
    sim::devices::GamepadReports* Reports(int number) {
        Port* port = PortAt(number);
        return port ? port->reports.get() : nullptr;
    }

private:
    // One gamepad behind one port of the hub: its own reports, its own usbfs answers and claims.
    struct Port {
        std::shared_ptr<sim::devices::GamepadReports> reports;
        UMockdevIoctlBase* handler = nullptr;
        int devnum = 0;
        bool plugged = false;
    };

    // Ports are numbered from 0 to kPorts - 1; any other number gives null, which each caller
    // turns into doing nothing or an empty result.
    Port* PortAt(int number) { return number >= 0 && number < kPorts ? &m_ports[number] : nullptr; }
    const Port* PortAt(int number) const {
        return number >= 0 && number < kPorts ? &m_ports[number] : nullptr;
    }

    // The bus gives each device that appears the next device number, as the kernel does.
    bool Plug(int number, std::string& error) {
        // Expects m_mutex held, a started testbed and a valid number. Device numbers start after
        // the root hub's 1: the first Plug gives 2, and unplugging and replugging port 0 then
        // gives 3. A failed Plug still uses up its number.
        Port& port = m_ports[number];
        port.devnum = ++m_lastDevnum;
        const std::string node = sim::devices::GamepadUsbDevice::DevNode(port.devnum);
        GError* gerror = nullptr;
        // The handler answers before udev announces the device, so a hotplug callback can open it.
        GamepadUsbfs::Of(port.handler)->Plug(node);
        // On failure gerror holds the reason and is freed after its message is copied.
        if (!umockdev_testbed_attach_ioctl(m_testbed, node.c_str(), port.handler, &gerror)) {
            error = std::string("cannot attach the gamepad's usbfs handler: ") + gerror->message;
            g_error_free(gerror);
            return false;
        }
        // From a preloaded process this also sends the "add" uevent.
        const std::string record =
            sim::devices::GamepadUsbDevice::UdevRecord(m_options.vid, m_options.pid, number, port.devnum);
        if (!umockdev_testbed_add_from_string(m_testbed, record.c_str(), &gerror)) {
            error = std::string("cannot add the gamepad to the testbed: ") + gerror->message;
            g_error_free(gerror);
            // Detaches the handler again so a failed add leaves nothing attached for the node, and
            // port.plugged stays false.
            umockdev_testbed_detach_ioctl(m_testbed, node.c_str(), nullptr);
            return false;
        }
        port.plugged = true;
        return true;
    }

    const Options m_options;
    mutable std::mutex m_mutex;
    UMockdevTestbed* m_testbed = nullptr;
    std::array<Port, kPorts> m_ports;
    int m_lastDevnum = 1;  // the root hub is device 1
};

GamepadEmulator::GamepadEmulator() : GamepadEmulator(Options{}) {}
GamepadEmulator::GamepadEmulator(Options options) : m_impl(std::make_unique<Impl>(options)) {}
GamepadEmulator::~GamepadEmulator() = default;

bool GamepadEmulator::Start(std::string& error) { return m_impl->Start(error); }
void GamepadEmulator::QueueInputReport(std::vector<uint8_t> report, int port) {
    m_impl->QueueInputReport(std::move(report), port);
}

// An unknown port gives an empty list; otherwise each recorded output report comes with its time.
std::vector<GamepadEmulator::OutputReport> GamepadEmulator::OutputReports(int port) const {
    std::vector<OutputReport> result;
    const sim::devices::GamepadReports* reports = m_impl->Reports(port);
    if (!reports) return result;
    for (auto& report : reports->Outputs()) result.push_back({report.t, std::move(report.bytes)});
    return result;
}

// Only port 0's reports are logged.
bool GamepadEmulator::SetLogFile(const std::string& path, std::string& error) {
    return m_impl->Reports(0)->SetLogFile(path, error);
}

void GamepadEmulator::Unplug(int port) { m_impl->Unplug(port); }
void GamepadEmulator::Replug(int port) { m_impl->Replug(port); }
bool GamepadEmulator::IsPlugged(int port) const { return m_impl->IsPlugged(port); }

// Does not touch m_impl, so it answers for the process as a whole.
bool GamepadEmulator::IsPreloaded() { return IsUmockdevPreloaded(); }

}  // namespace kivrel::sim::serve
