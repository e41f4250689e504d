#pragma once
#include <linux/ioctl.h>  // usbdevice_fs.h uses its _IO macros without including it
#include <linux/usbdevice_fs.h>
#include <umockdev.h>

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "sim/devices/GamepadReports.h"

namespace kivrel::sim::serve {

// Answers libusb's usbdevfs ioctls for the emulated gamepad the way the Linux kernel does where
// a program can tell: one claim of interface 0 at a time (usbhid bound until detached), URBs
// queued per open file and reaped in completion order, discards end with -ENOENT, and after an
// unplug pending URBs end with -ESHUTDOWN while every later call but a reap gets ENODEV.
//
// The object lives inside its umockdev handler (the handler owns it), so a client that is still
// connected when the emulator goes never reaches a freed object. umockdev runs every callback on
// the testbed's worker thread; Plug, Unplug and Poke may be called from any other thread.
class GamepadUsbfs {
public:
    /// A new umockdev handler owning a new GamepadUsbfs; the caller owns one reference to it.
    static UMockdevIoctlBase* NewHandler(std::shared_ptr<sim::devices::GamepadReports> reports);
    /// The object a handler of NewHandler owns.
    static GamepadUsbfs* Of(UMockdevIoctlBase* handler);

    explicit GamepadUsbfs(std::shared_ptr<sim::devices::GamepadReports> reports);
    ~GamepadUsbfs();
    GamepadUsbfs(const GamepadUsbfs&) = delete;
    GamepadUsbfs& operator=(const GamepadUsbfs&) = delete;

    /// Files opened on devnode from now on talk to a freshly plugged device (usbhid bound).
    void Plug(const std::string& devnode);
    /// Ends every pending transfer with -ESHUTDOWN and returns once that is done; from then on
    /// every file of the device gets ENODEV for everything but reaping what has ended.
    void Unplug();
    /// Hands queued input reports to waiting IN transfers; call after queueing one.
    void Poke();

private:
    struct Urb {
        UMockdevIoctlData* data = nullptr;    // the program's struct usbdevfs_urb
        UMockdevIoctlData* buffer = nullptr;  // its transfer buffer, null when empty
        uint64_t order = 0;                   // submission order across files
    };
    struct Client {
        UMockdevIoctlClient* client = nullptr;
        std::string devnode;
        bool claimed = false;
        std::deque<Urb> pendingIn;
        std::deque<Urb> reapable;
        bool justReaped = false;       // the last call was a reap that delivered a URB
        bool reapHeld = false;         // a reap waits for a URB to end
        GSource* holdTimer = nullptr;  // ends a held REAPURBNDELAY with EAGAIN
    };
    enum class Driver { Usbhid, None, Usbfs };

    static void OnClientConnected(UMockdevIoctlBase* base, UMockdevIoctlClient* client, gpointer self);
    static void OnClientNotify(GObject* client, GParamSpec* spec, gpointer self);
    static gboolean OnIoctl(UMockdevIoctlBase* base, UMockdevIoctlClient* client, gpointer self);
    static gboolean OnHoldTimeout(gpointer self);

    void HandleIoctl(Client& c);
    // The answers below return a result, or a negative errno.
    long Answer(Client& c, unsigned long request, UMockdevIoctlData* arg);
    long SubmitUrb(Client& c, UMockdevIoctlData* arg);
    long DiscardUrb(Client& c, UMockdevIoctlData* arg);
    long DriverIoctl(const usbdevfs_ioctl& command);
    long DisconnectClaim(Client& c, usbdevfs_disconnect_claim& dc);
    long Claim(Client& c);
    void DetachDriver();
    const char* DriverName() const;
    void Reap(Client& c, bool wait, bool afterReap);
    void CompleteReap(Client& c);
    void DeliverHeldReap(Client& c);
    void ShutDown(Client& c);
    void StopHold(Client& c);
    void Pump();
    void Forget(Client& c);
    void RunOnWorker(void (*job)(GamepadUsbfs&));

    const std::shared_ptr<sim::devices::GamepadReports> m_reports;
    std::mutex m_mutex;  // everything below
    GMainContext* m_worker = nullptr;
    std::map<UMockdevIoctlClient*, Client> m_clients;
    std::string m_liveDevnode;  // empty while unplugged
    Driver m_driver = Driver::Usbhid;
    uint64_t m_order = 0;
};

}  // namespace kivrel::sim::serve
