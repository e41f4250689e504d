// The emulated gamepad driven by an independent libusb client: plain libusb calls, as any
// program would make them. Every test runs in its own process (CTest runs each one alone), so
// each gets its own testbed created before its first libusb_init.
#include <gtest/gtest.h>
#include <libusb.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "sim/serve/GamepadEmulator.h"
#include "tests/support/TempDir.h"
#include "tests/support/WaitUntil.h"

namespace kivrel::sim::gamepad {

using namespace kivrel::tests::support;

namespace {

// The vendor and product ids of the emulated gamepad; every open below searches for this pair.
constexpr uint16_t kVid = 0xCEEA;
constexpr uint16_t kPid = 0x3B5D;
// A generous limit for transfers that should complete, so only a real failure reaches it; reads
// that are meant to time out use 100 ms instead.
constexpr unsigned kTimeoutMs = 2000;

// Returns count bytes rising from first and wrapping at 256; Counting(3, 0x01) is {1, 2, 3}.
std::vector<uint8_t> Counting(size_t count, uint8_t first) {
    std::vector<uint8_t> bytes(count);
    for (size_t i = 0; i < count; ++i) bytes[i] = static_cast<uint8_t>(first + i);
    return bytes;
}

// Fixture that starts the emulator, then a libusb context, and on teardown closes every recorded
// handle before exiting that context.
class GamepadEmulatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Without the preload library the emulator cannot start, so the test stops here with a
        // hint instead of failing later.
        ASSERT_TRUE(sim::serve::GamepadEmulator::IsPreloaded()) << "run under libumockdev-preload";
        std::string error;
        ASSERT_TRUE(m_emulator.Start(error)) << error;
        ASSERT_EQ(libusb_init(&m_ctx), 0);
    }
    void TearDown() override {
        // Handles must be closed before libusb_exit tears down the context they belong to.
        for (libusb_device_handle* handle : m_handles) libusb_close(handle);
        if (m_ctx) libusb_exit(m_ctx);
    }

    // Opens the gamepad and claims interface 0 the way a HID client must (usbhid detached).
    libusb_device_handle* OpenAndClaim(int* claimResult = nullptr) {
        libusb_device_handle* handle = libusb_open_device_with_vid_pid(m_ctx, kVid, kPid);
        if (!handle) return nullptr;
        // Recorded before the claim, so TearDown closes the handle even when the claim fails and
        // nullptr is returned.
        m_handles.push_back(handle);
        // With auto-detach, libusb unbinds the kernel driver on claim and binds it again on
        // release; without it the claim is busy, as ClaimWithoutDetachingUsbhidIsBusy shows.
        libusb_set_auto_detach_kernel_driver(handle, 1);
        const int r = libusb_claim_interface(handle, 0);
        if (claimResult) *claimResult = r;
        return r == 0 ? handle : nullptr;
    }

