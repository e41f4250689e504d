#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "configurator/core/HeadlessMessageLoop.h"
#include "rover/core/RoverLinkEngine.h"
#include "tests/rover/core/RecordingRoverView.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestOwnerWindow.h"
#include "tests/support/TestPortMap.h"

namespace kivrel::rover::core {

// One engine in a fresh working folder (its Setting.ini lives there) with a port map of its own,
// so no real serial port of the machine is ever listed or opened.
class RoverEngineHarness {
protected:
    std::filesystem::path IniPath() const { return dir / "Setting.ini"; }

    RoverLinkEngine& StartEngine() {
        engine.emplace(view, owner, loop, IniPath());
        owner.Attach(&*engine);
        engine->Start();
        return *engine;
    }

    void Feed(std::vector<uint8_t> frame) { engine->OnLinkFrame(std::move(frame)); }

    tests::support::TempDir dir;
    tests::support::TestPortMap ports;
    configurator::core::HeadlessMessageLoop loop;
    RecordingRoverView view;
    tests::support::TestOwnerWindow owner{loop};
    std::optional<RoverLinkEngine> engine;  // last: stops before what it uses goes away
};

class RoverEngineFixture : public ::testing::Test, public RoverEngineHarness {};

}  // namespace kivrel::rover::core
