// The whole upgrade through the library's public class against exchanges scripted here byte by
// byte, so the requests are checked against AN3155 as written out, not against our own encoder.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/os/SerialDevice.h"
#include "tests/support/FileBytes.h"
#include "tests/upgrade/ScriptedDevice.h"
#include "tests/upgrade/UpgradeFixture.h"

namespace kivrel::upgrade {

using namespace kivrel::tests::support;

namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<uint8_t>;

const Bytes kAck = {0x79};
const Bytes kNack = {0x1F};
const Bytes kGetReply = {0x79, 0x0B, 0x31, 0x00, 0x01, 0x02, 0x11, 0x21,
                         0x31, 0x43, 0x63, 0x73, 0x82, 0x92, 0x79};
const Bytes kId410 = {0x79, 0x01, 0x04, 0x10, 0x79};

// Sync, Get and Get ID of a 0x410 device.
const std::vector<ScriptStep> kEnter = {{{0x7F}, kAck}, {{0x00, 0xFF}, kGetReply}, {{0x02, 0xFD}, kId410}};

Bytes Counting(size_t count, uint8_t first) {
    Bytes bytes(count);
    for (size_t i = 0; i < count; ++i) bytes[i] = static_cast<uint8_t>(first + i);
    return bytes;
}

Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// 520 bytes: a block 0..255, a blank block, then 1..8. One 1 KB page.
Bytes SmallImage() { return Join({Counting(256, 0), Bytes(256, 0xFF), Counting(8, 1)}); }

using UpgradeScriptedTest = UpgradeFixture;

TEST_F(UpgradeScriptedTest, AGoodUpgradeErasesWritesVerifiesAndStarts) {
    library.Start(kCom, FirmwareTarget::Master, WriteFirmware("fw.bgsf", MasterFile(SmallImage())));
    std::vector<ScriptStep> script = kEnter;
    const std::vector<ScriptStep> rest = {
        // Erase page 0.
        {{0x43, 0xBC}, kAck},
        {{0x00, 0x00, 0x00}, kAck},
        // Write 0x08000000: 256 bytes 0..255, checksum 0xFF ^ (0 ^ 1 ^ ... ^ 255) = 0xFF.
        {{0x31, 0xCE}, kAck},
        {{0x08, 0x00, 0x00, 0x00, 0x08}, kAck},
        {Join({{0xFF}, Counting(256, 0), {0xFF}}), kAck},
        // The blank block at 0x08000100 is not written. Write 0x08000200: 1..8, checksum 0x07 ^ 0x08.
        {{0x31, 0xCE}, kAck},
        {{0x08, 0x00, 0x02, 0x00, 0x0A}, kAck},
        {{0x07, 1, 2, 3, 4, 5, 6, 7, 8, 0x0F}, kAck},
        // Read every block back.
        {{0x11, 0xEE}, kAck},
        {{0x08, 0x00, 0x00, 0x00, 0x08}, kAck},
        {{0xFF, 0x00}, Join({kAck, Counting(256, 0)})},
        {{0x11, 0xEE}, kAck},
        {{0x08, 0x00, 0x01, 0x00, 0x09}, kAck},
        {{0xFF, 0x00}, Join({kAck, Bytes(256, 0xFF)})},
        {{0x11, 0xEE}, kAck},
        {{0x08, 0x00, 0x02, 0x00, 0x0A}, kAck},
        {{0x07, 0xF8}, Join({kAck, Counting(8, 1)})},
        // Go.
        {{0x21, 0xDE}, kAck},
        {{0x08, 0x00, 0x00, 0x00, 0x08}, kAck},
    };
    script.insert(script.end(), rest.begin(), rest.end());
    PlayScript(pty, script);

    const std::vector<iap::Status> reports = ReportsUntilEnd();
    std::vector<int32_t> percents;
    for (const iap::Status& report : reports) {
        if (report.code == 11) percents.push_back(report.percent);
    }
    // One page, two written blocks, three verified: six steps of equal weight.
    EXPECT_EQ(percents, (std::vector<int32_t>{0, 16, 33, 50, 66, 83, 100}));
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back().code, 27);
    EXPECT_TRUE(BytesSentWithin(100ms).empty());
}

