#pragma once
#include "tests/rover/core/RoverEngineFixture.h"
#include "tests/support/PtyPair.h"
#include "tests/support/TestDataHome.h"
#include "tests/support/UpgradeActions.h"

namespace kivrel::rover::core {

// A rover engine for the firmware upgrade: the rover on COM3, a pseudo-terminal selected in the
// port box; backups go to a fresh folder.
class RoverUpgradeHarness : public tests::support::UpgradeActions<RoverEngineHarness> {
protected:
    // The engine and its upgrade library let go of the port before the device goes away.
    ~RoverUpgradeHarness() { engine.reset(); }

    void StartOnCom3() {
        ports.Register(3, rover.SlavePath());
        StartEngine();
    }

    tests::support::TestDataHome dataHome;
    tests::support::PtyPair rover;
};

}  // namespace kivrel::rover::core
