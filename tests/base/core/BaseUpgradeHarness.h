#pragma once
#include "tests/base/core/BaseEngineFixture.h"
#include "tests/support/PtyPair.h"
#include "tests/support/TestDataHome.h"
#include "tests/support/TestPortMap.h"
#include "tests/support/UpgradeActions.h"

namespace kivrel::base::core {

// A base engine for the firmware upgrade: the master's serial converter on COM7 and the slave's on
// COM9, pseudo-terminals with the default USB ids of Setting.ini; backups go to a fresh folder.
class BaseUpgradeHarness : public tests::support::UpgradeActions<BaseEngineHarness> {
protected:
    // The engine and its upgrade library let go of the ports before the devices go away.
    ~BaseUpgradeHarness() { DestroyEngine(); }

    void StartWithConverters() {
        portMap.Register(7, masterDevice.SlavePath(), "0403", "6015");  // MAIN_VID/MAIN_PID defaults
        portMap.Register(9, slaveDevice.SlavePath(), "10c4", "ea60");   // SLAV_VID/SLAV_PID defaults
        StartEngine();
    }
    int32_t UpgradePort() const { return engine->UpgradeDevice().UpgradePort(); }

    tests::support::TestDataHome dataHome;
    tests::support::TestPortMap portMap;
    tests::support::PtyPair masterDevice;
    tests::support::PtyPair slaveDevice;
};

}  // namespace kivrel::base::core
