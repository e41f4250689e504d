/*
 * Emulates the Linux usbfs ioctls of one gamepad for a program run under umockdev, so libusb code
 * can claim and transfer as on a real node. Each opened file is a Client; the URBs it submits keep
 * references to the program's memory, in pendingIn while an IN transfer waits for a report and in
 * reapable once complete, until a reap hands them back. Pump gives queued input reports to the
 * oldest waiting IN URB across all files and completes any held reap. m_mutex guards the clients,
 * the live devnode and the bound driver; URB memory is touched only on the worker context from the
 * first connection, so Unplug and Poke run there.
 */
#include "sim/gamepad/GamepadUsbfs.h"

// usbdevice_fs.h needs the _IO macros defined first.
#include <linux/usbdevice_fs.h>
#include <sys/ioctl.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <future>
#include <optional>

#include "sim/gamepad/GamepadUsbDevice.h"

namespace {

// libusb polls the node before each reap, and a regular file is always ready: an empty reap
// answered at once would make both sides spin. A short hold keeps reports prompt and the CPU
// idle; it must stay short because the preload library serialises calls on one file.
constexpr guint kEmptyReapHoldMs = 5;
// Larger transfers than any HID report are refused instead of allocated.
constexpr int kMaxTransferBytes = 65536;
// Key under which the GamepadUsbfs object hangs on its handler, so that it is deleted together
// with the handler.
constexpr const char* kObjectKey = "kivrel-gamepad-usbfs";

// Views a resolved block as the URB; the block must have been resolved with at least
// sizeof(usbdevfs_urb) bytes.
usbdevfs_urb& UrbOf(UMockdevIoctlData* data) { return *reinterpret_cast<usbdevfs_urb*>(data->data); }

// Maps the ioctl's pointer argument to sizeof(T) bytes of the calling program's memory. Null when
// that fails, and every caller then answers EFAULT.
template <typename T>
T* Resolve(UMockdevIoctlData* arg) {
    UMockdevIoctlData* data = umockdev_ioctl_data_resolve(arg, 0, sizeof(T), nullptr);
    if (!data) return nullptr;
    // The argument keeps the resolved block alive until the ioctl completes.
    T* value = reinterpret_cast<T*>(data->data);
    g_object_unref(data);
    return value;
}

// Every ioctl path below ends in Fail or Succeed exactly once, except a reap that is held for
// later.
void Fail(UMockdevIoctlClient* client, int error) { umockdev_ioctl_client_complete(client, -1, error); }
void Succeed(UMockdevIoctlClient* client, long result = 0) {
    umockdev_ioctl_client_complete(client, result, 0);
}

// Drops the references taken when a URB was resolved; buffer is null for a zero-length transfer.
void ReleaseUrb(UMockdevIoctlData* data, UMockdevIoctlData* buffer) {
    if (buffer) g_object_unref(buffer);
    if (data) g_object_unref(data);
}

}  // namespace

// The handler owns the object through g_object_set_data_full and deletes it when the handler is
// finalised; both signals get the object as user data.
UMockdevIoctlBase* GamepadUsbfs::NewHandler(std::shared_ptr<GamepadReports> reports) {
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

GamepadUsbfs::GamepadUsbfs(std::shared_ptr<GamepadReports> reports) : m_reports(std::move(reports)) {}

// Releases every client's timers, URB references and signal handlers, then the reference on the
// worker context.
GamepadUsbfs::~GamepadUsbfs() {
    for (auto& [client, c] : m_clients) Forget(c);
    if (m_worker) g_main_context_unref(m_worker);
}

// A freshly plugged device is bound to usbhid again, and files opened on an earlier devnode now
// get ENODEV for everything but reaps.
void GamepadUsbfs::Plug(const std::string& devnode) {
    std::lock_guard lock(m_mutex);
    m_liveDevnode = devnode;
    m_driver = Driver::Usbhid;
}

// The devnode is cleared first, so requests arriving during the shutdown already fail. On the
// worker, each file's waiting IN URBs end with ESHUTDOWN and any held reap is answered.
void GamepadUsbfs::Unplug() {
    {
        std::lock_guard lock(m_mutex);
        m_liveDevnode.clear();
    }
    // The jobs capture nothing, since RunOnWorker takes a plain function pointer; they get the
    // object as their argument.
    RunOnWorker([](GamepadUsbfs& self) {
        std::lock_guard lock(self.m_mutex);
        for (auto& [client, c] : self.m_clients) self.ShutDown(c);
    });
}

// Called after reports are queued: they go to waiting IN URBs on the worker, where URB memory is
// touched.
void GamepadUsbfs::Poke() {
    RunOnWorker([](GamepadUsbfs& self) {
        std::lock_guard lock(self.m_mutex);
        self.Pump();
    });
}

// Runs job on the worker thread, where every URB's memory is touched, and waits for it. Before
// the first file is opened there is no worker and nothing to do.
void GamepadUsbfs::RunOnWorker(void (*job)(GamepadUsbfs&)) {
    // A reference is taken under the lock, so the context stays alive after the lock is released.
    GMainContext* worker = nullptr;
    {
        std::lock_guard lock(m_mutex);
        if (m_worker) worker = g_main_context_ref(m_worker);
    }
    if (!worker) return;
    // Already on the worker thread: the job runs directly.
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
        // Blocks until the job has run. The jobs lock m_mutex, so a caller must not hold it here.
        done.wait();
    }
    g_main_context_unref(worker);
}

