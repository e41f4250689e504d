/*
 * Drives SimulatedDevice end to end. Each test points the port map at a private file through
 * TestPortMap, starts a simulated base or rover on a pty, and talks to it with the program's own
 * serial port and frame synchronizer, wired together in ProgramLink. Bytes the port receives go to
 * FrameSync, which posts each whole frame to a QueuedMessagePoster; Exchange writes a request and
 * waits on that queue. The tests check decoded pages, the map entries written on Start and removed
 * on Stop or Unplug, timed and manual unplugging, the silent and noise faults, and the refusal of
 * a taken COM number.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "base/core/BaseParamPages.h"
#include "base/core/BaseProtocol.h"
#include "link/CRvkSerialPort.h"
#include "link/FrameSync.h"
#include "platform/profile/Profile.h"
#include "platform/window/QueuedMessagePoster.h"
#include "rover/core/RoverProtocol.h"
#include "sim/serve/SimulatedDevice.h"
#include "tests/support/TestFrames.h"
#include "tests/support/TestOwnerWindow.h"
#include "tests/support/TestPortMap.h"
#include "tests/support/WaitUntil.h"

namespace kivrel::sim::serve {

using namespace kivrel::tests::support;

using namespace std::chrono_literals;
using namespace test_frames;

namespace {

// Default time an exchange or wait may take before the test counts it as failed.
constexpr auto kWait = 3s;

// The program's side of the link: the serial port feeding the program's synchronizer.
class ProgramLink {
public:
    // The members are declared in the order owner, queue, synchronizer, port. m_frames therefore
    // exists before m_sync takes it, and m_port, whose callback points at m_sync, is destroyed
    // first.
    ProgramLink(uint8_t sync1, uint8_t sync2, size_t length) : m_sync(sync1, sync2, length, m_frames) {
        m_port.SetOwner(&m_owner);
        // Received bytes reach FrameSync::Receive with m_sync as its context.
        m_port.SetReceiveCallback(&link::FrameSync::Receive, &m_sync);
    }
    // Base and rover frames differ in their two sync bytes and fixed length, so each side needs
    // its own synchronizer.
    static std::unique_ptr<ProgramLink> Base() { return std::make_unique<ProgramLink>(0x5A, 0xEC, 54); }
    static std::unique_ptr<ProgramLink> Rover() { return std::make_unique<ProgramLink>(0xF3, 0xC7, 15); }

    bool Open(int com) { return m_port.Open(com); }
    void Close() { m_port.Close(); }
    /// Writes request and gives the next reply frame, or nothing within timeout.
    std::optional<std::vector<uint8_t>> Exchange(const std::vector<uint8_t>& request,
                                                 std::chrono::milliseconds timeout = kWait) {
        m_port.WriteFrame(request.data(), request.size());
        // Empty when no frame was posted within timeout; otherwise block holds the frame bytes as
        // FrameSync posted them.
        std::optional<platform::window::PostedMessage> posted = m_frames.WaitMessage(timeout);
        if (!posted) return std::nullopt;
        return std::move(posted->block);
    }
    link::CRvkSerialPort& Port() { return m_port; }
    TestOwnerWindow& Owner() { return m_owner; }

private:
    TestOwnerWindow m_owner;
    platform::window::QueuedMessagePoster m_frames;
    link::FrameSync m_sync;
    link::CRvkSerialPort m_port;
};

// A fixed seed with animation off, so the values the tests decode are the same on every run.
sim::devices::SimOptions Quiet() {
    sim::devices::SimOptions options;
    options.seed = 5;
    options.animated = false;
    return options;
}

std::string MapKey(const SimulatedDevice& sim, const std::string& key) {
    // Reads from the device's own map file, in the section of the number it registered.
    return platform::profile::GetPrivateProfileString("COM" + std::to_string(sim.ComNumber()), key, "<none>",
                                                      sim.PortMapFile());
}

}  // namespace

TEST(SimulatedDevice, BaseFrameRoundTripThroughTheSerialPort) {
    TestPortMap map;
    SimulatedDevice sim(sim::devices::SimKind::Base, Quiet());
    std::string error;
    ASSERT_TRUE(sim.Start(error)) << error;
    EXPECT_EQ(sim.PortMapFile(), map.Path());
    // With an empty map, the default number is 20, as in SimPortRegistration.
    EXPECT_EQ(sim.ComNumber(), 20);
    EXPECT_EQ(MapKey(sim, "device"), sim.SlavePath());
    // A base registers with the USB ids 0403/6015.
    EXPECT_EQ(MapKey(sim, "vid"), "0403");
    EXPECT_EQ(MapKey(sim, "pid"), "6015");

    auto link = ProgramLink::Base();
    ASSERT_TRUE(link->Open(sim.ComNumber()));
    const std::vector<uint8_t> request = SealedBaseRequest(0x00, 0x0000, 0x11);
    const auto reply = link->Exchange(request);
    ASSERT_TRUE(reply.has_value());
    base::core::BaseReply decoded;
    ASSERT_TRUE(base::core::DecodeBaseReply(reply->data(), decoded));
    EXPECT_EQ(decoded.result, 0x00);
    EXPECT_EQ(decoded.pageEcho, 0x11);
    base::core::BaseParamSet set;
    base::core::DecodeParamPage(0x11, decoded.payload, set);
    EXPECT_EQ(set.m_combo_joystick_mode, 1) << "USA";
    EXPECT_EQ(set.m_edit_base_aux_com_baud, 115200);
    // The log keeps the exact request bytes the device read from the pty.
    EXPECT_EQ(sim.Log().LastRequest(), request) << "the bytes on the wire";

    // A command and a status page in one request, then the status page alone.
    sim::devices::SimBaseStatus status;
    status.masterErrors = 0x03;
    status.slaveErrors = 0x02;
    // Set before the next exchange, so the status page in that reply carries these error codes.
    sim.Base()->SetStatus(status);
    // Per the checks below, result echoes the 0x03 sent, and the 12000 sent with it comes back as
    // the voltage text 12.000.
    const auto calibrated = link->Exchange(SealedBaseRequest(0x03, 12000, 0x21));
    ASSERT_TRUE(calibrated.has_value());
    ASSERT_TRUE(base::core::DecodeBaseReply(calibrated->data(), decoded));
    EXPECT_EQ(decoded.result, 0x03);
    const base::core::BaseStatusPage1 page1 = base::core::DecodeStatusPage1(decoded.payload);
    // The error text lists the master byte, then the slave byte.
    EXPECT_EQ(page1.errorCode, "[0x03][0x02]");
    EXPECT_EQ(page1.batteryVoltage, "12.000");
    EXPECT_EQ(page1.firmwareVersion, "[1.3][2.0]");
}

TEST(SimulatedDevice, RoverFrameRoundTripThroughTheSerialPort) {
    TestPortMap map;
    SimulatedDevice sim(sim::devices::SimKind::Rover, Quiet());
    ASSERT_TRUE(sim.Start());
    // Unlike the base, a rover's section has no vid key.
    EXPECT_EQ(MapKey(sim, "vid"), "<none>") << "a rover registers without USB ids";

    auto link = ProgramLink::Rover();
    ASSERT_TRUE(link->Open(sim.ComNumber()));
    const std::vector<uint8_t> upload =
        SealedRoverRequest(0x00, 0x01, {0x01, 0x02, 0x00, 0x00, 0x0A, 0x0A, 0x01, 0xA8, 0xC0});
    const auto ack = link->Exchange(upload);
    ASSERT_TRUE(ack.has_value());
    rover::core::RoverReply decoded;
    ASSERT_TRUE(rover::core::DecodeRoverReply(ack->data(), decoded));
    EXPECT_EQ(decoded.pageEcho, 0x01);

    const auto download = link->Exchange(SealedRoverRequest(0x02, 0x11));
    ASSERT_TRUE(download.has_value());
    ASSERT_TRUE(rover::core::DecodeRoverReply(download->data(), decoded));
    EXPECT_EQ(decoded.result, 0x02);
    EXPECT_EQ(decoded.pageEcho, 0x11);
    const rover::core::RoverParams params = rover::core::DecodeRoverParams(decoded.payload);
    EXPECT_EQ(params.m_combo_radio_type, 1);
    EXPECT_EQ(params.m_self_ip_addr, 0x0A000002u);
    EXPECT_EQ(params.m_dest_ip_addr, 0xC0A8010Au);
    // LastRequestOfPage finds the upload even though a request for another page came after it.
    EXPECT_EQ(sim.Log().LastRequestOfPage(0x01), upload);
}

// The slave MCU's port is found by its USB ids and never picked by number: it takes the highest
// free number, so that the next numbers stay for the ports users pick, as in "kivrel-sim base",
// then "kivrel-sim rover --com 21".
TEST(SimulatedDevice, StopRemovesItsEntryAndKeepsTheRestOfTheMap) {
    TestPortMap map;
    // A real device already holds COM20, so the base takes 21.
    map.Register(20, "/dev/ttyUSB0", "10c4", "ea60");
    SimulatedDevice base(sim::devices::SimKind::Base, Quiet());
    sim::devices::SimOptions com22 = Quiet();
    com22.comNumber = 22;
    SimulatedDevice rover(sim::devices::SimKind::Rover, com22);
    ASSERT_TRUE(base.Start());
    ASSERT_TRUE(rover.Start());
    EXPECT_EQ(base.ComNumber(), 21);
    // Its slave MCU entry takes the highest free number, 255.
    EXPECT_EQ(base.SlaveMcuComNumber(), 255);
    EXPECT_EQ(rover.ComNumber(), 22);

    // Stop removes both of the base's sections, 21 and 255, and nothing else: the rover, the real
    // COM20 and [Ports] stay.
    base.Stop();
    EXPECT_FALSE(base.IsPlugged());
    EXPECT_EQ(platform::profile::GetPrivateProfileString("COM21", "device", "<none>", map.Path()), "<none>");
    EXPECT_EQ(platform::profile::GetPrivateProfileString("COM255", "device", "<none>", map.Path()), "<none>");
    EXPECT_EQ(platform::profile::GetPrivateProfileString("COM22", "device", "", map.Path()),
              rover.SlavePath());
    EXPECT_EQ(platform::profile::GetPrivateProfileString("COM20", "device", "/dev/ttyUSB0", map.Path()),
              "/dev/ttyUSB0");
    EXPECT_EQ(platform::profile::GetPrivateProfileString("Ports", "Automatic", "", map.Path()), "0");
}

TEST(SimulatedDevice, ProgramClosingAndReopeningItsPortIsNoHangUp) {
    TestPortMap map;
    SimulatedDevice sim(sim::devices::SimKind::Rover, Quiet());
    ASSERT_TRUE(sim.Start());
    auto link = ProgramLink::Rover();
    // Three open, exchange and close rounds: a reply in each round shows the device still answers
    // after the program has closed its side.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(link->Open(sim.ComNumber()));
        EXPECT_TRUE(link->Exchange(SealedRoverRequest(0, 0x21)).has_value());
        link->Close();
    }
}

TEST(SimulatedDevice, UnplugMakesThePortVanishAndTheProgramsWriteFail) {
    TestPortMap map;
    SimulatedDevice sim(sim::devices::SimKind::Base, Quiet());
    ASSERT_TRUE(sim.Start());
    const int com = sim.ComNumber();
    auto link = ProgramLink::Base();
    ASSERT_TRUE(link->Open(com));
    // One good exchange first, so the later failure comes from the unplug alone.
    ASSERT_TRUE(link->Exchange(SealedBaseRequest(0, 0, 0x21)).has_value());

    sim.Unplug();
    EXPECT_FALSE(sim.IsPlugged());
    EXPECT_EQ(platform::profile::GetPrivateProfileString("COM" + std::to_string(com), "device", "<none>",
                                                         map.Path()),
              "<none>");

    // No reply can come after the unplug, so a short timeout is enough.
    EXPECT_FALSE(link->Exchange(SealedBaseRequest(0, 0, 0x22), 200ms).has_value());
    EXPECT_FALSE(link->Port().IsOpen()) << "the failed write closed the port";
    // The failed write closes the port and reports exactly one error box to the owner window.
    ASSERT_EQ(link->Owner().ErrorBoxes().size(), 1u);
    EXPECT_EQ(link->Owner().ErrorBoxes()[0].caption, "Application Error");
    // The number's section has left the map, so the port cannot be opened again.
    EXPECT_FALSE(link->Open(com)) << "the COM number is gone";
}

TEST(SimulatedDevice, UnplugsByItselfAfterTheGivenTime) {
    TestPortMap map;
    sim::devices::SimOptions options = Quiet();
    options.faults.unplugAfter = 150ms;
    SimulatedDevice sim(sim::devices::SimKind::Rover, options);
    // started is taken before Start, so the measured time is never shorter than the device's own.
    // A late look therefore cannot make an on-time unplug seem early.
    auto started = std::chrono::steady_clock::now();
    // Plugged until its time is up; a busy machine may let the time pass before the test looks. The
    // time is read after the device, so that a device unplugged on time is never taken for early.
    const auto pluggedUntilDue = [&] {
        const bool plugged = sim.IsPlugged();
        return plugged || std::chrono::steady_clock::now() - started >= *options.faults.unplugAfter;
    };
    ASSERT_TRUE(sim.Start());
    const std::string section = "COM" + std::to_string(sim.ComNumber());
    // Opens the pty as the program would; O_NONBLOCK keeps the open from waiting and O_NOCTTY
    // keeps it from becoming this process's terminal.
    const int program = open(sim.SlavePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(program, 0);
    EXPECT_TRUE(pluggedUntilDue());
    ASSERT_TRUE(WaitUntil([&] { return !sim.IsPlugged(); }, kWait));
    EXPECT_EQ(platform::profile::GetPrivateProfileString(section, "device", "<none>", map.Path()), "<none>");
    // A pulled cable: what the program still holds fails.
    const uint8_t byte = 0;
    // The descriptor opened before the unplug now fails writes with EIO, like a pty whose other
    // side has gone.
    EXPECT_EQ(write(program, &byte, 1), -1);
    EXPECT_EQ(errno, EIO);
    close(program);

    // Started again, it is a fresh device on a fresh pty.
    started = std::chrono::steady_clock::now();
    ASSERT_TRUE(sim.Start());
    EXPECT_TRUE(pluggedUntilDue());
    sim.Stop();
}

TEST(SimulatedDevice, SilentDeviceHearsButDoesNotAnswerUntilToldTo) {
    TestPortMap map;
    sim::devices::SimOptions options = Quiet();
    options.faults.silent = true;
    SimulatedDevice sim(sim::devices::SimKind::Base, options);
    ASSERT_TRUE(sim.Start());
    auto link = ProgramLink::Base();
    ASSERT_TRUE(link->Open(sim.ComNumber()));

    // No reply within 300 ms, yet the log shows the request for page 0x11 was read.
    EXPECT_FALSE(link->Exchange(SealedBaseRequest(0, 0, 0x11), 300ms).has_value());
    EXPECT_TRUE(sim.Log().WaitForPageCount(0x11, 1, kWait));

    // Switching the fault off on the running device makes it answer the next request.
    sim.Faults().SetSilent(false);
    const auto reply = link->Exchange(SealedBaseRequest(0, 0, 0x11));
    ASSERT_TRUE(reply.has_value());
    EXPECT_TRUE(CrcGood(*reply));
}

TEST(SimulatedDevice, RepliesBehindNoiseStillArriveWhole) {
    TestPortMap map;
    sim::devices::SimOptions options = Quiet();
    // 1.0 sends noise with every reply; FrameSync must skip the noise to find each frame.
    options.faults.noiseFraction = 1.0;
    SimulatedDevice sim(sim::devices::SimKind::Rover, options);
    ASSERT_TRUE(sim.Start());
    auto link = ProgramLink::Rover();
    ASSERT_TRUE(link->Open(sim.ComNumber()));
    for (int i = 0; i < 10; ++i) {
        const auto reply = link->Exchange(SealedRoverRequest(0, 0x21));
        ASSERT_TRUE(reply.has_value());
        rover::core::RoverReply decoded;
        EXPECT_TRUE(rover::core::DecodeRoverReply(reply->data(), decoded));
        EXPECT_EQ(decoded.pageEcho, 0x21);
    }
}

TEST(SimulatedDevice, RefusesAComNumberThatIsTaken) {
    TestPortMap map;
    // COM25 is taken by a real device in the map before the simulator asks for it.
    map.Register(25, "/dev/ttyUSB1");
    sim::devices::SimOptions options = Quiet();
    options.comNumber = 25;
    SimulatedDevice sim(sim::devices::SimKind::Base, options);
    std::string error;
    EXPECT_FALSE(sim.Start(error));
    EXPECT_NE(error.find("COM25"), std::string::npos) << error;
    EXPECT_FALSE(sim.IsPlugged());
    // The refused start leaves the existing entry's device as it was.
    EXPECT_EQ(platform::profile::GetPrivateProfileString("COM25", "device", "", map.Path()), "/dev/ttyUSB1");
}

}  // namespace kivrel::sim::serve
