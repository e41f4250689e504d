// The upgrade library and kivrel-fw against the simulated bootloader (kivrel-sim boot), a second
// reading of AN3155 running as a process of its own.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <random>
#include <sstream>
#include <thread>

#include "tests/support/ChildProcess.h"
#include "tests/support/FileBytes.h"
#include "tests/upgrade/UpgradeFixture.h"
#include "upgrade/fw/FwCommands.h"

namespace kivrel::upgrade {

using namespace kivrel::tests::support;

namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<uint8_t>;

constexpr int kSimCom = 12;

// 20 KB: random code and data, a blank stretch that needs no write, the version block.
Bytes FirmwareImage(size_t size = 20 * 1024) {
    Bytes image(size, 0xFF);
    std::mt19937 random(3);
    for (size_t i = 0; i < size; ++i) {
        if (i < 8 * 1024 || i >= 10 * 1024) image[i] = static_cast<uint8_t>(random());
    }
    const char mark[] = "KVLFWVER\x02\x07";
    std::copy(mark, mark + 10, image.begin() + 0x100);
    return image;
}

class UpgradeSimTest : public UpgradeFixture {
protected:
    // Starts the simulated bootloader on COM12 with switches; it dumps its flash to Dump().
    void StartSim(std::vector<std::string> switches = {}) {
        std::vector<std::string> argv = {KIVREL_SIM_PROGRAM,      "boot",   "--com",
                                         std::to_string(kSimCom), "--dump", (folder / "flash.bin").string()};
        argv.insert(argv.end(), switches.begin(), switches.end());
        sim.SetEnvironment("XDG_RUNTIME_DIR", folder.Path().string());
        ASSERT_TRUE(sim.Start(argv));
        ASSERT_FALSE(sim.ReadLine(5000).empty()) << "kivrel-sim boot printed no device path";
    }
    // Ends the simulator; its flash as it dumped it at exit.
    Bytes FlashAtExit() {
        sim.Signal(SIGTERM);
        EXPECT_GE(sim.Wait(5000), 0);
        const std::string bytes = ReadFileBytes(folder / "flash.bin");
        return Bytes(bytes.begin(), bytes.end());
    }
    static bool Holds(const Bytes& flash, const Bytes& image, size_t at = 0) {
        return flash.size() >= at + image.size() &&
               std::equal(image.begin(), image.end(), flash.begin() + at);
    }

    ChildProcess sim;
};

TEST_F(UpgradeSimTest, AGoodImageLandsByteForByte) {
    for (const bool extended : {false, true}) {
        SCOPED_TRACE(extended ? "Extended Erase" : "Erase");
        StartSim(extended ? std::vector<std::string>{"--extended"} : std::vector<std::string>{});
        const Bytes image = FirmwareImage();
        library.Start(kSimCom, FirmwareTarget::Master, WriteFirmware("fw.bgsf", MasterFile(image)));
        const std::vector<iap::Status> reports = ReportsUntilEnd(60s);
        ASSERT_FALSE(reports.empty());
        EXPECT_EQ(reports.back().code, 27);
        // Progress: 0 first, 100 last, each report a new, higher percentage.
        std::vector<int32_t> percents;
        for (const iap::Status& report : reports) {
            if (report.code == 11) percents.push_back(report.percent);
        }
        ASSERT_GE(percents.size(), 3u);
        EXPECT_EQ(percents.front(), 0);
        EXPECT_EQ(percents.back(), 100);
        EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
        EXPECT_EQ(std::adjacent_find(percents.begin(), percents.end()), percents.end());
        EXPECT_TRUE(Holds(FlashAtExit(), image));
    }
}

TEST_F(UpgradeSimTest, AnotherChipIsRefusedWithNothingErased) {
    StartSim();
    const Bytes first = FirmwareImage();
    library.Start(kSimCom, FirmwareTarget::Master, WriteFirmware("first.bgsf", MasterFile(first)));
    ASSERT_EQ(Codes(ReportsUntilEnd(60s)).back(), 27);
    FirmwareFile other = MasterFile(Bytes(4096, 0x00));
    other.chipIds = {0x420, 0x412};
    library.Start(kSimCom, FirmwareTarget::Master, WriteFirmware("other.bgsf", other));
    EXPECT_EQ(Codes(ReportsUntilEnd(30s)), (std::vector<int32_t>{11, 31}));
    // The first image is still all there: nothing was erased.
    EXPECT_TRUE(Holds(FlashAtExit(), first));
}

TEST_F(UpgradeSimTest, DeviceFaultsEndWithStepErrors) {
    const std::vector<std::string> cases[] = {
        {"--nack-write", "3"}, {"--silent-after", "2000"}, {"--bad-readback"}};
    for (const auto& switches : cases) {
        SCOPED_TRACE(switches.front());
        StartSim(switches);
        library.Start(kSimCom, FirmwareTarget::Master, WriteFirmware("fw.bgsf", MasterFile(FirmwareImage())));
        const std::vector<iap::Status> reports = ReportsUntilEnd(30s);
        ASSERT_FALSE(reports.empty());
        EXPECT_EQ(reports.back().code, 32);
        FlashAtExit();
    }
}

TEST_F(UpgradeSimTest, StopEndsWithinABlockAndASecondStartWorks) {
    StartSim({"--baud", "115200"});
    const Bytes image = FirmwareImage();
    const std::string file = WriteFirmware("fw.bgsf", MasterFile(image));
    library.Start(kSimCom, FirmwareTarget::Master, file);
    // Wait for the write phase to be under way.
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    int32_t percent = 0;
    while (percent < 20) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "no progress to 20 %";
        for (const iap::Status& report : ReportsWithin(50ms)) {
            ASSERT_EQ(report.code, 11);
            percent = report.percent;
        }
    }
    const auto before = std::chrono::steady_clock::now();
    library.Stop();
    // One block round trip at 115200 baud is about 25 ms; the bound leaves room for a loaded machine
    // and is still far below the 1 s reply time-out.
    EXPECT_LT(std::chrono::steady_clock::now() - before, 300ms);
    // No end report: at most progress posted before the stop.
    for (const iap::Status& report : ReportsWithin(300ms)) EXPECT_EQ(report.code, 11);

