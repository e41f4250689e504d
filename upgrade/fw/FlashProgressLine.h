#pragma once
#include <chrono>
#include <string>

#include "upgrade/UpgradeStep.h"

namespace kivrel::upgrade::fw {

/// The progress line of kivrel-fw flash on a terminal: a bar of the whole upgrade, its percentage,
/// the phase with its bytes, and the time left, estimated from the time since the erase began
/// (sinceErase; none yet while syncing).
std::string FlashProgressLine(const UpgradeStep& step, std::chrono::milliseconds sinceErase);

}  // namespace kivrel::upgrade::fw