// The first connection fixes the worker as the thread-default context of the thread that emits the
// signal. Each opened file gets its own Client holding a reference, with the devnode it was opened
// on, so a later Plug marks it stale.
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

// Acts only when the connected property turns false, which is when the file is closed.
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

// Returning TRUE marks every ioctl as handled here. Pump runs after each one, so a newly submitted
// IN URB at once takes any report already queued.
gboolean GamepadUsbfs::OnIoctl(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer p) {
    auto* self = static_cast<GamepadUsbfs*>(p);
    std::lock_guard lock(self->m_mutex);
    auto it = self->m_clients.find(client);
    // A client that was never connected or has already been forgotten has no file: EBADF.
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
    UMockdevIoctlData* arg = umockdev_ioctl_client_get_arg(c.client);
    // Reaps are served before the devnode check, so a file whose device has gone can still collect
    // its completed URBs, as the advertised REAP_AFTER_DISCONNECT capability promises.
    if (request == USBDEVFS_REAPURB || request == USBDEVFS_REAPURBNDELAY) {
        Reap(c, request == USBDEVFS_REAPURB);
        return;
    }
    // Every other request on a stale devnode fails as on an unplugged device.
    if (c.devnode != m_liveDevnode) {
        Fail(c.client, ENODEV);
        return;
    }
    switch (request) {
        case USBDEVFS_SUBMITURB:
            SubmitUrb(c, arg);
            return;
        case USBDEVFS_DISCARDURB:
            DiscardUrb(c, arg);
            return;
        case USBDEVFS_GET_CAPABILITIES:
            if (auto* caps = Resolve<uint32_t>(arg)) {
                *caps = USBDEVFS_CAP_ZERO_PACKET | USBDEVFS_CAP_BULK_CONTINUATION |
                        USBDEVFS_CAP_NO_PACKET_SIZE_LIM | USBDEVFS_CAP_REAP_AFTER_DISCONNECT;
                Succeed(c.client);
            } else {
                Fail(c.client, EFAULT);
            }
            return;
        // Only the gamepad's two endpoints exist; any other gets ENOENT.
        case USBDEVFS_CLEAR_HALT:
            if (auto* ep = Resolve<unsigned int>(arg)) {
                const bool known =
                    *ep == GamepadUsbDevice::kEndpointIn || *ep == GamepadUsbDevice::kEndpointOut;
                known ? Succeed(c.client) : Fail(c.client, ENOENT);
            } else {
                Fail(c.client, EFAULT);
            }
            return;
        // A reset succeeds but changes neither claims nor queued URBs.
        case USBDEVFS_RESET:
            Succeed(c.client);
            return;
        default:
            InterfaceIoctl(c, request, arg);
            return;
    }
}

