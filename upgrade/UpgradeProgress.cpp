/*
 * Turns units done into an integer percentage and reports it only when it differs from the last
 * one reported; m_reported starts at -1, so Begin reports 0.
 */
#include "upgrade/UpgradeProgress.h"

#include <algorithm>
#include <utility>

namespace kivrel::upgrade {

UpgradeProgress::UpgradeProgress(Report report) : m_report(std::move(report)) {}

void UpgradeProgress::SetTotal(uint64_t total) { m_total = std::max<uint64_t>(total, 1); }

void UpgradeProgress::Begin() {
    if (m_reported < 0) Publish();
}

void UpgradeProgress::Advance(uint64_t units) {
    m_done = std::min(m_total, m_done + units);
    Publish();
}

void UpgradeProgress::Publish() {
    // Integer division rounds down: 3 of 8 units gives 37.
    const auto percent = static_cast<int32_t>(m_done * 100 / m_total);
    if (percent == m_reported) return;
    m_reported = percent;
    m_report(percent);
}

}  // namespace kivrel::upgrade
