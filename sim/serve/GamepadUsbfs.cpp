#include "sim/serve/GamepadUsbfs.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <future>
#include <optional>

#include "sim/devices/GamepadUsbDevice.h"

namespace kivrel::sim::serve {

namespace {

// libusb polls the node before each reap, and a regular file is always ready: an empty reap
// answered at once would make both sides spin. A short hold keeps reports prompt and the CPU
// idle; it must stay short because the preload library serialises calls on one file.
constexpr guint kEmptyReapHoldMs = 5;
// Larger transfers than any HID report are refused instead of allocated.
constexpr int kMaxTransferBytes = 65536;
constexpr const char* kObjectKey = "kivrel-gamepad-usbfs";

usbdevfs_urb& UrbOf(UMockdevIoctlData* data) { return *reinterpret_cast<usbdevfs_urb*>(data->data); }

template <typename T>
T* Resolve(UMockdevIoctlData* arg) {
    UMockdevIoctlData* data = umockdev_ioctl_data_resolve(arg, 0, sizeof(T), nullptr);
    if (!data) return nullptr;
    // The argument keeps the resolved block alive until the ioctl completes.
    T* value = reinterpret_cast<T*>(data->data);
    g_object_unref(data);
    return value;
}

// Answers an ioctl whose argument points to a T: answer gets the program's T (written back on
// completion) and returns a result or a negative errno.
template <typename T, typename F>
long WithArg(UMockdevIoctlData* arg, F answer) {
    T* value = Resolve<T>(arg);
    return value ? answer(*value) : -EFAULT;
}

void Fail(UMockdevIoctlClient* client, int error) { umockdev_ioctl_client_complete(client, -1, error); }
void Succeed(UMockdevIoctlClient* client, long result = 0) {
    umockdev_ioctl_client_complete(client, result, 0);
}

void ReleaseUrb(UMockdevIoctlData* data, UMockdevIoctlData* buffer) {
    if (buffer) g_object_unref(buffer);
    if (data) g_object_unref(data);
}

}  // namespace

UMockdevIoctlBase* GamepadUsbfs::NewHandler(std::shared_ptr<sim::devices::GamepadReports> reports) {
    UMockdevIoctlBase* handler = umockdev_ioctl_base_new();
    auto* self = new GamepadUsbfs(std::move(reports));
    g_object_set_data_full(G_OBJECT(handler), kObjectKey, self,
                           [](gpointer p) { delete static_cast<GamepadUsbfs*>(p); });
    g_signal_connect(handler, "client-connected", G_CALLBACK(OnClientConnected), self);
    g_signal_connect(handler, "handle-ioctl", G_CALLBACK(OnIoctl), self);
    return handler;
}

GamepadUsbfs* GamepadUsbfs::Of(UMockdevIoctlBase* handler) {
    return static_cast<GamepadUsbfs*>(g_object_get_data(G_OBJECT(handler), kObjectKey));
}

GamepadUsbfs::GamepadUsbfs(std::shared_ptr<sim::devices::GamepadReports> reports)
    : m_reports(std::move(reports)) {}

GamepadUsbfs::~GamepadUsbfs() {
    for (auto& [client, c] : m_clients) Forget(c);
    if (m_worker) g_main_context_unref(m_worker);
}

void GamepadUsbfs::Plug(const std::string& devnode) {
    std::lock_guard lock(m_mutex);
    m_liveDevnode = devnode;
    m_driver = Driver::Usbhid;
}

void GamepadUsbfs::Unplug() {
    {
        std::lock_guard lock(m_mutex);
        m_liveDevnode.clear();
    }
    RunOnWorker([](GamepadUsbfs& self) {
        std::lock_guard lock(self.m_mutex);
        for (auto& [client, c] : self.m_clients) self.ShutDown(c);
    });
}

void GamepadUsbfs::Poke() {
    RunOnWorker([](GamepadUsbfs& self) {
        std::lock_guard lock(self.m_mutex);
        self.Pump();
    });
}

// Runs job on the worker thread, where every URB's memory is touched, and waits for it. Before
// the first file is opened there is no worker and nothing to do.
void GamepadUsbfs::RunOnWorker(void (*job)(GamepadUsbfs&)) {
    GMainContext* worker = nullptr;
    {
        std::lock_guard lock(m_mutex);
        if (m_worker) worker = g_main_context_ref(m_worker);
    }
    if (!worker) return;
    if (g_main_context_is_owner(worker)) {
        job(*this);
    } else {
        struct Call {
            GamepadUsbfs* self;
            void (*job)(GamepadUsbfs&);
            std::promise<void> done;
        } call{this, job, {}};
        std::future<void> done = call.done.get_future();
        g_main_context_invoke(
            worker,
            [](gpointer p) -> gboolean {
                auto* c = static_cast<Call*>(p);
                c->job(*c->self);
                c->done.set_value();
                return G_SOURCE_REMOVE;
            },
            &call);
        done.wait();
    }
    g_main_context_unref(worker);
}

void GamepadUsbfs::OnClientConnected(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer p) {
    auto* self = static_cast<GamepadUsbfs*>(p);
    std::lock_guard lock(self->m_mutex);
    if (!self->m_worker) self->m_worker = g_main_context_ref_thread_default();
    Client& c = self->m_clients[client];
    c.client = static_cast<UMockdevIoctlClient*>(g_object_ref(client));
    c.devnode = umockdev_ioctl_client_get_devnode(client);
    // umockdev never emits "client-vanished"; the connected property does change.
    g_signal_connect(client, "notify::connected", G_CALLBACK(OnClientNotify), self);
}

void GamepadUsbfs::OnClientNotify(GObject* object, GParamSpec*, gpointer p) {
    auto* self = static_cast<GamepadUsbfs*>(p);
    auto* client = reinterpret_cast<UMockdevIoctlClient*>(object);
    if (umockdev_ioctl_client_get_connected(client)) return;
    std::lock_guard lock(self->m_mutex);
    auto it = self->m_clients.find(client);
    if (it == self->m_clients.end()) return;
    // Closing the file releases its claim, as the kernel does; usbhid is not bound again.
    if (it->second.claimed) self->m_driver = Driver::None;
    self->Forget(it->second);
    self->m_clients.erase(it);
}

gboolean GamepadUsbfs::OnIoctl(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer p) {
    auto* self = static_cast<GamepadUsbfs*>(p);
    std::lock_guard lock(self->m_mutex);
    auto it = self->m_clients.find(client);
    if (it == self->m_clients.end()) {
        Fail(client, EBADF);
        return TRUE;
    }
    self->HandleIoctl(it->second);
    self->Pump();
    return TRUE;
}

void GamepadUsbfs::HandleIoctl(Client& c) {
    const unsigned long request = umockdev_ioctl_client_get_request(c.client);
    const bool afterReap = c.justReaped;
    c.justReaped = false;
    if (request == USBDEVFS_REAPURB || request == USBDEVFS_REAPURBNDELAY) {
        Reap(c, request == USBDEVFS_REAPURB, afterReap);
        return;
    }
    // Only reaping what has ended works on a device that has gone.
    const long answer =
        c.devnode != m_liveDevnode ? -ENODEV : Answer(c, request, umockdev_ioctl_client_get_arg(c.client));
    if (answer < 0) {
        Fail(c.client, static_cast<int>(-answer));
    } else {
        Succeed(c.client, answer);
    }
}

long GamepadUsbfs::Answer(Client& c, unsigned long request, UMockdevIoctlData* arg) {
    constexpr uint8_t kInterface = sim::devices::GamepadUsbDevice::kInterface;
    switch (request) {
        case USBDEVFS_SUBMITURB:
            return SubmitUrb(c, arg);
        case USBDEVFS_DISCARDURB:
            return DiscardUrb(c, arg);
        case USBDEVFS_GET_CAPABILITIES:
            return WithArg<uint32_t>(arg, [](uint32_t& caps) -> long {
                caps = USBDEVFS_CAP_ZERO_PACKET | USBDEVFS_CAP_BULK_CONTINUATION |
                       USBDEVFS_CAP_NO_PACKET_SIZE_LIM | USBDEVFS_CAP_REAP_AFTER_DISCONNECT;
                return 0;
            });
        case USBDEVFS_CLEAR_HALT:
            return WithArg<unsigned int>(arg, [](unsigned int& ep) -> long {
                return ep == sim::devices::GamepadUsbDevice::kEndpointIn ||
                               ep == sim::devices::GamepadUsbDevice::kEndpointOut
                           ? 0L
                           : -ENOENT;
            });
        case USBDEVFS_RESET:
            return 0;
        case USBDEVFS_CLAIMINTERFACE:
            return WithArg<unsigned int>(
                arg, [&](unsigned int& iface) -> long { return iface == kInterface ? Claim(c) : -ENOENT; });
        case USBDEVFS_RELEASEINTERFACE:
            return WithArg<unsigned int>(arg, [&](unsigned int& iface) -> long {
                if (iface != kInterface || !c.claimed) return -EINVAL;
                c.claimed = false;
                m_driver = Driver::None;  // usbhid is not bound again until asked
                return 0;
            });
        case USBDEVFS_SETINTERFACE:
            return WithArg<usbdevfs_setinterface>(arg, [&](usbdevfs_setinterface& set) -> long {
                return set.interface == kInterface && set.altsetting == 0 ? Claim(c) : -EINVAL;
            });
        case USBDEVFS_GETDRIVER:
            return WithArg<usbdevfs_getdriver>(arg, [&](usbdevfs_getdriver& get) -> long {
                if (get.interface != kInterface || m_driver == Driver::None) return -ENODATA;
                std::snprintf(get.driver, sizeof get.driver, "%s", DriverName());
                return 0;
            });
        case USBDEVFS_IOCTL:
            return WithArg<usbdevfs_ioctl>(
                arg, [&](usbdevfs_ioctl& command) -> long { return DriverIoctl(command); });
        case USBDEVFS_DISCONNECT_CLAIM:
            return WithArg<usbdevfs_disconnect_claim>(
                arg, [&](usbdevfs_disconnect_claim& dc) -> long { return DisconnectClaim(c, dc); });
        default:
            return -ENOTTY;
    }
}

// USBDEVFS_IOCTL as libusb uses it: detach the interface's driver, or bind usbhid again.
long GamepadUsbfs::DriverIoctl(const usbdevfs_ioctl& command) {
    if (command.ifno != sim::devices::GamepadUsbDevice::kInterface) return -EINVAL;
    if (command.ioctl_code == static_cast<int>(USBDEVFS_DISCONNECT)) {
        if (m_driver == Driver::None) return -ENODATA;
        DetachDriver();
        return 0;
    }
    if (command.ioctl_code == static_cast<int>(USBDEVFS_CONNECT)) {
        if (m_driver != Driver::None) return -EBUSY;
        m_driver = Driver::Usbhid;
        return 1;  // the kernel answers with the number of drivers bound
    }
    return -ENOTTY;
}

// libusb's claim with auto-detach: detach whatever driver the flags allow, then claim.
long GamepadUsbfs::DisconnectClaim(Client& c, usbdevfs_disconnect_claim& dc) {
    if (dc.interface != sim::devices::GamepadUsbDevice::kInterface) return -EINVAL;
    if (m_driver != Driver::None) {
        dc.driver[sizeof dc.driver - 1] = '\0';
        const bool same = std::strcmp(dc.driver, DriverName()) == 0;
        if (((dc.flags & USBDEVFS_DISCONNECT_CLAIM_IF_DRIVER) && !same) ||
            ((dc.flags & USBDEVFS_DISCONNECT_CLAIM_EXCEPT_DRIVER) && same)) {
            return -EBUSY;
        }
        DetachDriver();
    }
    return Claim(c);
}

const char* GamepadUsbfs::DriverName() const { return m_driver == Driver::Usbhid ? "usbhid" : "usbfs"; }

// The kernel's claimintf(): a claim succeeds only while no driver, usbfs of another file
// included, holds the interface; the same file may claim again.
long GamepadUsbfs::Claim(Client& c) {
    if (c.claimed) return 0;
    if (m_driver != Driver::None) return -EBUSY;
    m_driver = Driver::Usbfs;
    c.claimed = true;
    return 0;
}

void GamepadUsbfs::DetachDriver() {
    for (auto& [client, other] : m_clients) other.claimed = false;
    m_driver = Driver::None;
}

long GamepadUsbfs::SubmitUrb(Client& c, UMockdevIoctlData* arg) {
    UMockdevIoctlData* data = umockdev_ioctl_data_resolve(arg, 0, sizeof(usbdevfs_urb), nullptr);
    if (!data) return -EFAULT;
    usbdevfs_urb& urb = UrbOf(data);
    const bool control = urb.type == USBDEVFS_URB_TYPE_CONTROL && (urb.endpoint & 0x7F) == 0;
    const bool ours = urb.endpoint == sim::devices::GamepadUsbDevice::kEndpointIn ||
                      urb.endpoint == sim::devices::GamepadUsbDevice::kEndpointOut;
    long error = 0;
    if (!control && !ours) {
        error = -ENOENT;
    } else if (!control && urb.type != USBDEVFS_URB_TYPE_INTERRUPT && urb.type != USBDEVFS_URB_TYPE_BULK) {
        error = -EINVAL;
    } else if (urb.buffer_length < 0 || urb.buffer_length > kMaxTransferBytes) {
        error = -EINVAL;
    } else if (!control) {
        error = Claim(c);  // usbfs claims the interface on first use, as for libusb without a claim
    }
    UMockdevIoctlData* buffer = nullptr;
    if (!error && urb.buffer_length > 0) {
        buffer =
            umockdev_ioctl_data_resolve(data, offsetof(usbdevfs_urb, buffer), urb.buffer_length, nullptr);
        if (!buffer) error = -EFAULT;
    }
    if (error) {
        ReleaseUrb(data, buffer);
        return error;
    }
    urb.status = 0;
    urb.actual_length = 0;
    Urb pending{data, buffer, ++m_order};
    if (control) {
        urb.status = -EPIPE;  // the gamepad answers no control request: a stall
        c.reapable.push_back(pending);
    } else if (urb.endpoint == sim::devices::GamepadUsbDevice::kEndpointOut) {
        m_reports->RecordOutput(buffer ? buffer->data : nullptr, static_cast<size_t>(urb.buffer_length));
        urb.actual_length = urb.buffer_length;
        c.reapable.push_back(pending);
    } else {
        c.pendingIn.push_back(pending);
    }
    return 0;
}

// libusb reaps until EAGAIN after every poll: an empty reap right after one that delivered is
// that drain and gets EAGAIN at once; any other empty one is the busy poll and is held.
void GamepadUsbfs::Reap(Client& c, bool wait, bool afterReap) {
    if (!c.reapable.empty()) {
        CompleteReap(c);
    } else if (c.devnode != m_liveDevnode) {
        Fail(c.client, ENODEV);
    } else if (!wait && afterReap) {
        Fail(c.client, EAGAIN);
    } else {
        c.reapHeld = true;
        if (!wait) {
            c.holdTimer = g_timeout_source_new(kEmptyReapHoldMs);
            g_source_set_callback(c.holdTimer, OnHoldTimeout, this, nullptr);
            g_source_attach(c.holdTimer, m_worker);
        }
    }
}

gboolean GamepadUsbfs::OnHoldTimeout(gpointer p) {
    auto* self = static_cast<GamepadUsbfs*>(p);
    std::lock_guard lock(self->m_mutex);
    GSource* current = g_main_current_source();
    for (auto& [client, c] : self->m_clients) {
        if (c.holdTimer != current) continue;
        g_source_unref(c.holdTimer);
        c.holdTimer = nullptr;
        c.reapHeld = false;
        Fail(c.client, EAGAIN);
    }
    return G_SOURCE_REMOVE;
}

long GamepadUsbfs::DiscardUrb(Client& c, UMockdevIoctlData* arg) {
    // The argument is the program's URB address itself, not a pointer to it.
    uint64_t address = 0;
    std::memcpy(&address, arg->data, sizeof address);
    for (auto it = c.pendingIn.begin(); it != c.pendingIn.end(); ++it) {
        if (it->data->client_addr != address) continue;
        UrbOf(it->data).status = -ENOENT;
        UrbOf(it->data).actual_length = 0;
        c.reapable.push_back(*it);
        c.pendingIn.erase(it);
        return 0;
    }
    return -EINVAL;  // ended already, or never submitted
}

void GamepadUsbfs::CompleteReap(Client& c) {
    Urb urb = c.reapable.front();
    c.reapable.pop_front();
    UMockdevIoctlData* arg = umockdev_ioctl_client_get_arg(c.client);
    UMockdevIoctlData* slot = umockdev_ioctl_data_resolve(arg, 0, sizeof(void*), nullptr);
    if (!slot) {
        ReleaseUrb(urb.data, urb.buffer);
        Fail(c.client, EFAULT);
        return;
    }
    // Status, length and IN data travel back with the URB when the reap completes.
    umockdev_ioctl_data_set_ptr(slot, 0, urb.data);
    Succeed(c.client);
    c.justReaped = true;
    g_object_unref(slot);
    ReleaseUrb(urb.data, urb.buffer);
}

void GamepadUsbfs::DeliverHeldReap(Client& c) {
    if (!c.reapHeld || c.reapable.empty()) return;
    StopHold(c);
    CompleteReap(c);
}

void GamepadUsbfs::ShutDown(Client& c) {
    for (Urb& urb : c.pendingIn) {
        UrbOf(urb.data).status = -ESHUTDOWN;
        UrbOf(urb.data).actual_length = 0;
        c.reapable.push_back(urb);
    }
    c.pendingIn.clear();
    c.claimed = false;
    if (!c.reapHeld) return;
    if (!c.reapable.empty()) {
        DeliverHeldReap(c);
        return;
    }
    StopHold(c);
    Fail(c.client, ENODEV);
}

// Gives queued input reports to the oldest waiting IN transfers of the plugged device, one
// report per transfer, as the host controller serves queued URBs in order.
void GamepadUsbfs::Pump() {
    while (m_reports->HasInput()) {
        Client* target = nullptr;
        for (auto& [client, c] : m_clients) {
            if (c.devnode != m_liveDevnode || c.pendingIn.empty()) continue;
            if (!target || c.pendingIn.front().order < target->pendingIn.front().order) target = &c;
        }
        if (!target) return;
        std::optional<std::vector<uint8_t>> report = m_reports->TakeInput();
        if (!report) return;
        Urb urb = target->pendingIn.front();
        target->pendingIn.pop_front();
        usbdevfs_urb& u = UrbOf(urb.data);
        const size_t room = static_cast<size_t>(u.buffer_length);
        const size_t count = std::min(room, report->size());
        if (count > 0) std::memcpy(urb.buffer->data, report->data(), count);
        u.actual_length = static_cast<int>(count);
        u.status = report->size() > room ? -EOVERFLOW : 0;
        target->reapable.push_back(urb);
        DeliverHeldReap(*target);
    }
}

void GamepadUsbfs::StopHold(Client& c) {
    if (c.holdTimer) {
        g_source_destroy(c.holdTimer);
        g_source_unref(c.holdTimer);
        c.holdTimer = nullptr;
    }
    c.reapHeld = false;
}

void GamepadUsbfs::Forget(Client& c) {
    StopHold(c);
    for (Urb& urb : c.pendingIn) ReleaseUrb(urb.data, urb.buffer);
    for (Urb& urb : c.reapable) ReleaseUrb(urb.data, urb.buffer);
    c.pendingIn.clear();
    c.reapable.clear();
    g_signal_handlers_disconnect_by_data(c.client, this);
    g_object_unref(c.client);
    c.client = nullptr;
}

}  // namespace kivrel::sim::serve