    // Runs libusb's event handling until done() holds or two seconds pass.
    bool HandleEventsUntil(const std::function<bool()>& done) {
        return WaitUntil([&] {
            // A 20 ms slice keeps each round of event handling short, so done() is checked often.
            timeval tv{0, 20'000};
            libusb_handle_events_timeout_completed(m_ctx, &tv, nullptr);
            return done();
        });
    }

    sim::serve::GamepadEmulator m_emulator;
    libusb_context* m_ctx = nullptr;
    // Every handle opened on m_ctx that TearDown must close; a handle added here must not also be
    // closed by the test.
    std::vector<libusb_device_handle*> m_handles;
};

TEST_F(GamepadEmulatorTest, ClientReadsInputReportsAndSendsOutputReports) {
    TempDir dir;
    std::string error;
    // Each output report is also appended to this file as one JSON line.
    ASSERT_TRUE(m_emulator.SetLogFile((dir / "out.jsonl").string(), error)) << error;
    libusb_device_handle* handle = OpenAndClaim();
    ASSERT_NE(handle, nullptr);

    // Reports queued before the read arrive in order, one per transfer, byte for byte.
    m_emulator.QueueInputReport(Counting(20, 0x01));
    m_emulator.QueueInputReport({0xAA, 0x55});
    unsigned char in[1024] = {};
    int got = 0;
    // 0x81 is the interrupt IN endpoint; the 1024-byte buffer is larger than any report here, so
    // got gives each report's own length.
    ASSERT_EQ(libusb_interrupt_transfer(handle, 0x81, in, sizeof in, &got, kTimeoutMs), 0);
    EXPECT_EQ(std::vector<uint8_t>(in, in + got), Counting(20, 0x01));
    ASSERT_EQ(libusb_interrupt_transfer(handle, 0x81, in, sizeof in, &got, kTimeoutMs), 0);
    EXPECT_EQ(std::vector<uint8_t>(in, in + got), (std::vector<uint8_t>{0xAA, 0x55}));

    const auto start = std::chrono::steady_clock::now();
    std::vector<uint8_t> out = Counting(32, 0x01);
    int sent = 0;
    // 0x01 is the interrupt OUT endpoint; the emulator records each report it receives there with
    // a time t.
    ASSERT_EQ(libusb_interrupt_transfer(handle, 0x01, out.data(), 32, &sent, kTimeoutMs), 0);
    EXPECT_EQ(sent, 32);
    const auto reports = m_emulator.OutputReports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].bytes, out);
    EXPECT_GT(reports[0].t, 0.0);
    // t is checked only to be positive and no more than 10 s beyond the time since the write
    // began.
    EXPECT_LT(reports[0].t,
              std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() + 10);

    std::ifstream log(dir / "out.jsonl");
    std::string line;
    ASSERT_TRUE(std::getline(log, line));
    // The line must begin with the time field, and the hex field holds the 32 bytes as lower-case
    // hex.
    EXPECT_EQ(line.rfind("{\"t\": ", 0), 0u) << line;
    EXPECT_NE(line.find("\"hex\": \"0102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f20\"}"),
              std::string::npos)
        << line;
    // One output report gives exactly one log line.
    EXPECT_FALSE(std::getline(log, line));
}

TEST_F(GamepadEmulatorTest, TimedOutReadLosesNoReport) {
    libusb_device_handle* handle = OpenAndClaim();
    ASSERT_NE(handle, nullptr);
    unsigned char in[64];
    int got = -1;
    // Nothing queued: the transfer times out and libusb discards its URB.
    EXPECT_EQ(libusb_interrupt_transfer(handle, 0x81, in, sizeof in, &got, 100), LIBUSB_ERROR_TIMEOUT);
    EXPECT_EQ(got, 0);
    m_emulator.QueueInputReport({1, 2, 3});
    ASSERT_EQ(libusb_interrupt_transfer(handle, 0x81, in, sizeof in, &got, kTimeoutMs), 0);
    EXPECT_EQ(std::vector<uint8_t>(in, in + got), (std::vector<uint8_t>{1, 2, 3}));
}

TEST_F(GamepadEmulatorTest, SecondClaimFromAnotherHandleIsBusyUntilReleased) {
    // A second context acts as another program opening the same device.
    libusb_context* other = nullptr;
    ASSERT_EQ(libusb_init(&other), 0);
    libusb_device_handle* first = OpenAndClaim();
    ASSERT_NE(first, nullptr);
    libusb_device_handle* second = libusb_open_device_with_vid_pid(other, kVid, kPid);
    ASSERT_NE(second, nullptr);

    // With and without detaching the kernel driver: the interface is held by the first file,
    // and libusb reports no kernel driver while usbfs holds it.
    EXPECT_EQ(libusb_claim_interface(second, 0), LIBUSB_ERROR_BUSY);
    libusb_set_auto_detach_kernel_driver(second, 1);
    EXPECT_EQ(libusb_claim_interface(second, 0), LIBUSB_ERROR_BUSY);
    EXPECT_EQ(libusb_kernel_driver_active(second, 0), 0);

    // Released with auto-detach, usbhid is bound again; the second file detaches it and claims.
    ASSERT_EQ(libusb_release_interface(first, 0), 0);
    // After the release the kernel driver is bound again, so the auto-detach set earlier on the
    // second handle is what lets its claim succeed now.
    EXPECT_EQ(libusb_kernel_driver_active(second, 0), 1);
    EXPECT_EQ(libusb_claim_interface(second, 0), 0);
    // The interface now belongs to the second handle, so the first one's claim is refused.
    EXPECT_EQ(libusb_claim_interface(first, 0), LIBUSB_ERROR_BUSY);
    // second is not in m_handles, so it is closed here, before its own context is exited.
    libusb_close(second);
    libusb_exit(other);
}

