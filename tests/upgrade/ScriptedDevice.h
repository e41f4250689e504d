#pragma once
#include <cstdint>
#include <vector>

#include "tests/support/PtyPair.h"

namespace kivrel::upgrade {

// One step of a scripted bootloader exchange, played by the test on the device side of a pty:
// the bytes the host must send, written out in the test, and the device's answer.
struct ScriptStep {
    std::vector<uint8_t> expect;
    std::vector<uint8_t> reply;
};

/// Test thread. Reads each step's expected count of bytes from the program, checks them against
/// the step (a GoogleTest failure names the step) and sends the reply.
void PlayScript(tests::support::PtyPair& pty, const std::vector<ScriptStep>& steps);

}  // namespace kivrel::upgrade
