#pragma once
#include <cstdint>

namespace kivrel::upgrade {

// Where a running upgrade is, for a progress line that says more than the window's percentage.
struct UpgradeStep {
    enum class Phase : uint8_t { Sync, Erase, Write, Verify };

    Phase phase = Phase::Sync;
    uint64_t bytesDone = 0;   // of this phase: flash erased, image written or read back
    uint64_t bytesTotal = 0;  // 0 while syncing
    double fractionDone = 0;  // of the whole upgrade's work, 0 to 1
};

/// "sync", "erase", "write" or "verify".
const char* PhaseName(UpgradeStep::Phase phase);

}  // namespace kivrel::upgrade