// Interface requests: m_driver is one value shared by all files, so a claim or detach by one file
// is seen by every other.
void GamepadUsbfs::InterfaceIoctl(Client& c, unsigned long request, UMockdevIoctlData* arg) {
    switch (request) {
        case USBDEVFS_CLAIMINTERFACE:
            if (auto* iface = Resolve<unsigned int>(arg)) {
                // Only the gamepad's interface can be claimed; Claim returns 0 or EBUSY.
                const int error = *iface != GamepadUsbDevice::kInterface ? ENOENT : Claim(c);
                error ? Fail(c.client, error) : Succeed(c.client);
            } else {
                Fail(c.client, EFAULT);
            }
            return;
        case USBDEVFS_RELEASEINTERFACE:
            if (auto* iface = Resolve<unsigned int>(arg)) {
                // Only the file holding the claim may release it; the interface is then left with
                // no driver.
                if (*iface != GamepadUsbDevice::kInterface || !c.claimed) {
                    Fail(c.client, EINVAL);
                    return;
                }
                c.claimed = false;
                m_driver = Driver::None;
                Succeed(c.client);
            } else {
                Fail(c.client, EFAULT);
            }
            return;
        case USBDEVFS_SETINTERFACE:
            if (auto* set = Resolve<usbdevfs_setinterface>(arg)) {
                // Only alternate setting 0 of the gamepad's interface exists; selecting it claims
                // the interface as usbfs does.
                const bool known = set->interface == GamepadUsbDevice::kInterface && set->altsetting == 0;
                const int error = known ? Claim(c) : EINVAL;
                error ? Fail(c.client, error) : Succeed(c.client);
            } else {
                Fail(c.client, EFAULT);
            }
            return;
        case USBDEVFS_GETDRIVER:
            if (auto* get = Resolve<usbdevfs_getdriver>(arg)) {
                // With no driver bound there is no name to report: ENODATA.
                if (get->interface != GamepadUsbDevice::kInterface || m_driver == Driver::None) {
                    Fail(c.client, ENODATA);
                    return;
                }
                std::snprintf(get->driver, sizeof get->driver, "%s",
                              m_driver == Driver::Usbhid ? "usbhid" : "usbfs");
                Succeed(c.client);
            } else {
                Fail(c.client, EFAULT);
            }
            return;
        case USBDEVFS_IOCTL:
            if (auto* command = Resolve<usbdevfs_ioctl>(arg)) {
                if (command->ifno != GamepadUsbDevice::kInterface) {
                    Fail(c.client, EINVAL);
                } else if (command->ioctl_code == USBDEVFS_DISCONNECT) {
                    if (m_driver == Driver::None) {
                        Fail(c.client, ENODATA);
                        return;
                    }
                    // Detaching drops every file's claim, not only this one's.
                    DetachDriver();
                    Succeed(c.client);
                } else if (command->ioctl_code == USBDEVFS_CONNECT) {
                    // Connect binds usbhid only when the interface is free; EBUSY otherwise.
                    if (m_driver != Driver::None) {
                        Fail(c.client, EBUSY);
                        return;
                    }
                    m_driver = Driver::Usbhid;
                    Succeed(c.client, 1);  // the kernel answers with the number of drivers bound
                } else {
                    Fail(c.client, ENOTTY);
                }
            } else {
                Fail(c.client, EFAULT);
            }
            return;
        case USBDEVFS_DISCONNECT_CLAIM:
            if (auto* dc = Resolve<usbdevfs_disconnect_claim>(arg)) {
                if (dc->interface != GamepadUsbDevice::kInterface) {
                    Fail(c.client, EINVAL);
                    return;
                }
                if (m_driver != Driver::None) {
                    // Terminating the driver name from the program keeps strcmp inside the array.
                    dc->driver[sizeof dc->driver - 1] = '\0';
                    const bool same =
                        std::strcmp(dc->driver, m_driver == Driver::Usbhid ? "usbhid" : "usbfs") == 0;
                    // IF_DRIVER detaches only when the named driver is the bound one,
                    // EXCEPT_DRIVER only when it is not. Example: usbhid bound and IF_DRIVER with
                    // "usbhid" detaches it; with EXCEPT_DRIVER and "usbhid" the call fails with
                    // EBUSY.
                    if (((dc->flags & USBDEVFS_DISCONNECT_CLAIM_IF_DRIVER) && !same) ||
                        ((dc->flags & USBDEVFS_DISCONNECT_CLAIM_EXCEPT_DRIVER) && same)) {
                        Fail(c.client, EBUSY);
                        return;
                    }
                    DetachDriver();
                }
                // Reached with no driver bound, so the claim itself always succeeds here.
                const int error = Claim(c);
                error ? Fail(c.client, error) : Succeed(c.client);
            } else {
                Fail(c.client, EFAULT);
            }
            return;
        default:
            Fail(c.client, ENOTTY);
            return;
    }
}

