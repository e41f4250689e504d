/*
 * Drives a GamepadViewer from a test thread that acts as its window thread. StartViewer builds the
 * viewer on the harness's view, owner and poster with the given USB backend. PumpUntil takes the
 * messages the viewer's threads posted and hands each one to the matching viewer handler.
 * CloseViewer stops and destroys the viewer, so it has to run before the backend is destroyed.
 */
#include "tests/base/core/GamepadViewerHarness.h"

#include <gtest/gtest.h>

#include "platform/window/DeviceNotice.h"
#include "platform/window/WindowMessages.h"

namespace kivrel::base::core {

GamepadViewerHarness::~GamepadViewerHarness() { CloseViewer(); }

void GamepadViewerHarness::StartViewer(platform::usb::UsbBackend& backend, const BaseSettings& settings) {
    // Any earlier viewer is stopped first, so at most one viewer posts to the poster.
    CloseViewer();
    viewer = std::make_unique<GamepadViewer>(view, owner, poster, backend);
    viewer->Start(settings);
}

void GamepadViewerHarness::CloseViewer() {
    if (!viewer) return;
    viewer->Stop();
    viewer.reset();
}

bool GamepadViewerHarness::PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // Drains every queued message, checks done, and then waits up to 10 ms for one more. The loop
    // can run slightly past the deadline by that wait plus handling time.
    for (;;) {
        while (std::optional<platform::window::PostedMessage> message = poster.TryTakeMessage())
            Deliver(*message);
        if (done()) return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
        if (std::optional<platform::window::PostedMessage> message =
                poster.WaitMessage(std::chrono::milliseconds(10))) {
            Deliver(*message);
        }
    }
}

void GamepadViewerHarness::PumpFor(std::chrono::milliseconds span) {
    // A condition that never holds makes the pump run for the whole span.
    PumpUntil([] { return false; }, span);
}

void GamepadViewerHarness::Deliver(const platform::window::PostedMessage& message) {
    if (!viewer) return;  // a window that has gone drops what was still queued
    if (message.message == platform::window::WM_GAMEPAD_DATA) {
        viewer->OnGamepadData(message.block);
        ++reportsShown;
    } else if (message.message == platform::window::WM_GAMEPAD_GONE) {
        viewer->OnGamepadGone();
    } else if (message.message == platform::window::WM_DEVICECHANGE) {
        const std::optional<platform::window::DeviceNotice> notice =
            platform::window::ReadDeviceNotice(message.block);
        // ASSERT_ inside a void helper returns only from Deliver, not from the calling test.
        ASSERT_TRUE(notice.has_value());
        EXPECT_TRUE(viewer->OnDeviceChange(notice->event, notice->deviceType));
    }
}

}  // namespace kivrel::base::core
