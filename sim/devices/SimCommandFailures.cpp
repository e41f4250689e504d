/*
 * Scripted failures for a command are used up first, one per request; only when none are left does
 * the random fraction decide.
 */
#include "sim/devices/SimCommandFailures.h"

#include "sim/devices/SimChance.h"

namespace kivrel::sim::devices {

void SimCommandFailures::SetFraction(double fraction) { m_fraction = fraction; }

bool SimCommandFailures::NextFails(uint8_t command) {
    if (m_scripted[command] > 0) {
        --m_scripted[command];
        return true;
    }
    return SimChance(m_random, m_fraction);
}

}  // namespace kivrel::sim::devices
