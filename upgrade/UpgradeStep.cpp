/*
 * Gives each upgrade phase a lower-case name for progress and log text, with "?" for any value
 * outside the four phases.
 */
#include "upgrade/UpgradeStep.h"

namespace kivrel::upgrade {

const char* PhaseName(UpgradeStep::Phase phase) {
    switch (phase) {
        case UpgradeStep::Phase::Sync:
            return "sync";
        case UpgradeStep::Phase::Erase:
            return "erase";
        case UpgradeStep::Phase::Write:
            return "write";
        case UpgradeStep::Phase::Verify:
            return "verify";
    }
    return "?";
}

}  // namespace kivrel::upgrade
