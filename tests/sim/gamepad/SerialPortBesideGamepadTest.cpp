// kivrel-sim gamepad runs the base configurator under umockdev's preload library, which also
// sees the serial port that the configurator opens by path. The port must still open and carry
// bytes both ways there.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "link/CRvkSerialPort.h"
#include "sim/serve/GamepadEmulator.h"
#include "tests/support/PtyPair.h"
#include "tests/support/TestOwnerWindow.h"
#include "tests/support/TestPortMap.h"
#include "tests/support/WaitUntil.h"

namespace kivrel::sim::gamepad {

using namespace kivrel::tests::support;

namespace {

TEST(SerialPortBesideGamepadTest, PortOpensAndCarriesBytesUnderTheEmulator) {
    ASSERT_TRUE(sim::serve::GamepadEmulator::IsPreloaded());
    sim::serve::GamepadEmulator emulator;
    std::string error;
    ASSERT_TRUE(emulator.Start(error)) << error;
    TestPortMap map;
    PtyPair pty;
    map.Register(5, pty.SlavePath());
    TestOwnerWindow owner;
    link::CRvkSerialPort port;
    port.SetOwner(&owner);
    std::vector<uint8_t> received;
    std::mutex mutex;
    struct Context {
        std::vector<uint8_t>* bytes;
        std::mutex* mutex;
    } context{&received, &mutex};
    port.SetReceiveCallback(
        [](void* c, const uint8_t* bytes, uint32_t count) {
            auto* ctx = static_cast<Context*>(c);
            std::lock_guard lock(*ctx->mutex);
            ctx->bytes->insert(ctx->bytes->end(), bytes, bytes + count);
        },
        &context);

    ASSERT_TRUE(port.Open(5));
    const uint8_t request[3] = {0xAA, 0x55, 0x01};
    port.WriteFrame(request, sizeof request);
    EXPECT_EQ(pty.ReadFromProgram(3), std::vector<uint8_t>(request, request + 3));
    const uint8_t reply[2] = {0x5A, 0xA5};
    ASSERT_TRUE(pty.WriteToProgram(reply, sizeof reply));
    EXPECT_TRUE(WaitUntil([&] {
        std::lock_guard lock(mutex);
        return received.size() >= 2;
    }));
    port.Close();
    EXPECT_TRUE(owner.ErrorBoxes().empty());
}

}  // namespace

}  // namespace kivrel::sim::gamepad