TEST_F(GamepadEmulatorTest, ClaimWithoutDetachingUsbhidIsBusy) {
    libusb_device_handle* handle = libusb_open_device_with_vid_pid(m_ctx, kVid, kPid);
    ASSERT_NE(handle, nullptr);
    m_handles.push_back(handle);
    // A fresh handle finds usbhid bound, so a plain claim is refused until the driver is detached.
    EXPECT_EQ(libusb_kernel_driver_active(handle, 0), 1);
    EXPECT_EQ(libusb_claim_interface(handle, 0), LIBUSB_ERROR_BUSY);
    EXPECT_EQ(libusb_detach_kernel_driver(handle, 0), 0);
    EXPECT_EQ(libusb_kernel_driver_active(handle, 0), 0);
    EXPECT_EQ(libusb_claim_interface(handle, 0), 0);
    // The gamepad has no interface 1.
    EXPECT_EQ(libusb_claim_interface(handle, 1), LIBUSB_ERROR_NOT_FOUND);
}

TEST_F(GamepadEmulatorTest, UnplugEndsPendingTransferAndReplugComesBack) {
    // The test depends on hotplug events to observe the unplug and the replug.
    ASSERT_TRUE(libusb_has_capability(LIBUSB_CAP_HAS_HOTPLUG));
    struct Seen {
        int arrived = 0;
        int left = 0;
    } seen;
    libusb_hotplug_callback_handle hotplug;
    ASSERT_EQ(libusb_hotplug_register_callback(
                  m_ctx, LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED | LIBUSB_HOTPLUG_EVENT_DEVICE_LEFT,
                  LIBUSB_HOTPLUG_NO_FLAGS, kVid, kPid, LIBUSB_HOTPLUG_MATCH_ANY,
                  [](libusb_context*, libusb_device*, libusb_hotplug_event event, void* data) {
                      auto* s = static_cast<Seen*>(data);
                      (event == LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED ? s->arrived : s->left)++;
                      // Returning 0 keeps the callback registered for the replug that follows; a
                      // nonzero return would deregister it.
                      return 0;
                  },
                  &seen, &hotplug),
              0);
    libusb_device_handle* handle = OpenAndClaim();
    ASSERT_NE(handle, nullptr);

    // An IN transfer without time-out is pending in the device when the cable goes.
    unsigned char in[64];
    // A transfer with time-out 0 waits without limit, so only the unplug can end it.
    libusb_transfer* transfer = libusb_alloc_transfer(0);
    struct Done {
        bool done = false;
        libusb_transfer_status status = LIBUSB_TRANSFER_COMPLETED;
    } done;
    libusb_fill_interrupt_transfer(
        transfer, handle, 0x81, in, sizeof in,
        [](libusb_transfer* t) {
            auto* d = static_cast<Done*>(t->user_data);
            d->status = t->status;
            d->done = true;
        },
        &done, 0);
    ASSERT_EQ(libusb_submit_transfer(transfer), 0);
    m_emulator.Unplug();
    EXPECT_FALSE(m_emulator.IsPlugged());
    // Callbacks run only inside libusb event handling, hence the loop; it waits for both the
    // transfer's end and the left event.
    EXPECT_TRUE(HandleEventsUntil([&] { return done.done && seen.left == 1; }));
    EXPECT_EQ(done.status, LIBUSB_TRANSFER_NO_DEVICE);
    EXPECT_EQ(seen.left, 1);
    // Freed only after its callback has run, as libusb requires for a submitted transfer.
    libusb_free_transfer(transfer);
    int got = 0;
    // The old handle stays open, but every transfer on it now fails with NO_DEVICE, and the ids no
    // longer open.
    EXPECT_EQ(libusb_interrupt_transfer(handle, 0x81, in, sizeof in, &got, 100), LIBUSB_ERROR_NO_DEVICE);
    EXPECT_EQ(libusb_open_device_with_vid_pid(m_ctx, kVid, kPid), nullptr);

    m_emulator.Replug();
    EXPECT_TRUE(m_emulator.IsPlugged());
    EXPECT_TRUE(HandleEventsUntil([&] { return seen.arrived == 1; }));
    EXPECT_EQ(seen.arrived, 1);
    // The replugged device needs a new handle and a new claim; the old handle is left for TearDown
    // to close.
    libusb_device_handle* again = OpenAndClaim();
    ASSERT_NE(again, nullptr);
    m_emulator.QueueInputReport({9, 8, 7});
    ASSERT_EQ(libusb_interrupt_transfer(again, 0x81, in, sizeof in, &got, kTimeoutMs), 0);
    EXPECT_EQ(std::vector<uint8_t>(in, in + got), (std::vector<uint8_t>{9, 8, 7}));
    // Deregistered before TearDown exits the context, while seen, which the callback writes to, is
    // still in scope.
    libusb_hotplug_deregister_callback(m_ctx, hotplug);
}

