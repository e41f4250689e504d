#pragma once

namespace kivrel::configurator::core {

// One program's controls and fixed texts of the firmware upgrade, in the order the flow uses them.
// The status texts follow the name of the MCU being upgraded (IUpgradeDevice::TargetName), which is
// empty where the program names none.
struct FirmwareUpgradeTable {
    const char* fileFilter;  // the firmware file dialog
    const char* fileDefaultExt;
    const char* firmwareOpened;
    int startButton;  // its caption is the state: startUpgrade while no upgrade runs, else stopUpgrade
    const char* startUpgrade;
    const char* stopUpgrade;
    int firmwareVersionBox;       // cleared at a start: the running firmware is about to change
    const char* enteringUpgrade;  // shown when the link hands its port over
    const char* upgrading;
    const char* portOpenFailed;
    const char* upgradeDone;
    const char* wrongDevice;
    const char* upgradeStepFailed;
    const char* stopped;  // shown at a stop; nullptr: the status line keeps its last text
};

}  // namespace kivrel::configurator::core
