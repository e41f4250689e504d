#pragma once
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "platform/os/Event.h"
#include "platform/os/SerialDevice.h"

namespace kivrel::upgrade {

// The optional DTR/RTS sequence that puts an MCU into its bootloader before the sync, for boards
// that wire those lines to reset and boot pins. Written in Setting.ini (section Settings, key
// IAP_ENTRY_LINES) as steps separated by blanks: DTR=0, DTR=1, RTS=0, RTS=1 set a line, WAIT=ms
// pauses (at most 5000 ms), e.g. "DTR=1 RTS=0 WAIT=100 RTS=1 WAIT=50". Empty: no sequence.
struct EntryLineStep {
    enum class Kind { Dtr, Rts, Wait } kind = Kind::Wait;
    int value = 0;  // line level 0/1, or milliseconds
};

/// Any thread. The steps of text, or nothing with error naming the first bad step.
std::optional<std::vector<EntryLineStep>> ParseEntryLineSequence(const std::string& text, std::string& error);

/// Upgrade worker thread. Plays steps on device, starting from both lines as they are. 0 when
/// done, ECANCELED when stop was set during a pause, or the error number of a failed line change
/// (a device without modem lines, a pseudo-terminal, counts as done).
int PlayEntryLineSequence(const std::vector<EntryLineStep>& steps, platform::os::SerialDevice& device,
                          const platform::os::Event& stop);

}  // namespace kivrel::upgrade
