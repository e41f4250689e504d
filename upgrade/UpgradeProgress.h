#pragma once
#include <cstdint>
#include <functional>

namespace kivrel::upgrade {

// The percentage of an upgrade from work units done (pages erased, blocks written and verified),
// reported only when its integer value changes so that the window is not flooded.
class UpgradeProgress {
public:
    using Report = std::function<void(int32_t percent)>;

    explicit UpgradeProgress(Report report);
    /// Reports 0 % unless some percentage was reported already.
    void Begin();
    /// Every unit the upgrade will do (at least 1 is assumed); set before the first Advance.
    void SetTotal(uint64_t total);
    /// Counts units more as done and reports the new percentage if it changed (at most 100).
    void Advance(uint64_t units);
    /// The share of the units done, 0 to 1.
    double Fraction() const { return static_cast<double>(m_done) / static_cast<double>(m_total); }

private:
    void Publish();

    uint64_t m_total = 1;
    uint64_t m_done = 0;
    int32_t m_reported = -1;
    Report m_report;
};

}  // namespace kivrel::upgrade
