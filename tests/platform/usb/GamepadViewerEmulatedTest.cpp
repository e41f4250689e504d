#include <dirent.h>
#include <gtest/gtest.h>
#include <libusb.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/core/GamepadViewer.h"
#include "platform/usb/LibUsbBackend.h"
#include "sim/serve/GamepadEmulator.h"
#include "tests/base/support/GamepadViewerHarness.h"

namespace kivrel::platform::usb {

// The gamepad viewer on the real libusb against the emulated gamepad (umockdev). The tests run
// under umockdev's preload library; the emulator starts before this process's first libusb_init.
namespace {

using namespace std::chrono_literals;

const std::string kOpenFailed = "游戏手柄设备打开失败!请确认遥控器已开启并已连接USB。";

sim::serve::GamepadEmulator* StartedEmulator() {
    static std::unique_ptr<sim::serve::GamepadEmulator> emulator = [] {
        auto started = std::make_unique<sim::serve::GamepadEmulator>();
        std::string error;
        if (!started->Start(error)) {
            ADD_FAILURE() << "emulator: " << error;
            return std::unique_ptr<sim::serve::GamepadEmulator>();
        }
        return started;
    }();
    return emulator.get();
}

/// Open files of this process on a USB device node (umockdev redirects them into its testbed).
int OpenUsbNodes() {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        const std::string target = std::filesystem::read_symlink(entry.path(), error).string();
        if (!error && target.find("bus/usb/") != std::string::npos) ++count;
    }
    return count;
}

/// Ids and names of this process's threads, leaving out GLib's worker ("gmain"): the emulator's
/// GLib starts it lazily at a moment of its own choosing and keeps it for the life of the process.
std::map<std::string, std::string> Threads() {
    std::map<std::string, std::string> threads;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(entry.path() / "comm");
        std::string name;
        std::getline(comm, name);
        if (name != "gmain") threads[entry.path().filename().string()] = name;
    }
    return threads;
}

/// Threads running now that did not run at before.
std::map<std::string, std::string> ThreadsStartedSince(const std::map<std::string, std::string>& before) {
    auto started = Threads();
    for (const auto& [id, name] : before) started.erase(id);
    return started;
}

std::string Hex(uint8_t byte) {
    char text[3];
    std::snprintf(text, sizeof text, "%02X", byte);
    return text;
}

std::vector<uint8_t> Counting(size_t count) {
    std::vector<uint8_t> bytes(count);
    for (size_t i = 0; i < count; ++i) bytes[i] = static_cast<uint8_t>(i + 1);
    return bytes;
}

class GamepadViewerEmulatedTest : public ::testing::Test, public base::core::GamepadViewerHarness {
protected:
    void SetUp() override {
        ASSERT_TRUE(sim::serve::GamepadEmulator::IsPreloaded()) << "run under umockdev-wrapper";
        emulator = StartedEmulator();
        ASSERT_NE(emulator, nullptr);
        if (!emulator->IsPlugged()) emulator->Replug();
        threadsBefore = Threads();
        backend = MakeLibUsbBackend();
        StartViewer(*backend);
    }
    void TearDown() override {
        CloseViewer();
        backend.reset();
        if (emulator == nullptr) return;
        if (!emulator->IsPlugged()) emulator->Replug();
        emulator->Unplug(1);
    }

    /// The viewer shows the input reports of the gamepad on port and sends it output reports.
    void ExpectViewing(int port) {
        const size_t before = emulator->OutputReports(port).size();
        const uint8_t mark = ++reportsQueued;  // a report the label has not shown before
        emulator->QueueInputReport({0x5A, mark}, port);
        EXPECT_TRUE(PumpUntil([&] { return Label() == "5A " + Hex(mark) + " "; })) << "label: " << Label();
        EXPECT_TRUE(PumpUntil([&] { return emulator->OutputReports(port).size() > before + 3; }));
        EXPECT_EQ(viewer->State(), base::core::GamepadViewerState::ViewerOn);
    }

    /// Output reports the emulator has received since index from.
    std::vector<sim::serve::GamepadEmulator::OutputReport> OutputsSince(size_t from) const {
        std::vector<sim::serve::GamepadEmulator::OutputReport> all = emulator->OutputReports();
        all.erase(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(std::min(from, all.size())));
        return all;
    }

