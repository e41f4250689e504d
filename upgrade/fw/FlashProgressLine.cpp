/*
 * Builds one terminal line for a flash in progress: a bar and truncated percentage from the
 * clamped fraction, and the phase name. Except while syncing, it then adds the byte counts and a
 * time left scaled from the time since the erase began.
 */
#include "upgrade/fw/FlashProgressLine.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kivrel::upgrade::fw {

namespace {

constexpr int kBarWidth = 40;

std::string TimeText(std::chrono::seconds time) {
    char text[32];
    std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(time.count() / 60),
                  static_cast<long long>(time.count() % 60));
    return text;
}

}  // namespace

std::string FlashProgressLine(const UpgradeStep& step, std::chrono::milliseconds sinceErase) {
    const double fraction = std::clamp(step.fractionDone, 0.0, 1.0);
    const int filled = static_cast<int>(fraction * kBarWidth);
    std::string line = "[" + std::string(filled, '#') + std::string(kBarWidth - filled, '.') + "] " +
                       std::to_string(static_cast<int>(fraction * 100)) + " %  " + PhaseName(step.phase);
    if (step.phase == UpgradeStep::Phase::Sync) return line;
    line += " " + std::to_string(step.bytesDone) + "/" + std::to_string(step.bytesTotal) + " bytes";
    // The erase, write and verify go at a steady pace per unit of work; the sync does not.
    if (fraction > 0 && fraction < 1) {
        // Elapsed time times remaining over done: 30 s at 0.25 gives 30 × 0.75 / 0.25 = 90 s,
        // printed 1:30; the guard above keeps fraction off zero.
        const double left = std::chrono::duration<double>(sinceErase).count() * (1 - fraction) / fraction;
        line += ", " + TimeText(std::chrono::seconds(std::lround(left))) + " left";
    }
    return line;
}

}  // namespace kivrel::upgrade::fw