// The kernel's claimintf(): a claim succeeds only while no driver, usbfs of another file
// included, holds the interface; the same file may claim again.
int GamepadUsbfs::Claim(Client& c) {
    // Example: file A claims and the driver becomes usbfs; file B then gets EBUSY; A claiming
    // again still gets 0.
    if (c.claimed) return 0;
    if (m_driver != Driver::None) return EBUSY;
    m_driver = Driver::Usbfs;
    c.claimed = true;
    return 0;
}

void GamepadUsbfs::DetachDriver() {
    for (auto& [client, other] : m_clients) other.claimed = false;
    m_driver = Driver::None;
}

// On success the resolved URB block and its buffer stay referenced in a Urb until a reap or Forget
// releases them.
void GamepadUsbfs::SubmitUrb(Client& c, UMockdevIoctlData* arg) {
    UMockdevIoctlData* data = umockdev_ioctl_data_resolve(arg, 0, sizeof(usbdevfs_urb), nullptr);
    if (!data) {
        Fail(c.client, EFAULT);
        return;
    }
    usbdevfs_urb& urb = UrbOf(data);
    // Masking off the direction bit treats endpoint 0x80 as 0 too, so a control transfer in either
    // direction counts.
    const bool control = urb.type == USBDEVFS_URB_TYPE_CONTROL && (urb.endpoint & 0x7F) == 0;
    const bool ours =
        urb.endpoint == GamepadUsbDevice::kEndpointIn || urb.endpoint == GamepadUsbDevice::kEndpointOut;
    int error = 0;
    if (!control && !ours) {
        error = ENOENT;
    } else if (!control && urb.type != USBDEVFS_URB_TYPE_INTERRUPT && urb.type != USBDEVFS_URB_TYPE_BULK) {
        error = EINVAL;
    } else if (urb.buffer_length < 0 || urb.buffer_length > kMaxTransferBytes) {
        error = EINVAL;
    } else if (!control) {
        error = Claim(c);  // usbfs claims the interface on first use, as for libusb without a claim
    }
    UMockdevIoctlData* buffer = nullptr;
    // A zero-length transfer resolves no buffer, so buffer stays null.
    if (!error && urb.buffer_length > 0) {
        buffer =
            umockdev_ioctl_data_resolve(data, offsetof(usbdevfs_urb, buffer), urb.buffer_length, nullptr);
        if (!buffer) error = EFAULT;
    }
    if (error) {
        // Every rejected URB releases what was resolved before failing.
        ReleaseUrb(data, buffer);
        Fail(c.client, error);
        return;
    }
    urb.status = 0;
    urb.actual_length = 0;
    // m_order rises with each submission from any file, which gives Pump the order the host
    // controller would serve.
    Urb pending{data, buffer, ++m_order};
    if (control) {
        urb.status = -EPIPE;  // the gamepad answers no control request: a stall
        c.reapable.push_back(pending);
    } else if (urb.endpoint == GamepadUsbDevice::kEndpointOut) {
        m_reports->RecordOutput(buffer ? buffer->data : nullptr, static_cast<size_t>(urb.buffer_length));
        urb.actual_length = urb.buffer_length;
        c.reapable.push_back(pending);
    } else {
        // An IN transfer waits in pendingIn until Pump gives it a report, or it is discarded or
        // shut down.
        c.pendingIn.push_back(pending);
    }
    Succeed(c.client);
}

// wait is true for REAPURB: the reap is held until a URB completes. A REAPURBNDELAY with nothing
// to reap is held only kEmptyReapHoldMs and then fails with EAGAIN; DeliverHeldReap or ShutDown
// answer a held reap earlier.
void GamepadUsbfs::Reap(Client& c, bool wait) {
    if (!c.reapable.empty()) {
        CompleteReap(c);
    } else if (c.devnode != m_liveDevnode) {
        Fail(c.client, ENODEV);
    } else {
        c.reapHeld = true;
        if (!wait) {
            c.holdTimer = g_timeout_source_new(kEmptyReapHoldMs);
            g_source_set_callback(c.holdTimer, OnHoldTimeout, this, nullptr);
            g_source_attach(c.holdTimer, m_worker);
        }
    }
}

// Finds the client whose timer fired by comparing with the running source, drops this code's
// reference and fails that held reap with EAGAIN; returning G_SOURCE_REMOVE makes GLib detach the
// source.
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

