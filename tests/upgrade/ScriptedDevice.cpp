/*
 * For each step, reads exactly the expected count of bytes and fails naming the step on any
 * difference, then writes the reply; an empty reply leaves the device silent.
 */
#include "tests/upgrade/ScriptedDevice.h"

#include <gtest/gtest.h>

namespace kivrel::upgrade {

using namespace kivrel::tests::support;

void PlayScript(PtyPair& pty, const std::vector<ScriptStep>& steps) {
    for (size_t i = 0; i < steps.size(); ++i) {
        ASSERT_EQ(pty.ReadFromProgram(steps[i].expect.size()), steps[i].expect) << "script step " << i;
        if (!steps[i].reply.empty()) {
            ASSERT_TRUE(pty.WriteToProgram(steps[i].reply.data(), steps[i].reply.size()));
        }
    }
}

}  // namespace kivrel::upgrade
