#pragma once
#include "platform/locale/UiText.h"

namespace kivrel::configurator::core {

// One program's controls and fixed texts of the firmware upgrade, in the order the flow uses them;
// the flow shows the texts through Tr. The status texts follow the name of the MCU being upgraded
// (IUpgradeDevice::TargetName), which is empty where the program names none.
struct FirmwareUpgradeTable {
    platform::locale::UiText fileFilter;  // the firmware file dialog
    const char* fileDefaultExt;
    platform::locale::UiText firmwareOpened;
    int startButton;  // its caption is the state: startUpgrade while no upgrade runs, else stopUpgrade
    platform::locale::UiText startUpgrade;
    platform::locale::UiText stopUpgrade;
    int firmwareVersionBox;                    // cleared at a start: the running firmware is about to change
    platform::locale::UiText enteringUpgrade;  // shown when the link hands its port over
    platform::locale::UiText upgrading;
    platform::locale::UiText portOpenFailed;
    platform::locale::UiText upgradeDone;
    platform::locale::UiText wrongDevice;
    platform::locale::UiText upgradeStepFailed;
    const char* stopped;  // shown at a stop ("" clears the status line); nullptr: it keeps its last text
};

}  // namespace kivrel::configurator::core
