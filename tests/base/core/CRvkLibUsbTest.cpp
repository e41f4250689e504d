/*
 * Tests CRvkLibUsb against FakeUsbBackend, a fake that counts handles, claimed interfaces,
 * contexts and transfers, and can be unplugged or made to fail. A test configures the ids and the
 * data and loss callbacks, then opens, reads, writes and closes. OpenDevice must claim the
 * interface and start a reader thread that hands input reports to the data callback. CloseDevice
 * must wait for that reader and for any output write before releasing the handle. A lost device
 * makes the reader pause between attempts and report the loss once, and any failed open leaves
 * nothing behind.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "base/core/CRvkLibUsb.h"
#include "tests/support/FakeUsbBackend.h"
#include "tests/support/WaitUntil.h"

namespace kivrel::base::core {

using namespace kivrel::tests::support;

namespace {

using namespace std::chrono_literals;

// What the data callback received, from the reader thread.
struct ReceivedReports {
    // Runs on the reader thread, so the copy into reports is made under the mutex. The context is
    // the ReceivedReports passed to Configure.
    static void Callback(void* context, const uint8_t* bytes, int32_t count) {
        auto* self = static_cast<ReceivedReports*>(context);
        std::lock_guard lock(self->mutex);
        self->reports.emplace_back(bytes, bytes + count);
    }
    // Counts loss notices. It is atomic because the reader thread increments it while the test
    // thread reads it.
    static void Gone(void* context) { ++static_cast<ReceivedReports*>(context)->gone; }
    // Returns a copy, so the test inspects the reports without holding the lock while the reader
    // appends.
    std::vector<std::vector<uint8_t>> Take() {
        std::lock_guard lock(mutex);
        return reports;
    }
    std::mutex mutex;
    std::vector<std::vector<uint8_t>> reports;
    std::atomic<int> gone{0};
};

class CRvkLibUsbTest : public ::testing::Test {
protected:
    void Configure(CRvkLibUsb& usb) {
        // Passes received as the context that both callbacks get back.
        usb.Configure(0xCEEA, 0x3B5D, &ReceivedReports::Callback, &ReceivedReports::Gone, &received);
    }

    FakeUsbBackend backend;
    ReceivedReports received;
};

// Describes one way for OpenDevice to fail: a failing init, an unplugged gamepad, or a claim
// result other than Ok.
struct OpenFailure {
    const char* name;
    int failingInit;  // 0: none; 2: the device context
    bool plugged;
    platform::usb::UsbResult claim;
};

class OpenDeviceFailureTest : public CRvkLibUsbTest, public ::testing::WithParamInterface<OpenFailure> {};

TEST_P(OpenDeviceFailureTest, LeavesNothingOpenAndNoReader) {
    const OpenFailure& failure = GetParam();
    if (failure.failingInit != 0) backend.failingInits.insert(failure.failingInit);
    if (!failure.plugged) backend.Unplug();
    backend.claimResult = failure.claim;
    CRvkLibUsb usb(backend);
    Configure(usb);

    EXPECT_FALSE(usb.OpenDevice());

    EXPECT_FALSE(usb.IsRunning());
    EXPECT_EQ(backend.OpenHandles(), 0);
    EXPECT_EQ(backend.ClaimedInterfaces(), 0);
    // Gives a wrongly started reader time to issue a transfer before InTransfers is checked.
    std::this_thread::sleep_for(30ms);
    EXPECT_EQ(backend.InTransfers(), 0);
    // Nothing was opened, so the close returns false, and the write has no handle to go to.
    EXPECT_FALSE(usb.CloseDevice());
    uint8_t report[32] = {};
    EXPECT_FALSE(usb.WriteOutputReport(report, 32));
    EXPECT_TRUE(backend.OutputReports().empty());
}

// The name generator labels each instance with its name field, so a failure shows which case it
// was.
INSTANTIATE_TEST_SUITE_P(
    Cases, OpenDeviceFailureTest,
    ::testing::Values(OpenFailure{"DeviceContextFailed", 2, true, platform::usb::UsbResult::Ok},
                      OpenFailure{"NoDevice", 0, false, platform::usb::UsbResult::Ok},
                      OpenFailure{"InterfaceBusy", 0, true, platform::usb::UsbResult::Busy},
                      OpenFailure{"ClaimFailed", 0, true, platform::usb::UsbResult::Failed}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(CRvkLibUsbTest, OpensOnceWithKernelDriverDetachAndDeliversReportsInOrder) {
    CRvkLibUsb usb(backend);
    Configure(usb);
    ASSERT_TRUE(usb.OpenDevice());

    EXPECT_TRUE(usb.IsRunning());
    EXPECT_EQ(backend.OpenHandles(), 1);
    EXPECT_EQ(backend.ClaimedInterfaces(), 1);
    // The open turns on automatic kernel driver detach in the backend before claiming.
    EXPECT_TRUE(backend.AutoDetachEnabled());
    backend.QueueInputReport({0x01, 0x02, 0x03});
    backend.QueueInputReport({0xFF});
    // Reports arrive on the reader thread, so the test polls until both are in.
    ASSERT_TRUE(WaitUntil([&] { return received.Take().size() == 2; }));
    EXPECT_EQ(received.Take()[0], (std::vector<uint8_t>{0x01, 0x02, 0x03}));
    EXPECT_EQ(received.Take()[1], (std::vector<uint8_t>{0xFF}));

    EXPECT_TRUE(usb.CloseDevice());
    EXPECT_FALSE(usb.IsRunning());
    EXPECT_EQ(backend.OpenHandles(), 0);
    EXPECT_EQ(backend.ClaimedInterfaces(), 0);
    // A second close finds nothing open and returns false.
    EXPECT_FALSE(usb.CloseDevice());
    EXPECT_FALSE(backend.TransferOnClosedHandle());
}

TEST_F(CRvkLibUsbTest, OpenAgainClosesTheFirstHandleBeforeOpeningANewOne) {
    CRvkLibUsb usb(backend);
    Configure(usb);
    ASSERT_TRUE(usb.OpenDevice());
    ASSERT_TRUE(usb.OpenDevice());

    // The backend was opened twice, yet only one handle and one claim remain, so the first pair
    // was released.
    EXPECT_EQ(backend.Opens(), 2);
    EXPECT_EQ(backend.OpenHandles(), 1);
    EXPECT_EQ(backend.ClaimedInterfaces(), 1);
    EXPECT_TRUE(usb.CloseDevice());
    EXPECT_FALSE(backend.TransferOnClosedHandle());
}

TEST_F(CRvkLibUsbTest, CloseWaitsForTheReaderBeforeReleasingTheHandle) {
    CRvkLibUsb usb(backend);
    Configure(usb);
    // Several rounds: the close meets the reader at different points of its pending transfer.
    for (int round = 0; round < 5; ++round) {
        ASSERT_TRUE(usb.OpenDevice());
        // The transfer count accumulates over the rounds. Round 0 waits for at least one transfer,
        // and round 4 for at least five.
        ASSERT_TRUE(WaitUntil([&] { return backend.InTransfers() > round; }));
        // Delays of 0, 7, 14, 21 and 28 ms.
        std::this_thread::sleep_for(std::chrono::milliseconds(7 * round));
        EXPECT_TRUE(usb.CloseDevice());
    }
    const int transfers = backend.InTransfers();
    // A reader that outlived CloseDevice would keep issuing transfers during this wait.
    std::this_thread::sleep_for(150ms);
    EXPECT_EQ(backend.InTransfers(), transfers) << "a reader still runs after CloseDevice";
    EXPECT_FALSE(backend.TransferOnClosedHandle());
}

TEST_F(CRvkLibUsbTest, ReaderPausesAndReportsTheLossOnceWhileTheDeviceIsGone) {
    CRvkLibUsb usb(backend);
    Configure(usb);
    ASSERT_TRUE(usb.OpenDevice());
    EXPECT_FALSE(usb.IsDeviceGone());
    backend.Unplug();
    const auto since = std::chrono::steady_clock::now();
    const int before = backend.InTransfers();
    // More than two failed transfers since the unplug show that the reader keeps trying instead of
    // exiting.
    ASSERT_TRUE(WaitUntil([&] { return backend.InTransfers() - before > 2; })) << "the reader gave up";
    std::this_thread::sleep_for(200ms);
    const int failed = backend.InTransfers() - before;
    const auto elapsed = std::chrono::steady_clock::now() - since;

    // At most one attempt per pause, however long a busy machine made the wait; a reader retrying
    // at once makes thousands.
    EXPECT_LE(failed, elapsed / CRvkLibUsb::kReaderPause + 1);
    EXPECT_TRUE(usb.IsRunning());
    EXPECT_TRUE(usb.IsDeviceGone());
    // The transfers fail over and over, yet the loss callback ran exactly once.
    EXPECT_EQ(received.gone.load(), 1);

    // A new open starts with a live handle, and a second loss is told again.
    backend.Replug();
    ASSERT_TRUE(usb.OpenDevice());
    EXPECT_FALSE(usb.IsDeviceGone());
    backend.Unplug();
    EXPECT_TRUE(WaitUntil([&] { return received.gone.load() == 2; }));
    EXPECT_TRUE(usb.CloseDevice());
    EXPECT_EQ(backend.OpenHandles(), 0);
}

TEST_F(CRvkLibUsbTest, CloseWaitsForAnOutputTransferInProgress) {
    // Longer than the reader's transfer time-out, so the close has to wait for the output itself.
    backend.outTransferTime = 250ms;
    CRvkLibUsb usb(backend);
    Configure(usb);
    ASSERT_TRUE(usb.OpenDevice());
    const uint8_t report[4] = {1, 2, 3, 4};
    // Runs the write on another thread, so the test thread can call CloseDevice while the 250 ms
    // transfer is pending.
    auto writing = std::async(std::launch::async, [&] { return usb.WriteOutputReport(report, 4); });
    // Let the transfer begin, then close under it.
    ASSERT_TRUE(WaitUntil([&] { return backend.OutTransfers() == 1; }));
    EXPECT_TRUE(usb.CloseDevice());

    // The write completes and returns true; the close waited for it rather than cutting it off.
    EXPECT_TRUE(writing.get());
    ASSERT_EQ(backend.OutputReports().size(), 1u);
    EXPECT_EQ(backend.OutputReports()[0].endpoint, 0x01);
    EXPECT_EQ(backend.OutputReports()[0].bytes, (std::vector<uint8_t>{1, 2, 3, 4}));
    EXPECT_FALSE(backend.TransferOnClosedHandle());
    // After the close a write is refused and adds no report.
    EXPECT_FALSE(usb.WriteOutputReport(report, 4));
    EXPECT_EQ(backend.OutputReports().size(), 1u);
}

// Describes one presence scenario. present is the answer IsDevicePresent must give for this
// combination of failing init, list failure and plugging.
struct PresenceCase {
    const char* name;
    int failingInit;  // 1: the enumeration context
    bool listFails;
    bool plugged;
    bool present;
};

class PresenceTest : public CRvkLibUsbTest, public ::testing::WithParamInterface<PresenceCase> {};

TEST_P(PresenceTest, ReportsTheConfiguredIdsOnly) {
    const PresenceCase& c = GetParam();
    if (c.failingInit != 0) backend.failingInits.insert(c.failingInit);
    backend.listFails = c.listFails;
    // Each other device matches either the vendor id alone, the product id alone, or neither, so a
    // half match must not count as present.
    backend.otherDevices = {{0xCEEA, 0x0001}, {0x0001, 0x3B5D}, {0x10C4, 0xEA60}};
    if (!c.plugged) backend.Unplug();
    CRvkLibUsb usb(backend);
    Configure(usb);
    // IsDevicePresent is asked without any OpenDevice call.
    EXPECT_EQ(usb.IsDevicePresent(), c.present);
}

INSTANTIATE_TEST_SUITE_P(Cases, PresenceTest,
                         ::testing::Values(PresenceCase{"Attached", 0, false, true, true},
                                           PresenceCase{"OnlyOtherDevices", 0, false, false, false},
                                           PresenceCase{"ListFails", 0, true, true, false},
                                           PresenceCase{"EnumerationContextFailed", 1, false, true, false}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(CRvkLibUsbTest, DestructionClosesTheDeviceAndEndsEveryContext) {
    {
        CRvkLibUsb usb(backend);
        Configure(usb);
        ASSERT_TRUE(usb.OpenDevice());
        // Two backend contexts are live while the device is open. Leaving the scope runs the
        // destructor, which must end both contexts and close the handle.
        EXPECT_EQ(backend.LiveContexts(), 2);
    }
    EXPECT_EQ(backend.LiveContexts(), 0);
    EXPECT_EQ(backend.OpenHandles(), 0);
    EXPECT_FALSE(backend.TransferOnClosedHandle());
}

}  // namespace

}  // namespace kivrel::base::core