TEST_F(GamepadEmulatorTest, SecondGamepadWithTheSameIdsIsADeviceOfItsOwn) {
    libusb_device_handle* first = OpenAndClaim();
    ASSERT_NE(first, nullptr);
    // Index 1 plugs a second gamepad next to the first one, which the calls without an index act
    // on.
    m_emulator.Replug(1);
    ASSERT_TRUE(m_emulator.IsPlugged(1));

    // Both are listed, told apart only by their device numbers.
    std::vector<libusb_device*> gamepads;
    libusb_device** list = nullptr;
    // A negative error count skips the loop and then fails the size check.
    const ssize_t count = libusb_get_device_list(m_ctx, &list);
    for (ssize_t i = 0; i < count; ++i) {
        libusb_device_descriptor descriptor{};
        libusb_get_device_descriptor(list[i], &descriptor);
        if (descriptor.idVendor == kVid && descriptor.idProduct == kPid) gamepads.push_back(list[i]);
    }
    ASSERT_EQ(gamepads.size(), 2u);
    EXPECT_NE(libusb_get_device_address(gamepads[0]), libusb_get_device_address(gamepads[1]));
    // The one not yet open is the second: its interface is free although the first is claimed.
    libusb_device* other = gamepads[libusb_get_device(first) == gamepads[0] ? 1 : 0];
    libusb_device_handle* second = nullptr;
    ASSERT_EQ(libusb_open(other, &second), 0);
    m_handles.push_back(second);
    // Freeing the list with unref set is fine here because the open handles hold their own device
    // references.
    libusb_free_device_list(list, 1);
    libusb_set_auto_detach_kernel_driver(second, 1);
    ASSERT_EQ(libusb_claim_interface(second, 0), 0);

    // Each has its own reports, and the second lives on when the first goes.
    m_emulator.QueueInputReport({0x01}, 0);
    m_emulator.QueueInputReport({0x02}, 1);
    unsigned char in[64];
    int got = 0;
    // Reading the second gamepad first shows that reports queue per device, not in one shared
    // order.
    ASSERT_EQ(libusb_interrupt_transfer(second, 0x81, in, sizeof in, &got, kTimeoutMs), 0);
    EXPECT_EQ(std::vector<uint8_t>(in, in + got), (std::vector<uint8_t>{0x02}));
    ASSERT_EQ(libusb_interrupt_transfer(first, 0x81, in, sizeof in, &got, kTimeoutMs), 0);
    EXPECT_EQ(std::vector<uint8_t>(in, in + got), (std::vector<uint8_t>{0x01}));
    m_emulator.Unplug(0);
    // Unplugging index 0 ends only the first gamepad; the second still takes output below.
    EXPECT_EQ(libusb_interrupt_transfer(first, 0x81, in, sizeof in, &got, 100), LIBUSB_ERROR_NO_DEVICE);
    uint8_t out[32] = {0x20};
    ASSERT_EQ(libusb_interrupt_transfer(second, 0x01, out, sizeof out, &got, kTimeoutMs), 0);
    // The output report was recorded for the second gamepad alone.
    EXPECT_TRUE(m_emulator.OutputReports(0).empty());
    ASSERT_EQ(m_emulator.OutputReports(1).size(), 1u);
    EXPECT_EQ(m_emulator.OutputReports(1)[0].bytes, std::vector<uint8_t>(out, out + sizeof out));
}

}  // namespace

}  // namespace kivrel::sim::gamepad