    sim::serve::GamepadEmulator* emulator = nullptr;
    std::unique_ptr<UsbBackend> backend;
    std::map<std::string, std::string> threadsBefore;
    uint8_t reportsQueued = 0;
};

TEST_F(GamepadViewerEmulatedTest, ReportsReachTheLabelByteForByte) {
    viewer->OnBnClickedGamepadView();
    ASSERT_EQ(viewer->State(), base::core::GamepadViewerState::ViewerOn);
    EXPECT_EQ(Label(), "未收到USB游戏手柄数据! 请确认USB游戏手柄已使能!");

    emulator->QueueInputReport(Counting(20));
    ASSERT_TRUE(PumpUntil([&] { return reportsShown == 1; }));
    EXPECT_EQ(Label(), "01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10\r\n11 12 13 14 ");

    emulator->QueueInputReport({0xDE, 0xAD, 0xBE, 0xEF});
    ASSERT_TRUE(PumpUntil([&] { return reportsShown == 2; }));
    EXPECT_EQ(Label(), "DE AD BE EF ");
}

TEST_F(GamepadViewerEmulatedTest, EmulatorReceivesTheOutputReportEvery20Milliseconds) {
    const size_t before = emulator->OutputReports().size();
    viewer->OnBnClickedGamepadView();
    ASSERT_EQ(viewer->State(), base::core::GamepadViewerState::ViewerOn);
    PumpFor(1000ms);
    viewer->OnBnClickedGamepadView();
    const std::vector<sim::serve::GamepadEmulator::OutputReport> reports = OutputsSince(before);

    // 50 in a second. A busy machine delays some ticks, and an emulated transfer can take up to
    // its 100 ms time-out there, so late ticks merge into one: fewer reports, never a burst. The
    // exact period is measured by bench/gamepad_viewer_bench.
    EXPECT_GE(reports.size(), 8u);
    EXPECT_LE(reports.size(), 52u);
    std::vector<uint8_t> expected = Counting(32);
    std::vector<double> gaps;
    for (size_t i = 0; i < reports.size(); ++i) {
        EXPECT_EQ(reports[i].bytes, expected) << "report " << i;
        if (i > 0) gaps.push_back(reports[i].t - reports[i - 1].t);
    }
    ASSERT_FALSE(gaps.empty());
    std::sort(gaps.begin(), gaps.end());
    const double median = gaps[gaps.size() / 2];
    EXPECT_GE(median, 0.014);
    EXPECT_LE(median, 0.125);

    // Nothing goes out once the viewer is off.
    const size_t sent = emulator->OutputReports().size();
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(emulator->OutputReports().size(), sent);
}

TEST_F(GamepadViewerEmulatedTest, SecondPressEmptiesTheLabelAndRestoresTheCaption) {
    viewer->OnBnClickedGamepadView();
    emulator->QueueInputReport({0x42});
    ASSERT_TRUE(PumpUntil([&] { return Label() == "42 "; }));
    const size_t statusCount = view.statusTexts.size();

    viewer->OnBnClickedGamepadView();

    EXPECT_EQ(Label(), "");
    EXPECT_EQ(Caption(), "查看游戏手柄数据");
    EXPECT_EQ(view.statusTexts.size(), statusCount);
    EXPECT_EQ(view.LastStatus(),
              (configurator::core::StatusText{platform::window::kColorBlack, "游戏手柄设备打开成功"}));
    EXPECT_EQ(OpenUsbNodes(), 0);
}

TEST_F(GamepadViewerEmulatedTest, UnplugAndReplugWhileViewingReopensWithoutTheUser) {
    viewer->OnBnClickedGamepadView();
    ASSERT_EQ(viewer->State(), base::core::GamepadViewerState::ViewerOn);

    emulator->Unplug();
    ASSERT_TRUE(PumpUntil([&] { return viewer->GamepadLost(); }));
    EXPECT_EQ(viewer->State(), base::core::GamepadViewerState::ViewerOn);
    emulator->Replug();
    ASSERT_TRUE(PumpUntil([&] { return !viewer->GamepadLost(); }));
    EXPECT_EQ(viewer->State(), base::core::GamepadViewerState::ViewerOn);

    // The reopened device reads and writes again.
    const size_t before = emulator->OutputReports().size();
    emulator->QueueInputReport({0x0A, 0x0B});
    ASSERT_TRUE(PumpUntil([&] { return Label() == "0A 0B "; }));
    ASSERT_TRUE(PumpUntil([&] { return emulator->OutputReports().size() > before + 3; }));
}

