#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/core/GamepadViewer.h"
#include "base/core/HeadlessBaseView.h"
#include "configurator/core/HeadlessMessageLoop.h"
#include "tests/support/TestOwnerWindow.h"

namespace kivrel::base::core {

// A gamepad viewer on a silent headless window, for tests on a fake USB back end or on the
// emulated gamepad. The thread that makes it plays the window thread: Pump hands the posted
// reports and device notices to the viewer as the base engine would.
class GamepadViewerHarness {
public:
    GamepadViewerHarness();
    ~GamepadViewerHarness();

    /// A new viewer on backend, started as the window starts it.
    void StartViewer(platform::usb::UsbBackend& backend, const BaseSettings& settings = {});
    /// The window's close: stops and destroys the viewer.
    void CloseViewer();

    /// Delivers posted messages until done() holds; false when it does not within timeout.
    bool PumpUntil(const std::function<bool()>& done,
                   std::chrono::milliseconds timeout = std::chrono::seconds(5));
    /// Delivers whatever arrives during span.
    void PumpFor(std::chrono::milliseconds span);

    std::string Label() const { return view.ControlText(1172); }
    std::string Caption() const { return view.ControlText(1003); }

    HeadlessBaseView view{nullptr};
    configurator::core::HeadlessMessageLoop loop;
    tests::support::TestOwnerWindow owner{loop};
    std::unique_ptr<GamepadViewer> viewer;
    int reportsShown = 0;

private:
    void Deliver(uint32_t message, const std::vector<uint8_t>& block);
};

}  // namespace kivrel::base::core
