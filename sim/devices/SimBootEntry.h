#pragma once
#include <atomic>

#include "sim/devices/SimBootloader.h"
#include "sim/devices/SimPortLogic.h"

namespace kivrel::sim::devices {

// The serial port of an MCU that can enter its bootloader: in normal mode the bytes go to the
// device's own port logic (none for an MCU that ignores what it receives); the bootloader's sync
// byte 0x7F outside a frame switches to bootloader mode, in which only the bootloader protocol is
// spoken, until a Go runs the device again. A real unit gets there through its reset and boot
// lines, which a pseudo-terminal lacks.
class SimBootEntry : public SimPortLogic {
public:
    /// normal may be null; both must outlive the entry.
    SimBootEntry(SimPortLogic* normal, SimBootloader& bootloader);

    void Receive(const uint8_t* bytes, size_t count, std::vector<uint8_t>& out) override;
    bool BetweenFrames() const override;

    /// Any thread.
    bool InBootloader() const { return m_inBootloader.load(); }

private:
    SimPortLogic* m_normal;
    SimBootloader& m_bootloader;
    std::atomic<bool> m_inBootloader{false};
};

}  // namespace kivrel::sim::devices
