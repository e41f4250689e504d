#include "sim/serve/GamepadEmulator.h"

#include <umockdev.h>

#include <chrono>
#include <mutex>

#include "sim/devices/GamepadReports.h"
#include "sim/devices/GamepadUsbDevice.h"
#include "sim/serve/GamepadUsbfs.h"
#include "sim/serve/UmockdevPreload.h"

namespace kivrel::sim::serve {

class GamepadEmulator::Impl {
public:
    explicit Impl(Options options)
        : m_options(options),
          m_reports(std::make_shared<sim::devices::GamepadReports>(options.maxQueuedReports)) {}

    ~Impl() {
        Unplug();
        if (m_testbed) g_object_unref(m_testbed);  // removes its directory
        if (m_handler) g_object_unref(m_handler);
    }

    bool Start(std::string& error) {
        std::lock_guard lock(m_mutex);
        if (m_testbed) {
            error = "the emulated gamepad is already started";
            return false;
        }
        m_reports->SetStart(std::chrono::steady_clock::now());
        m_testbed = umockdev_testbed_new();
        m_handler = GamepadUsbfs::NewHandler(m_reports);
        return Plug(error);
    }

    void Unplug() {
        std::lock_guard lock(m_mutex);
        if (!m_plugged) return;
        m_plugged = false;
        // Pending transfers end first: libusb would otherwise wait for them for ever.
        GamepadUsbfs::Of(m_handler)->Unplug();
        // The uevent needs the sysfs entry, so it goes before the removal.
        const std::string syspath = std::string("/sys") + sim::devices::GamepadUsbDevice::kSysPath;
        umockdev_testbed_uevent(m_testbed, syspath.c_str(), "remove");
        umockdev_testbed_remove_device(m_testbed, syspath.c_str());
        umockdev_testbed_detach_ioctl(m_testbed, sim::devices::GamepadUsbDevice::DevNode(m_devnum).c_str(),
                                      nullptr);
    }

    void Replug() {
        std::lock_guard lock(m_mutex);
        std::string error;
        if (m_testbed && !m_plugged) Plug(error);
    }

    bool IsPlugged() const {
        std::lock_guard lock(m_mutex);
        return m_plugged;
    }

    void QueueInputReport(std::vector<uint8_t> report) {
        m_reports->QueueInput(std::move(report));
        std::lock_guard lock(m_mutex);
        if (m_plugged) GamepadUsbfs::Of(m_handler)->Poke();
    }

    sim::devices::GamepadReports& Reports() { return *m_reports; }

private:
    // A new device number each time, as the kernel gives a replugged device.
    bool Plug(std::string& error) {
        ++m_devnum;
        const std::string node = sim::devices::GamepadUsbDevice::DevNode(m_devnum);
        GError* gerror = nullptr;
        // The handler answers before udev announces the device, so a hotplug callback can open it.
        GamepadUsbfs::Of(m_handler)->Plug(node);
        if (!umockdev_testbed_attach_ioctl(m_testbed, node.c_str(), m_handler, &gerror)) {
            error = std::string("cannot attach the gamepad's usbfs handler: ") + gerror->message;
            g_error_free(gerror);
            return false;
        }
        // From a preloaded process this also sends the "add" uevent.
        const std::string record =
            sim::devices::GamepadUsbDevice::UdevRecord(m_options.vid, m_options.pid, m_devnum);
        if (!umockdev_testbed_add_from_string(m_testbed, record.c_str(), &gerror)) {
            error = std::string("cannot add the gamepad to the testbed: ") + gerror->message;
            g_error_free(gerror);
            umockdev_testbed_detach_ioctl(m_testbed, node.c_str(), nullptr);
            return false;
        }
        m_plugged = true;
        return true;
    }

    const Options m_options;
    const std::shared_ptr<sim::devices::GamepadReports> m_reports;
    mutable std::mutex m_mutex;
    UMockdevTestbed* m_testbed = nullptr;
    UMockdevIoctlBase* m_handler = nullptr;
    int m_devnum = 1;  // the root hub is device 1
    bool m_plugged = false;
};

GamepadEmulator::GamepadEmulator() : GamepadEmulator(Options{}) {}
GamepadEmulator::GamepadEmulator(Options options) : m_impl(std::make_unique<Impl>(options)) {}
GamepadEmulator::~GamepadEmulator() = default;

bool GamepadEmulator::Start(std::string& error) { return m_impl->Start(error); }
void GamepadEmulator::QueueInputReport(std::vector<uint8_t> report) {
    m_impl->QueueInputReport(std::move(report));
}

std::vector<GamepadEmulator::OutputReport> GamepadEmulator::OutputReports() const {
    std::vector<OutputReport> result;
    for (auto& report : m_impl->Reports().Outputs()) result.push_back({report.t, std::move(report.bytes)});
    return result;
}

bool GamepadEmulator::SetLogFile(const std::string& path, std::string& error) {
    return m_impl->Reports().SetLogFile(path, error);
}

void GamepadEmulator::Unplug() { m_impl->Unplug(); }
void GamepadEmulator::Replug() { m_impl->Replug(); }
bool GamepadEmulator::IsPlugged() const { return m_impl->IsPlugged(); }

bool GamepadEmulator::IsPreloaded() { return IsUmockdevPreloaded(); }

}  // namespace kivrel::sim::serve
