#include <gtest/gtest.h>

#include "sim/devices/SimBootEntry.h"
#include "sim/devices/SimFirmwareVersion.h"
#include "sim/devices/SimFramePort.h"
#include "sim/devices/SimRoverDevice.h"
#include "tests/support/TestFrames.h"

namespace kivrel::sim::devices {

using namespace kivrel::tests::support;

using namespace test_frames;
using Bytes = std::vector<uint8_t>;

namespace {

constexpr uint8_t ACK = 0x79;
constexpr uint8_t NACK = 0x1F;

// A rover's port: its frames, and its bootloader behind the sync byte.
struct RoverPort {
    SimRoverDevice device;
    SimReplyFaults faults{SimFaultOptions{}, 1};
    SimFramePort frames{device, faults};
    SimBootloader bootloader;
    SimBootEntry entry{&frames, bootloader};

    Bytes Feed(const Bytes& in) {
        Bytes out;
        entry.Receive(in.data(), in.size(), out);
        return out;
    }
};

}  // namespace

TEST(SimBootEntry, SyncBetweenFramesEntersTheBootloaderUntilGo) {
    RoverPort port;
    const Bytes status = SealedRoverRequest(0, 0x21);
    EXPECT_EQ(port.Feed(status).size(), 15u) << "normal mode answers frames";

    EXPECT_EQ(port.Feed({0x7F}), Bytes{ACK});
    EXPECT_TRUE(port.entry.InBootloader());
    // A frame now is bootloader commands: 0xA6 with the complement 0xB1 is refused, and so on
    // (one byte more, so the 15 bytes make whole pairs).
    Bytes pairs = status;
    pairs.push_back(0x00);
    const Bytes answer = port.Feed(pairs);
    EXPECT_FALSE(answer.empty());
    EXPECT_TRUE(std::all_of(answer.begin(), answer.end(), [](uint8_t b) { return b == NACK; }));
    EXPECT_EQ(port.Feed({0x02, 0xFD}), (Bytes{ACK, 0x01, 0x04, 0x10, ACK}));

    // Go, with a frame right behind it in the same chunk: the device runs again and answers it.
    Bytes go = {0x21, 0xDE, 0x08, 0x00, 0x00, 0x00, 0x08};
    go.insert(go.end(), status.begin(), status.end());
    const Bytes afterGo = port.Feed(go);
    EXPECT_FALSE(port.entry.InBootloader());
    ASSERT_EQ(afterGo.size(), 2u + 15u);
    EXPECT_EQ(Bytes(afterGo.begin(), afterGo.begin() + 2), (Bytes{ACK, ACK}));
    EXPECT_EQ(afterGo[2], 0xF3) << "a rover reply";
}

TEST(SimBootEntry, SyncByteInsideAFrameIsFrameData) {
    RoverPort port;
    // 0x7F as a payload byte: the frame synchronizer is collecting, so no bootloader.
    const Bytes upload = SealedRoverRequest(0, 0x01, {0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F});
    const Bytes reply = port.Feed(upload);
    EXPECT_FALSE(port.entry.InBootloader());
    ASSERT_EQ(reply.size(), 15u);
    EXPECT_TRUE(CrcGood(reply));
    EXPECT_EQ(port.device.ParamPage()[0], 0x7F);
    // A first sync byte seen and the second awaited counts as inside a frame too.
    EXPECT_TRUE(port.Feed({0xA6, 0x7F}).empty());
    EXPECT_FALSE(port.entry.InBootloader());
}

TEST(SimBootEntry, PortWithoutFramesIgnoresAllButTheSync) {
    SimBootloader bootloader;
    SimBootEntry entry(nullptr, bootloader);
    Bytes out;
    const Bytes noise = {0x00, 0x7E, 0xC5, 0xFF, 0x7F, 0x02, 0xFD};
    entry.Receive(noise.data(), noise.size(), out);
    EXPECT_EQ(out, (Bytes{ACK, ACK, 0x01, 0x04, 0x10, ACK}));
    EXPECT_TRUE(entry.InBootloader());
}

TEST(SimFirmwareVersion, FirstBlockAsTenths) {
    const auto flash = [](const std::string& text) {
        Bytes bytes(64, 0xFF);
        std::copy(text.begin(), text.end(), bytes.begin() + 10);
        return bytes;
    };
    struct Case {
        std::string text;
        std::optional<uint8_t> version;
    };
    const std::vector<Case> cases = {
        {"", std::nullopt},
        {std::string("KVLFWVER\x02\x05", 10), 25},
        {std::string("KVLFWVER\x00\x09KVLFWVER\x03\x01", 20), 9},  // the first block counts
        {std::string("KVLFWVER\x19\x05", 10), 255},
        {std::string("KVLFWVER\x01\x0A", 10), std::nullopt},  // minor 10 does not fit in tenths
        {std::string("KVLFWVER\x1A\x00", 10), std::nullopt},  // 26.0 is beyond a byte
        {std::string("KVLFWVE\x02\x05", 9), std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FindSimFirmwareVersion(flash(c.text)), c.version) << testing::PrintToString(c.text);
    }
    // A block cut off by the end of the flash.
    Bytes end(20, 0xFF);
    const std::string cut = "KVLFWVER\x02";
    std::copy(cut.begin(), cut.end(), end.end() - static_cast<long>(cut.size()));
    EXPECT_EQ(FindSimFirmwareVersion(end), std::nullopt);
}

}  // namespace kivrel::sim::devices