// The removal notice finds a gamepad with the ids present in both rows below; the reader's handle
// is dead all the same and must be replaced.
TEST_F(GamepadViewerEmulatedTest, GamepadBackBeforeTheWindowHandlesItsRemovalIsReopened) {
    viewer->OnBnClickedGamepadView();
    ExpectViewing(0);

    // The window thread is busy while the gamepad goes and comes back.
    emulator->Unplug();
    emulator->Replug();

    ExpectViewing(0);
}

TEST_F(GamepadViewerEmulatedTest, GamepadThatLeavesItsTwinPluggedInIsReplacedByTheTwin) {
    viewer->OnBnClickedGamepadView();
    emulator->Replug(1);  // a second gamepad with the same ids
    ExpectViewing(0);

    emulator->Unplug(0);

    ExpectViewing(1);
}

TEST_F(GamepadViewerEmulatedTest, UnplugAndReplugWhileOffDoesNothing) {
    emulator->Unplug();
    PumpFor(200ms);
    emulator->Replug();
    PumpFor(300ms);

    EXPECT_EQ(viewer->State(), base::core::GamepadViewerState::ViewerOff);
    EXPECT_FALSE(viewer->GamepadLost());
    EXPECT_EQ(Caption(), "查看游戏手柄数据");
    EXPECT_EQ(OpenUsbNodes(), 0);
}

TEST_F(GamepadViewerEmulatedTest, NoGamepadGivesTheRedFailure) {
    emulator->Unplug();
    PumpFor(100ms);
    viewer->OnBnClickedGamepadView();

    EXPECT_EQ(view.LastStatus(), (configurator::core::StatusText{platform::window::kColorRed, kOpenFailed}));
    EXPECT_EQ(viewer->State(), base::core::GamepadViewerState::ViewerOff);
    EXPECT_EQ(Caption(), "查看游戏手柄数据");
}

TEST_F(GamepadViewerEmulatedTest, InterfaceHeldByAnotherProgramGivesTheRedFailureAndLeavesNothingOpen) {
    // The other program: its own libusb context and handle with interface 0 claimed.
    libusb_context* context = nullptr;
    ASSERT_EQ(libusb_init(&context), 0);
    libusb_device_handle* other = libusb_open_device_with_vid_pid(context, 0xCEEA, 0x3B5D);
    ASSERT_NE(other, nullptr);
    libusb_set_auto_detach_kernel_driver(other, 1);
    ASSERT_EQ(libusb_claim_interface(other, 0), 0);
    const int nodesHeld = OpenUsbNodes();

    viewer->OnBnClickedGamepadView();

    EXPECT_EQ(view.LastStatus(), (configurator::core::StatusText{platform::window::kColorRed, kOpenFailed}));
    EXPECT_EQ(viewer->State(), base::core::GamepadViewerState::ViewerOff);
    EXPECT_EQ(OpenUsbNodes(), nodesHeld);

    libusb_release_interface(other, 0);
    libusb_close(other);
    libusb_exit(context);
    // Once the other program lets go, the viewer opens.
    viewer->OnBnClickedGamepadView();
    EXPECT_EQ(viewer->State(), base::core::GamepadViewerState::ViewerOn);
}

TEST_F(GamepadViewerEmulatedTest, ClosingTheWindowWhileViewingEndsEveryThread) {
    viewer->OnBnClickedGamepadView();
    emulator->QueueInputReport({0x01});
    ASSERT_TRUE(PumpUntil([&] { return reportsShown == 1; }));
    // The output thread starts on its own time; on a busy machine it may not have begun yet.
    ASSERT_TRUE(PumpUntil([&] { return viewer->OutputRunning(); }));

    CloseViewer();
    backend.reset();

    EXPECT_EQ(OpenUsbNodes(), 0);
    // A joined thread can still be listed for a moment: the kernel wakes the joiner before it
    // reaps the thread's task entry.
    EXPECT_TRUE(PumpUntil([&] { return ThreadsStartedSince(threadsBefore).empty(); }, 1s))
        << ::testing::PrintToString(ThreadsStartedSince(threadsBefore));
    const size_t sent = emulator->OutputReports().size();
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(emulator->OutputReports().size(), sent);
}

}  // namespace

}  // namespace kivrel::platform::usb
