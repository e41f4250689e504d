// The simulated remote controller and rover take a firmware image through their bootloader from
// Debian's stm32flash, run it after Go and report its version, as a reconnect would show.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>

#include "base/core/BaseProtocol.h"
#include "rover/core/RoverProtocol.h"
#include "sim/serve/SimulatedDevice.h"
#include "tests/sim/cli/Stm32flashRun.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestFrames.h"
#include "tests/support/TestPortMap.h"

namespace kivrel::sim::serve {

using namespace kivrel::tests::support;

using namespace test_frames;
using Clock = std::chrono::steady_clock;

namespace {

// One request written to the pty at path and the reply of length bytes read back, as a program
// would after reconnecting; empty when none comes within two seconds.
std::vector<uint8_t> Exchange(const std::string& path, const std::vector<uint8_t>& request, size_t length) {
    // Opened without becoming the controlling terminal and closed before returning, so each
    // exchange acts like a fresh connection.
    const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return {};
    std::vector<uint8_t> reply;
    // A short write counts as failure and yields an empty reply.
    if (write(fd, request.data(), request.size()) == static_cast<ssize_t>(request.size())) {
        const auto deadline = Clock::now() + std::chrono::seconds(2);
        uint8_t buffer[256];
        // Reads until length bytes are in or the deadline passes; each read asks only for the
        // bytes still missing, so no bytes past this reply are taken.
        while (reply.size() < length && Clock::now() < deadline) {
            pollfd in{fd, POLLIN, 0};
            // poll waits at most 100 ms, so the deadline is checked even when nothing comes; poll
            // errors are retried like time-outs.
            if (poll(&in, 1, 100) <= 0) continue;
            const ssize_t got = read(fd, buffer, std::min(sizeof buffer, length - reply.size()));
            if (got > 0) reply.insert(reply.end(), buffer, buffer + got);
        }
    }
    close(fd);
    return reply;
}

std::string BaseFirmwareText(const SimulatedDevice& sim) {
    // A base reply is 54 bytes; a shorter frame or one that does not decode gives the marker text
    // instead of a version.
    const std::vector<uint8_t> frame = Exchange(sim.SlavePath(), SealedBaseRequest(0, 0, 0x21), 54);
    base::core::BaseReply reply;
    if (frame.size() != 54 || !base::core::DecodeBaseReply(frame.data(), reply)) return "<no reply>";
    return base::core::DecodeStatusPage1(reply.payload).firmwareVersion;
}

std::string RoverFirmwareText(const SimulatedDevice& sim) {
    // A rover reply is 15 bytes, read with the same status page request, 0x21.
    const std::vector<uint8_t> frame = Exchange(sim.SlavePath(), SealedRoverRequest(0, 0x21), 15);
    rover::core::RoverReply reply;
    if (frame.size() != 15 || !rover::core::DecodeRoverReply(frame.data(), reply)) return "<no reply>";
    return rover::core::DecodeRoverStatus(reply.payload).firmwareVersion;
}

// Writes the marker KVLFWVER followed by the major and minor bytes at offset 0x200 of a random
// image; after Go the device reports it in brackets, so ImageWithVersion(4, 2) shows as [4.2].
std::string ImageWithVersion(uint8_t major, uint8_t minor) {
    std::string image = sim::cli::RandomImage(3000, major);
    const std::string block = std::string("KVLFWVER") + static_cast<char>(major) + static_cast<char>(minor);
    image.replace(0x200, block.size(), block);
    return image;
}

// One upgrade scenario: the device kind, whether its slave MCU rather than its master takes the
// image, and the version text expected before and after flashing.
struct UpgradeCase {
    std::string name;
    sim::devices::SimKind kind;
    bool slaveMcu;
    std::string image;
    std::string before;
    std::string after;
};

class SimDeviceUpgrade : public testing::TestWithParam<UpgradeCase> {};

}  // namespace

TEST_P(SimDeviceUpgrade, Stm32flashWritesGoesAndTheVersionFollows) {
    // Skipped, not failed, on machines where stm32flash is absent.
    if (!sim::cli::Stm32flashInstalled()) GTEST_SKIP() << "stm32flash is not installed (scripts/setup.sh)";
    const UpgradeCase& c = GetParam();
    TempDir dir;
    TestPortMap map;
    sim::devices::SimOptions options;
    options.seed = 3;
    options.animated = false;
    SimulatedDevice sim(c.kind, options);
    std::string error;
    ASSERT_TRUE(sim.Start(error)) << error;
    // Both helpers have the same signature, so the conditional yields one plain function pointer.
    const auto firmwareText = c.kind == sim::devices::SimKind::Base ? BaseFirmwareText : RoverFirmwareText;
    EXPECT_EQ(firmwareText(sim), c.before);

    WriteFileBytes(dir / "image.bin", c.image);
    // The slave MCU is flashed through its own port; the master and the rover are flashed through
    // the main one.
    const std::string port = c.slaveMcu ? sim.SlaveMcuPath() : sim.SlavePath();
    std::string output;
    // -w writes the image, -v verifies it, and -g 0x0 starts execution at address 0, which takes
    // the device out of its bootloader.
    EXPECT_EQ(sim::cli::RunStm32flashToSuccess({"-w", (dir / "image.bin").string(), "-v", "-g", "0x0"}, port,
                                               output),
              0)
        << output;

    sim::devices::SimBootloader& bootloader = c.slaveMcu ? *sim.SlaveMcuBootloader() : sim.Bootloader();
    const std::vector<uint8_t> flash = bootloader.Flash();
    // Only the image's length is compared, since flash may be longer; the chars are compared as
    // unsigned bytes.
    EXPECT_TRUE(std::equal(c.image.begin(), c.image.end(), flash.begin(),
                           [](char a, uint8_t b) { return static_cast<uint8_t>(a) == b; }));
    // Exactly one Go reached the bootloader.
    EXPECT_EQ(bootloader.GoCount(), 1u);
    EXPECT_FALSE(sim.InBootloader()) << "the master runs again";
    // The same request as before now shows the flashed version, or the old one when the image
    // carries no marker.
    EXPECT_EQ(firmwareText(sim), c.after);
}

// The base version text has one bracket per MCU, master first, so flashing the slave changes only
// the second; the last image has no version block, so [2.3] stays. Each case's name becomes the
// test's suffix.
INSTANTIATE_TEST_SUITE_P(Mcus, SimDeviceUpgrade,
                         testing::Values(UpgradeCase{"BaseMaster", sim::devices::SimKind::Base, false,
                                                     ImageWithVersion(2, 5), "[1.3][2.0]", "[2.5][2.0]"},
                                         UpgradeCase{"BaseSlave", sim::devices::SimKind::Base, true,
                                                     ImageWithVersion(3, 1), "[1.3][2.0]", "[1.3][3.1]"},
                                         UpgradeCase{"Rover", sim::devices::SimKind::Rover, false,
                                                     ImageWithVersion(4, 2), "[2.3]", "[4.2]"},
                                         UpgradeCase{"ImageWithoutVersion", sim::devices::SimKind::Rover,
                                                     false, sim::cli::RandomImage(2000, 9), "[2.3]",
                                                     "[2.3]"}),
                         [](const testing::TestParamInfo<UpgradeCase>& param) { return param.param.name; });

}  // namespace kivrel::sim::serve
