#include "sim/devices/SimBootEntry.h"

namespace kivrel::sim::devices {

SimBootEntry::SimBootEntry(SimPortLogic* normal, SimBootloader& bootloader)
    : m_normal(normal), m_bootloader(bootloader) {}

void SimBootEntry::Receive(const uint8_t* bytes, size_t count, std::vector<uint8_t>& out) {
    // One byte at a time: the mode can change after any of them.
    for (size_t i = 0; i < count; ++i) {
        if (!m_inBootloader.load()) {
            if (bytes[i] != SimBootloader::kSync || (m_normal != nullptr && !m_normal->BetweenFrames())) {
                if (m_normal != nullptr) m_normal->Receive(&bytes[i], 1, out);
                continue;
            }
            m_inBootloader = true;
        }
        m_bootloader.Receive(&bytes[i], 1, out);
        // Waiting for a sync again means a Go has run the device.
        if (m_bootloader.AwaitsSync()) m_inBootloader = false;
    }
}

bool SimBootEntry::BetweenFrames() const {
    return !m_inBootloader.load() && (m_normal == nullptr || m_normal->BetweenFrames());
}

}  // namespace kivrel::sim::devices
