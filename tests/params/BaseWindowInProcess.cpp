/*
 * Starts the window engine on the headless loop and closes it by Escape when the test is done.
 */
#include "tests/params/BaseWindowInProcess.h"

#include <gtest/gtest.h>

#include "configurator/core/WindowCloseKind.h"

namespace kivrel::params {

BaseWindowInProcess::BaseWindowInProcess(const std::filesystem::path& settingsFile)
    : engine(view, owner, loop, settingsFile, usb) {
    loop.Attach(engine);
    EXPECT_TRUE(engine.Start());
}

BaseWindowInProcess::~BaseWindowInProcess() {
    engine.OnWindowClosing(configurator::core::WindowCloseKind::Escape);
    // Clears the loop's receiver last, since the engine member is destroyed before the loop.
    loop.SetReceiver(nullptr);
}

}  // namespace kivrel::params
