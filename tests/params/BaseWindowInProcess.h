#pragma once
#include <filesystem>

#include "base/core/BaseLinkEngine.h"
#include "base/core/HeadlessBaseView.h"
#include "configurator/core/HeadlessMessageLoop.h"
#include "configurator/core/HeadlessOwnerWindow.h"
#include "params/NoUsbBackend.h"

namespace kivrel::params {

// The remote controller's window in this process, without a display: its engine started on the
// headless host, the test thread its window thread. Closed by Escape when it goes.
struct BaseWindowInProcess {
    explicit BaseWindowInProcess(const std::filesystem::path& settingsFile);
    ~BaseWindowInProcess();
    BaseWindowInProcess(const BaseWindowInProcess&) = delete;
    BaseWindowInProcess& operator=(const BaseWindowInProcess&) = delete;

    configurator::core::HeadlessMessageLoop loop;
    configurator::core::HeadlessOwnerWindow owner{loop, nullptr};
    base::core::HeadlessBaseView view{nullptr};
    NoUsbBackend usb;
    base::core::BaseLinkEngine engine;
};

}  // namespace kivrel::params