    library.Start(kSimCom, FirmwareTarget::Master, file);
    const std::vector<iap::Status> reports = ReportsUntilEnd(60s);
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back().code, 27);
    EXPECT_TRUE(Holds(FlashAtExit(), image));
}

// On a terminal the progress line names each phase in turn with its bytes; off one there is none.
TEST_F(UpgradeSimTest, KivrelFwFlashShowsThePhasesOnATerminal) {
    StartSim();
    const std::string file = WriteFirmware("fw.bgsf", MasterFile(FirmwareImage()));
    std::ostringstream terminal;
    fw::FwToolIo io{terminal, terminal, true};
    ASSERT_EQ(fw::RunKivrelFw({"flash", "--target", "master", "--com", std::to_string(kSimCom), file}, io), 0)
        << terminal.str();
    std::vector<std::string> phases;
    std::istringstream lines(terminal.str());
    for (std::string line; std::getline(lines, line, '\r');) {
        if (line.empty()) continue;
        const size_t phase = line.find("%  ") + 3;
        const std::string name = line.substr(phase, line.find_first_of(" \n", phase) - phase);
        if (phases.empty() || phases.back() != name) phases.push_back(name);
    }
    EXPECT_EQ(phases, (std::vector<std::string>{"sync", "erase", "write", "verify"})) << terminal.str();
    EXPECT_NE(terminal.str().find("write 20480/20480 bytes"), std::string::npos);
    EXPECT_NE(terminal.str().find(" left"), std::string::npos);
    // The last line covers the longer one before it with spaces, and is ended before the result.
    const std::string last = terminal.str().substr(terminal.str().rfind('\r') + 1);
    EXPECT_EQ(last.substr(0, last.find_last_not_of(' ', last.find('\n') - 1) + 1),
              "[########################################] 100 %  verify 20480/20480 bytes");
    EXPECT_TRUE(last.ends_with(" \nupgrade succeeded\n")) << last;

    std::ostringstream out;
    std::ostringstream err;
    fw::FwToolIo script{out, err, false};
    ASSERT_EQ(
        fw::RunKivrelFw({"flash", "--target", "master", "--com", std::to_string(kSimCom), file}, script), 0);
    EXPECT_EQ(out.str(), "upgrade succeeded\n");
}

TEST_F(UpgradeSimTest, KivrelFwFlashesStopsOnCtrlCAndKeepsAnotherMcusFileOut) {
    StartSim({"--baud", "115200"});
    const std::string file = WriteFirmware("fw.sgcf", [] {
        FirmwareFile rover = MasterFile(FirmwareImage(8 * 1024));
        rover.target = FirmwareTarget::Rover;
        return rover;
    }());
    const auto flash = [&](const std::string& path, const char* log) {
        auto tool = std::make_unique<ChildProcess>();
        tool->SetEnvironment("XDG_RUNTIME_DIR", folder.Path().string());
        EXPECT_TRUE(tool->Start(
            {KIVREL_FW_PROGRAM, "flash", "--target", "rover", "--com", std::to_string(kSimCom), path},
            folder / log));
        return tool;
    };
    const auto interrupted = flash(file, "fw1.log");
    std::this_thread::sleep_for(300ms);
    interrupted->Signal(SIGINT);
    EXPECT_EQ(interrupted->Wait(2000), 130) << ReadFileBytes(folder / "fw1.log");

    EXPECT_EQ(flash(file, "fw2.log")->Wait(60000), 0) << ReadFileBytes(folder / "fw2.log");

    // The master's MCU has the rover's chip: only the target keeps its firmware out.
    const std::string master = WriteFirmware("master.bgsf", MasterFile(Bytes(8 * 1024, 0x00)));
    EXPECT_EQ(flash(master, "fw3.log")->Wait(10000), 31) << ReadFileBytes(folder / "fw3.log");
    EXPECT_NE(
        ReadFileBytes(folder / "fw3.log").find("the rover is to be flashed, the file name is for the master"),
        std::string::npos);
    // Nothing was erased: the rover's image is all there.
    EXPECT_TRUE(Holds(FlashAtExit(), FirmwareImage(8 * 1024)));
}

}  // namespace

}  // namespace kivrel::upgrade
