/*
 * Drives a gamepad viewer from a posted-message queue that the harness pumps itself. StartViewer
 * first closes any earlier viewer, then starts a new one on the given back end. PumpUntil drains
 * every waiting message, checks done, then the deadline, then waits up to 10 ms for one more. Done
 * is therefore tested after each drain, and a run can pass the timeout by about one wait. Deliver
 * dispatches each message to the viewer, and CloseViewer stops the viewer before destroying it.
 */
#include "tests/base_engine/GamepadViewerHarness.h"

#include <gtest/gtest.h>

#include "platform/DeviceNotice.h"
#include "platform/WindowMessages.h"

GamepadViewerHarness::~GamepadViewerHarness() { CloseViewer(); }

void GamepadViewerHarness::StartViewer(UsbBackend& backend, const BaseSettings& settings) {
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
    for (;;) {
        while (std::optional<PostedMessage> message = poster.TryTakeMessage()) Deliver(*message);
        if (done()) return true;
        // Checked after done, so a condition met by the last drain still returns true past the
        // deadline.
        if (std::chrono::steady_clock::now() > deadline) return false;
        if (std::optional<PostedMessage> message = poster.WaitMessage(std::chrono::milliseconds(10))) {
            Deliver(*message);
        }
    }
}

void GamepadViewerHarness::PumpFor(std::chrono::milliseconds span) {
    PumpUntil([] { return false; }, span);
}

void GamepadViewerHarness::Deliver(const PostedMessage& message) {
    if (!viewer) return;  // a window that has gone drops what was still queued
    if (message.message == WM_GAMEPAD_DATA) {
        viewer->OnGamepadData(message.block);
        ++reportsShown;
    } else if (message.message == WM_GAMEPAD_GONE) {
        viewer->OnGamepadGone();
    } else if (message.message == WM_DEVICECHANGE) {
        // Device-change messages carry the notice encoded in their byte block. It must decode, and
        // the viewer must accept it.
        const std::optional<DeviceNotice> notice = ReadDeviceNotice(message.block);
        ASSERT_TRUE(notice.has_value());
        EXPECT_TRUE(viewer->OnDeviceChange(notice->event, notice->deviceType));
    }
}