TEST_F(UpgradeScriptedTest, DeviceFaultsEndWithTheirCode) {
    const Bytes image = Counting(8, 1);
    const std::vector<ScriptStep> eraseOk = {{{0x43, 0xBC}, kAck}, {{0x00, 0x00, 0x00}, kAck}};
    const std::vector<ScriptStep> writeOk = {{{0x31, 0xCE}, kAck},
                                             {{0x08, 0x00, 0x00, 0x00, 0x08}, kAck},
                                             {{0x07, 1, 2, 3, 4, 5, 6, 7, 8, 0x0F}, kAck}};
    const std::vector<ScriptStep> readHead = {{{0x11, 0xEE}, kAck}, {{0x08, 0x00, 0x00, 0x00, 0x08}, kAck}};
    // Nine 2 KB pages, 248 to 256, of a 1 MB chip (0x430): Erase (0x43) names pages 0 to 255 only.
    FirmwareFile pastErase = MasterFile(Bytes(9 * 2048, 0x11));
    pastErase.chipIds = {0x430};
    pastErase.loadAddress = 0x08000000 + 248 * 2048;
    const struct {
        const char* name;
        FirmwareFile file;
        std::vector<std::vector<ScriptStep>> parts;
        int32_t code;
        const char* log;
    } cases[] = {
        // Another chip: refused before anything is erased.
        {"wrong chip",
         MasterFile(image),
         {{{{0x7F}, kAck}, {{0x00, 0xFF}, kGetReply}, {{0x02, 0xFD}, {0x79, 0x01, 0x04, 0x14, 0x79}}}},
         31,
         "the device is chip 0x414, the file is for 0x410"},
        // Found before the first erase, not after pages 248 to 255 are blank.
        {"page past Erase",
         pastErase,
         {{{{0x7F}, kAck}, {{0x00, 0xFF}, kGetReply}, {{0x02, 0xFD}, {0x79, 0x01, 0x04, 0x30, 0x79}}}},
         32,
         "page 256 needs Extended Erase"},
        {"erase NACK", MasterFile(image), {kEnter, {{{0x43, 0xBC}, kNack}}}, 32, "erase pages 0..0: NACK"},
        {"write NACK",
         MasterFile(image),
         {kEnter,
          eraseOk,
          {{{0x31, 0xCE}, kAck},
           {{0x08, 0x00, 0x00, 0x00, 0x08}, kAck},
           {{0x07, 1, 2, 3, 4, 5, 6, 7, 8, 0x0F}, kNack}}},
         32,
         "write at 0x08000000: NACK"},
        {"silence", MasterFile(image), {kEnter, eraseOk, {{{0x31, 0xCE}, {}}}}, 32, "no answer in time"},
        {"read-back mismatch",
         MasterFile(image),
         {kEnter, eraseOk, writeOk, readHead, {{{0x07, 0xF8}, Join({kAck, Counting(8, 2)})}}},
         32,
         "verify at 0x08000000: the flash differs"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing::internal::CaptureStderr();
        library.Start(kCom, FirmwareTarget::Master, WriteFirmware("fw.bgsf", c.file));
        for (const auto& part : c.parts) PlayScript(pty, part);
        const std::vector<iap::Status> reports = ReportsUntilEnd();
        const std::string log = testing::internal::GetCapturedStderr();
        ASSERT_FALSE(reports.empty());
        EXPECT_EQ(reports.back().code, c.code);
        EXPECT_NE(log.find(c.log), std::string::npos) << log;
        // Nothing more after the failed step.
        EXPECT_TRUE(BytesSentWithin(100ms).empty());
    }
}

TEST_F(UpgradeScriptedTest, BadFilesAndPortsEndBeforeAnythingIsSent) {
    const std::string good = WriteFirmware("fw.bgsf", MasterFile(Counting(8, 1)));
    const std::string bytes = ReadFileBytes(good);
    WriteFileBytes(folder / "truncated.bgsf", bytes.substr(0, bytes.size() - 1));
    WriteFileBytes(folder / "corrupt.bgsf", bytes.substr(0, bytes.size() - 1) + "\x55");
    FirmwareFile rover = MasterFile(Counting(8, 1));
    rover.target = FirmwareTarget::Rover;
    FirmwareFile big = MasterFile(Bytes(129 * 1024, 0));
    FirmwareFile unknownChip = MasterFile(Counting(8, 1));
    unknownChip.chipIds = {0x999};
    FirmwareFile slave = MasterFile(Counting(8, 1));
    slave.target = FirmwareTarget::Slave;
    constexpr FirmwareTarget kMaster = FirmwareTarget::Master;
    constexpr FirmwareTarget kSlave = FirmwareTarget::Slave;
    constexpr FirmwareTarget kRover = FirmwareTarget::Rover;
    // The target is the MCU the caller flashes: it, the file's extension and its header must agree.
    const struct {
        const char* name;
        int32_t com;
        FirmwareTarget target;
        std::string path;
        int32_t code;
    } cases[] = {
        {"truncated", kCom, kMaster, (folder / "truncated.bgsf").string(), 32},
        {"corrupt", kCom, kMaster, (folder / "corrupt.bgsf").string(), 32},
        {"missing", kCom, kMaster, (folder / "missing.bgsf").string(), 32},
        {"too big for the chip", kCom, kMaster, WriteFirmware("big.bgsf", big), 32},
        {"unknown chip", kCom, kMaster, WriteFirmware("unknown.bgsf", unknownChip), 32},
        {"rover file as master", kCom, kMaster, WriteFirmware("rover.bgsf", rover), 31},
        {"rover file as slave", kCom, kSlave, WriteFirmware("rover.bmcf", rover), 31},
        {"master file into the rover", kCom, kRover, good, 31},
        {"slave file into the master", kCom, kMaster, WriteFirmware("slave.bmcf", slave), 31},
        {"master file named for the rover", kCom, kRover, WriteFirmware("master.sgcf", MasterFile({1, 2})),
         31},
        {"other extension", kCom, kMaster, WriteFirmware("fw.bin", MasterFile(Counting(8, 1))), 31},
        {"port not in the map", 99, kMaster, good, 4},
        {"no port at all", -1, kMaster, good, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        library.Start(c.com, c.target, c.path);
        EXPECT_EQ(Codes(ReportsUntilEnd()), (std::vector<int32_t>{c.code}));
        EXPECT_TRUE(BytesSentWithin(50ms).empty());
    }
}

TEST_F(UpgradeScriptedTest, StopEndsAtOnceFreesThePortAndASecondStartWorks) {
    library.Start(kCom, FirmwareTarget::Master, WriteFirmware("fw.bgsf", MasterFile(Counting(8, 1))));
    PlayScript(pty, kEnter);
    PlayScript(pty, {{{0x43, 0xBC}, kAck}, {{0x00, 0x00, 0x00}, kAck}, {{0x31, 0xCE}, {}}});
    const auto before = std::chrono::steady_clock::now();
    library.Stop();
    // A silent device: the stop waits out only the grace for the begun command, not the 1 s time-out.
    EXPECT_LT(std::chrono::steady_clock::now() - before, 500ms);
    // 0 % came during the sync, 33 % after the erase; no end report.
    EXPECT_EQ(Codes(ReportsWithin(200ms)), (std::vector<int32_t>{11, 11}));

    // The port is free again: the next upgrade opens it (and finds another chip this time).
    library.Start(kCom, FirmwareTarget::Master, WriteFirmware("fw.bgsf", MasterFile(Counting(8, 1))));
    PlayScript(pty,
               {{{0x7F}, kNack}, {{0x00, 0xFF}, kGetReply}, {{0x02, 0xFD}, {0x79, 0x01, 0x04, 0x12, 0x79}}});
    EXPECT_EQ(Codes(ReportsUntilEnd()), (std::vector<int32_t>{11, 31}));
}

TEST_F(UpgradeScriptedTest, DestroyingTheLibraryMidUpgradeStopsIt) {
    auto owned = std::make_unique<CSkarnelIAPLibExp>();
    owned->Init(&window);
    owned->Start(kCom, FirmwareTarget::Master, WriteFirmware("fw.bgsf", MasterFile(Counting(8, 1))));
    PlayScript(pty, kEnter);
    ASSERT_EQ(pty.ReadFromProgram(2), (Bytes{0x43, 0xBC}));
    const auto before = std::chrono::steady_clock::now();
    owned.reset();
    // A silent device: the stop waits out only the grace for the begun command, not the 1 s time-out.
    EXPECT_LT(std::chrono::steady_clock::now() - before, 500ms);
    EXPECT_EQ(Codes(ReportsWithin(100ms)), (std::vector<int32_t>{11}));
    // The port was closed: the library's exclusive open is gone.
    platform::os::SerialDevice again;
    ASSERT_EQ(again.Open(pty.SlavePath()), 0);
    EXPECT_EQ(again.SetExclusive(), 0);
}

TEST_F(UpgradeScriptedTest, ASilentDeviceIsGivenUpAfterTheSyncTime) {
    library.Start(kCom, FirmwareTarget::Master, WriteFirmware("fw.bgsf", MasterFile(Counting(8, 1))));
    const std::vector<iap::Status> reports = ReportsUntilEnd(15s);
    EXPECT_EQ(Codes(reports), (std::vector<int32_t>{11, 32}));
    EXPECT_EQ(reports.front().percent, 0);
}

// A device still running its application (or a wrong one) that sends without a pause: what it
// sends is dropped, but the sync time still ends the wait.
TEST_F(UpgradeScriptedTest, ADeviceThatNeverFallsQuietIsGivenUpAfterTheSyncTime) {
    std::atomic<bool> streaming{true};
    std::thread device([&] {
        const uint8_t chatter[4] = {0x55, 0xAA, 0x00, 0x42};
        while (streaming) {
            pty.WriteToProgram(chatter, sizeof chatter, 100ms);
            std::this_thread::sleep_for(2ms);
        }
    });
    library.Start(kCom, FirmwareTarget::Master, WriteFirmware("fw.bgsf", MasterFile(Counting(8, 1))));
    // The sync time is 10 s; the rest is room for a busy machine.
    const std::vector<iap::Status> reports = ReportsUntilEnd(20s);
    streaming = false;
    device.join();
    EXPECT_EQ(Codes(reports), (std::vector<int32_t>{11, 32}));
}

}  // namespace

}  // namespace kivrel::upgrade