// Only IN URBs still waiting can be discarded, since OUT and control URBs complete at submission;
// they end with status -ENOENT and become reapable. An address that matches none gets EINVAL.
void GamepadUsbfs::DiscardUrb(Client& c, UMockdevIoctlData* arg) {
    // The argument is the program's URB address itself, not a pointer to it.
    uint64_t address = 0;
    std::memcpy(&address, arg->data, sizeof address);
    for (auto it = c.pendingIn.begin(); it != c.pendingIn.end(); ++it) {
        if (it->data->client_addr != address) continue;
        UrbOf(it->data).status = -ENOENT;
        UrbOf(it->data).actual_length = 0;
        c.reapable.push_back(*it);
        // The function returns right after erase, so the invalidated iterator is never used again.
        c.pendingIn.erase(it);
        Succeed(c.client);
        return;
    }
    Fail(c.client, EINVAL);
}

// Hands back the oldest completed URB by writing its address in the program into the slot the reap
// argument points to. The URB's references are dropped only after Succeed, so its block is still
// held when the reap completes.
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
    g_object_unref(slot);
    ReleaseUrb(urb.data, urb.buffer);
}

// Answers a held reap once a URB is reapable. The timer of a non-blocking reap is destroyed first,
// so it cannot fail the same reap with EAGAIN afterwards.
void GamepadUsbfs::DeliverHeldReap(Client& c) {
    if (!c.reapHeld || c.reapable.empty()) return;
    if (c.holdTimer) {
        g_source_destroy(c.holdTimer);
        g_source_unref(c.holdTimer);
        c.holdTimer = nullptr;
    }
    c.reapHeld = false;
    CompleteReap(c);
}

// Ends the file's waiting IN URBs with -ESHUTDOWN and drops its claim. A held reap then gets the
// first of those URBs, or ENODEV when the file had none.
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
    if (c.holdTimer) {
        g_source_destroy(c.holdTimer);
        g_source_unref(c.holdTimer);
        c.holdTimer = nullptr;
    }
    c.reapHeld = false;
    Fail(c.client, ENODEV);
}

// Gives queued input reports to the oldest waiting IN transfers of the plugged device, one
// report per transfer, as the host controller serves queued URBs in order.
void GamepadUsbfs::Pump() {
    // Stops when no plugged file has an IN URB waiting or no report is left; reports stay queued
    // until an IN URB arrives.
    while (m_reports->HasInput()) {
        Client* target = nullptr;
        for (auto& [client, c] : m_clients) {
            if (c.devnode != m_liveDevnode || c.pendingIn.empty()) continue;
            // The smallest order wins: with A's first waiting URB at order 7 and B's at 5, B gets
            // the report.
            if (!target || c.pendingIn.front().order < target->pendingIn.front().order) target = &c;
        }
        if (!target) return;
        std::optional<std::vector<uint8_t>> report = m_reports->TakeInput();
        if (!report) return;
        Urb urb = target->pendingIn.front();
        target->pendingIn.pop_front();
        usbdevfs_urb& u = UrbOf(urb.data);
        const size_t room = static_cast<size_t>(u.buffer_length);
        // A report longer than the buffer is cut: 8 bytes into a 6-byte buffer copy 6 and end with
        // -EOVERFLOW.
        const size_t count = std::min(room, report->size());
        // With a zero-length buffer urb.buffer is null, so nothing is copied.
        if (count > 0) std::memcpy(urb.buffer->data, report->data(), count);
        u.actual_length = static_cast<int>(count);
        u.status = report->size() > room ? -EOVERFLOW : 0;
        target->reapable.push_back(urb);
        DeliverHeldReap(*target);
    }
}

// Releases everything the file holds: its timer, all URB references, the signal handler and the
// client reference. The caller removes the Client from m_clients.
void GamepadUsbfs::Forget(Client& c) {
    if (c.holdTimer) {
        g_source_destroy(c.holdTimer);
        g_source_unref(c.holdTimer);
        c.holdTimer = nullptr;
    }
    for (Urb& urb : c.pendingIn) ReleaseUrb(urb.data, urb.buffer);
    for (Urb& urb : c.reapable) ReleaseUrb(urb.data, urb.buffer);
    c.pendingIn.clear();
    c.reapable.clear();
    // Disconnecting by this stops OnClientNotify from firing for a client that is no longer in the
    // map.
    g_signal_handlers_disconnect_by_data(c.client, this);
    g_object_unref(c.client);
    c.client = nullptr;
}
