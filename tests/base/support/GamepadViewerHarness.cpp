/*
 * Runs a gamepad viewer with the test thread standing in for the window thread. The constructor
 * routes every message the loop delivers to Deliver. StartViewer replaces any running viewer with
 * a newly started one, and PumpUntil lets the owner window pump until a condition holds or time
 * runs out. Deliver passes data reports, gone notices and decoded device-change notices to the
 * viewer and counts reports shown. CloseViewer, also run by the destructor, stops the viewer
 * before destroying it.
 */
#include "tests/base/support/GamepadViewerHarness.h"

#include <gtest/gtest.h>

#include <optional>

#include "platform/window/DeviceNotice.h"
#include "platform/window/WindowMessages.h"

namespace kivrel::base::core {

GamepadViewerHarness::GamepadViewerHarness() {
    loop.SetReceiver([this](uint32_t message, std::vector<uint8_t> block) { Deliver(message, block); });
}

GamepadViewerHarness::~GamepadViewerHarness() { CloseViewer(); }

void GamepadViewerHarness::StartViewer(platform::usb::UsbBackend& backend, const BaseSettings& settings) {
    CloseViewer();
    viewer = std::make_unique<GamepadViewer>(view, owner, loop, backend);
    viewer->Start(settings);
}

void GamepadViewerHarness::CloseViewer() {
    if (!viewer) return;
    viewer->Stop();
    viewer.reset();
}

bool GamepadViewerHarness::PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    return owner.PumpUntil(done, timeout);
}

void GamepadViewerHarness::PumpFor(std::chrono::milliseconds span) {
    // A condition that never holds keeps pumping for the whole span.
    PumpUntil([] { return false; }, span);
}

void GamepadViewerHarness::Deliver(uint32_t message, const std::vector<uint8_t>& block) {
    if (!viewer) return;  // a window that has gone drops what was still queued
    if (message == platform::window::WM_GAMEPAD_DATA) {
        viewer->OnGamepadData(block);
        ++reportsShown;
    } else if (message == platform::window::WM_GAMEPAD_GONE) {
        viewer->OnGamepadGone();
    } else if (message == platform::window::WM_DEVICECHANGE) {
        const std::optional<platform::window::DeviceNotice> notice =
            platform::window::ReadDeviceNotice(block);
        ASSERT_TRUE(notice.has_value());
        EXPECT_TRUE(viewer->OnDeviceChange(notice->event, notice->deviceType));
    }
}

}  // namespace kivrel::base::core
