// kivrel-fw's commands as a script runs them: arguments in, exit status and text out.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <future>
#include <sstream>

#include "tests/support/FileBytes.h"
#include "tests/support/PtyPair.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestPortMap.h"
#include "tests/upgrade/ScriptedDevice.h"
#include "upgrade/FirmwareFile.h"
#include "upgrade/HexText.h"
#include "upgrade/fw/FlashProgressLine.h"
#include "upgrade/fw/FwCommands.h"

namespace kivrel::upgrade {

using namespace kivrel::tests::support;

namespace {

// Exit status and everything written to the two streams during one in-process run of the tool.
struct ToolRun {
    int status = 0;
    std::string out;
    std::string err;
};

// Runs the tool with string streams in place of the console, so each test reads exactly what one
// command printed; args hold no program name, the first item is the command.
ToolRun RunTool(const std::vector<std::string>& args) {
    std::ostringstream out;
    std::ostringstream err;
    upgrade::fw::FwToolIo io{out, err};
    const int status = upgrade::fw::RunKivrelFw(args, io);
    return {status, out.str(), err.str()};
}

class FwToolTest : public testing::Test {
protected:
    // Each test gets a fresh temporary folder; Path gives a name's full path inside it, as the
    // tool sees it on its command line.
    std::string Path(const std::string& name) const { return (folder / name).string(); }
    TempDir folder;
};

TEST_F(FwToolTest, PackThenInfoShowsTheFields) {
    // A 14-byte image whose marker text starts at offset 4 and is followed by the bytes 2 and 5;
    // info below reports these as version block 2.5 at offset 0x4, agreeing with
    // --firmware-version 2.5.
    WriteFileBytes(folder / "app.bin", std::string("\x01\x02\x03\x04KVLFWVER\x02\x05", 14));
    const ToolRun pack =
        RunTool({"pack", "--target", "rover", "--chip", "0x410,0x420", "--address", "0x08000000",
                 "--firmware-version", "2.5", Path("app.bin"), Path("app.sgcf")});
    ASSERT_EQ(pack.status, 0) << pack.err;

    FirmwareFile file;
    const std::string bytes = ReadFileBytes(folder / "app.sgcf");
    // The packed file is decoded with the library itself, so the header fields are checked apart
    // from how info prints them; the image keeps all 14 bytes.
    ASSERT_TRUE(DecodeFirmwareFile(std::vector<uint8_t>(bytes.begin(), bytes.end()), file).ok);
    EXPECT_EQ(file.target, FirmwareTarget::Rover);
    EXPECT_EQ(file.chipIds, (std::vector<uint16_t>{0x410, 0x420}));
    EXPECT_EQ(file.image.size(), 14u);

    const ToolRun info = RunTool({"info", Path("app.sgcf")});
    EXPECT_EQ(info.status, 0) << info.err;
    // Fragments, not whole lines: the CRC value is not fixed here, so only its 0x prefix and the
    // word holds are looked for.
    for (const char* line : {"target:        rover\n", "chip ids:      0x410, 0x420\n",
                             "load address:  0x08000000\n", "image CRC-32:  0x", " holds\n",
                             "version:       2.5\n", "version block: 2.5 at image offset 0x4\n", "valid\n"}) {
        EXPECT_NE(info.out.find(line), std::string::npos) << line << " in\n" << info.out;
    }
}

// The devices report the version of their image's block; a header that says another is warned of.
TEST_F(FwToolTest, PackWarnsWhenTheVersionBlockSaysAnotherVersion) {
    // Here the block says 1.4; plain.bin has no marker at all, so there is nothing to compare and
    // no warning.
    WriteFileBytes(folder / "app.bin", std::string("\x01\x02\x03\x04KVLFWVER\x01\x04", 14));
    WriteFileBytes(folder / "plain.bin", std::string("\x01\x02\x03\x04", 4));
    const struct {
        const char* input;
        const char* version;
        std::string err;
    } cases[] = {
        {"app.bin", "1.2",
         "kivrel-fw pack: warning: the image's version block says 1.4, the header will say 1.2\n"},
        {"app.bin", "1.4", ""},
        {"plain.bin", "1.2", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.input) + " " + c.version);
        const ToolRun pack =
            RunTool({"pack", "--target", "master", "--chip", "0x410", "--address", "0x08000000",
                     "--firmware-version", c.version, Path(c.input), Path("app.bgsf")});
        // A mismatch is only a warning: the status stays 0 and the text goes to err, which stays
        // empty in the other two cases.
        EXPECT_EQ(pack.status, 0);
        EXPECT_EQ(pack.err, c.err);
    }
}

TEST_F(FwToolTest, PackReadsIntelHexFromTheLoadAddress) {
    // The type-4 record sets the upper address half, so the four data bytes fall at 0x08000010, as
    // the error below also shows.
    WriteFileBytes(folder / "app.hex", ":020000040800F2\n:04001000DEADBEEFB4\n:00000001FF\n");
    ASSERT_EQ(RunTool({"pack", "--target", "master", "--chip", "0x410", "--address", "0x08000000",
                       "--firmware-version", "1.0", Path("app.hex"), Path("app.bgsf")})
                  .status,
              0);
    FirmwareFile file;
    const std::string bytes = ReadFileBytes(folder / "app.bgsf");
    ASSERT_TRUE(DecodeFirmwareFile(std::vector<uint8_t>(bytes.begin(), bytes.end()), file).ok);
    // From load address 0x08000000 the image starts with the 16-byte gap up to 0x08000010, filled
    // with 0xFF, then the four data bytes.
    std::vector<uint8_t> expected(16, 0xFF);
    expected.insert(expected.end(), {0xDE, 0xAD, 0xBE, 0xEF});
    EXPECT_EQ(file.image, expected);
    const ToolRun high = RunTool({"pack", "--target", "master", "--chip", "0x410", "--address", "0x08000400",
                                  "--firmware-version", "1.0", Path("app.hex"), Path("high.bgsf")});
    // With the load address at 0x08000400 the data lies below it: status 1, and the message names
    // the record's line and the allowed range up to 0x0801FFFF.
    EXPECT_EQ(high.status, 1);
    EXPECT_NE(high.err.find("line 2: data at 0x08000010 lies outside 0x08000400 to 0x0801FFFF"),
              std::string::npos)
        << high.err;
}

TEST_F(FwToolTest, InfoFailsForADamagedFile) {
    WriteFileBytes(folder / "app.bin", "abcdefgh");
    ASSERT_EQ(RunTool({"pack", "--target", "slave", "--chip", "0x410", "--address", "0x08000000",
                       "--firmware-version", "1.0", Path("app.bin"), Path("app.bmcf")})
                  .status,
              0);
    std::string bytes = ReadFileBytes(folder / "app.bmcf");
    // Flipping the lowest bit of the last byte, which belongs to the image, leaves the length
    // right but breaks the CRC.
    bytes.back() ^= 1;
    WriteFileBytes(folder / "bad.bmcf", bytes);
    const ToolRun info = RunTool({"info", Path("bad.bmcf")});
    EXPECT_EQ(info.status, 1);
    // info still prints its report, with the check marked BAD, and gives the reason on err.
    EXPECT_NE(info.out.find(" BAD\n"), std::string::npos) << info.out;
    EXPECT_NE(info.err.find("image CRC-32 does not hold"), std::string::npos) << info.err;
    // Dropping the last byte leaves the header claiming 8 image bytes while only 7 follow.
    bytes.pop_back();
    WriteFileBytes(folder / "short.bmcf", bytes);
    const ToolRun truncated = RunTool({"info", Path("short.bmcf")});
    EXPECT_EQ(truncated.status, 1);
    EXPECT_NE(truncated.out.find("image length:  8 bytes (the file holds 7)\n"), std::string::npos)
        << truncated.out;
    // A path that does not exist also ends with status 1.
    EXPECT_EQ(RunTool({"info", Path("none.bmcf")}).status, 1);
}

TEST_F(FwToolTest, BadArgumentsGetOneClearLine) {
    WriteFileBytes(folder / "app.bin", "abcd");
    const std::string in = Path("app.bin");
    const std::string out = Path("out.bgsf");
    // Builds a full pack command line in which only the four values under test change.
    const auto pack = [&](const std::string& target, const std::string& chip, const std::string& address,
                          const std::string& version) {
        return std::vector<std::string>{"pack",  "--target",           target,  "--chip", chip, "--address",
                                        address, "--firmware-version", version, in,       out};
    };
    // Each case gives the args, the program name the tool prints (with the command once it is
    // known) and the one-line reason.
    const struct {
        std::vector<std::string> args;
        const char* program;
        std::string message;
    } cases[] = {
        {{}, "kivrel-fw", "missing command: pack, info or flash"},
        {{"burn"}, "kivrel-fw", "unknown command 'burn': pack, info or flash"},
        {{"--target=master", "pack"}, "kivrel-fw", "unrecognized option '--target'"},
        {pack("boss", "0x410", "0", "1.0"), "kivrel-fw pack",
         "invalid value 'boss' for '--target': expected master, slave or rover"},
        {pack("master", "0x4G0", "0", "1.0"), "kivrel-fw pack",
         "invalid value '0x4G0' for '--chip': expected 1 to 4 ids like 0x410, separated by commas"},
        {pack("master", "1,2,3,4,5", "0", "1.0"), "kivrel-fw pack",
         "invalid value '1,2,3,4,5' for '--chip': expected 1 to 4 ids like 0x410, separated by commas"},
        {pack("master", "0x410", "0x1FFFFFFFF", "1.0"), "kivrel-fw pack",
         "invalid value '0x1FFFFFFFF' for '--address': expected a whole number from 0 to 4294967295"},
        {pack("master", "0x410", "0", "1.256"), "kivrel-fw pack",
         "invalid value '1.256' for '--firmware-version': expected MAJOR.MINOR, each 0 to 255"},
        {pack("master", "0x410", "0", "1"), "kivrel-fw pack",
         "invalid value '1' for '--firmware-version': expected MAJOR.MINOR, each 0 to 255"},
        {pack("master", "0x410", "0", "0x1.0"), "kivrel-fw pack",
         "invalid value '0x1.0' for '--firmware-version': expected MAJOR.MINOR, each 0 to 255"},
        {{"pack", "--target", "master", "--chip", "0x410", "--address", "0", in, out},
         "kivrel-fw pack",
         "option '--firmware-version' is needed"},
        {{"pack", "--target", "master", "--chip", "0x410", "--address", "0", "--firmware-version", "1.0", in},
         "kivrel-fw pack",
         "missing operand"},
        {{"pack", "--colour", "red"}, "kivrel-fw pack", "unrecognized option '--colour'"},
        {{"pack", "--target"}, "kivrel-fw pack", "option '--target' requires an argument"},
        {{"info"}, "kivrel-fw info", "missing operand"},
        {{"info", in, out}, "kivrel-fw info", "extra operand '" + out + "'"},
        {{"flash", "--target", "rover", in}, "kivrel-fw flash", "option '--com' is needed"},
        {{"flash", "--target", "rover", "--com", "0", in},
         "kivrel-fw flash",
         "invalid value '0' for '--com': expected a whole number from 1 to 255"},
        {{"flash", "--target", "rover", "--com", "3"}, "kivrel-fw flash", "missing operand"},
        {{"flash", "--com", "3", in}, "kivrel-fw flash", "option '--target' is needed"},
        {{"flash", "--target", "boss", "--com=3", in},
         "kivrel-fw flash",
         "invalid value 'boss' for '--target': expected master, slave or rover"},
    };
    // Every usage error exits with 2 and writes exactly two lines to err: the reason, then the
    // hint to run --help.
    for (const auto& c : cases) {
        const ToolRun run = RunTool(c.args);
        EXPECT_EQ(run.status, 2) << c.message;
        EXPECT_EQ(run.err, std::string(c.program) + ": " + c.message + "\nTry '" + c.program +
                               " --help' for more information.\n");
    }
    // No pack case gets as far as writing the output file.
    EXPECT_FALSE(std::filesystem::exists(out));
}

TEST_F(FwToolTest, HelpForEachCommandAndOneVersion) {
    // The empty entry stands for the top level; every other entry puts the command before the
    // option.
    for (const std::string command : {"", "pack", "info", "flash"}) {
        std::vector<std::string> args = {"--help"};
        if (!command.empty()) args.insert(args.begin(), command);
        const ToolRun help = RunTool(args);
        EXPECT_EQ(help.status, 0);
        const std::string usage = "Usage: kivrel-fw" + (command.empty() ? "" : " " + command) + " ";
        // rfind from position 0 can only match at the start, so this checks that the output begins
        // with the usage line.
        EXPECT_EQ(help.out.rfind(usage, 0), 0u) << help.out;
        // --version takes the place of --help and must print the same text the top level prints.
        args.back() = "--version";
        const ToolRun version = RunTool(args);
        EXPECT_EQ(version.status, 0);
        EXPECT_EQ(version.out, RunTool({"--version"}).out);
        EXPECT_EQ(version.out.rfind("kivrel-fw ", 0), 0u) << version.out;
    }
}

TEST_F(FwToolTest, FlashExitsWithTheStatusCode) {
    // The test's own port map registers no COM9, so opening that port fails.
    TestPortMap ports;
    WriteFileBytes(folder / "app.bin", "abcd");
    ASSERT_EQ(RunTool({"pack", "--target", "master", "--chip", "0x410", "--address", "0x08000000",
                       "--firmware-version", "1.0", Path("app.bin"), Path("app.bgsf")})
                  .status,
              0);
    const ToolRun noPort = RunTool({"flash", "--target", "master", "--com", "9", Path("app.bgsf")});
    // A port that cannot be opened ends with status 4, and err names the status number.
    EXPECT_EQ(noPort.status, 4);
    EXPECT_NE(noPort.err.find("status 4"), std::string::npos) << noPort.err;
    // The raw image is not a firmware file: it ends with 31, not 4, so the file is refused before
    // the missing port matters.
    EXPECT_EQ(RunTool({"flash", "--target", "master", "--com", "9", Path("app.bin")}).status, 31);
}

// The files pack must not write, info must not call valid and flash refuses: one set of rules.
TEST_F(FwToolTest, PackInfoAndFlashRefuseTheSameFiles) {
    TestPortMap ports;  // no COM9: a file that passed its checks would end with 4
    // Builds a header and image by hand, with one chip id, major version 1 and the image filled
    // with 0x5A, so files pack would refuse can still be written.
    const auto file = [](FirmwareTarget target, uint16_t chip, uint32_t address, size_t size) {
        FirmwareFile made;
        made.target = target;
        made.chipIds = {chip};
        made.loadAddress = address;
        made.versionMajor = 1;
        made.image.assign(size, 0x5A);
        return made;
    };
    // flashStatus is 31 where the file and its name disagree, and 32 for the chip and flash
    // checks.
    const struct {
        const char* name;
        FirmwareFile file;
        const char* fileName;
        const char* error;
        int flashStatus;
    } cases[] = {
        {"rover firmware named for the master", file(FirmwareTarget::Rover, 0x410, 0x08000000, 1024),
         "x.bgsf", "the file is for the rover, its name for the master", 31},
        {"no firmware extension", file(FirmwareTarget::Master, 0x410, 0x08000000, 1024), "x.bin",
         "ends in none of .bgsf, .bmcf, .sgcf", 31},
        {"unknown chip", file(FirmwareTarget::Master, 0x999, 0x08000000, 1024), "x.bgsf",
         "chip 0x999 is not one", 32},
        {"larger than the flash", file(FirmwareTarget::Master, 0x410, 0x08000000, 140 * 1024), "x.bgsf",
         "143360 bytes from 0x08000000 do not fit the flash of 0x410 (0x08000000 to 0x0801FFFF)", 32},
        {"in RAM", file(FirmwareTarget::Master, 0x410, 0x20000000, 1024), "x.bgsf",
         "the load address 0x20000000 lies outside the flash", 32},
        {"below the flash", file(FirmwareTarget::Master, 0x410, 0x07FFF000, 1024), "x.bgsf",
         "the load address 0x07FFF000 lies outside the flash", 32},
        {"off a page boundary", file(FirmwareTarget::Master, 0x410, 0x08000100, 1024), "x.bgsf",
         "the load address 0x08000100 is not on a 1024-byte page boundary", 32},
    };
    // Worked numbers: 140 KB is 143360 bytes, more than the 131072 from 0x08000000 to 0x0801FFFF,
    // and 0x08000100 lies 256 bytes into a 1024-byte page.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The pack output gets its own name, so a file pack left behind cannot be mistaken for the
        // one written directly below.
        const std::string output = Path(std::string("packed-") + c.fileName);
        WriteFileBytes(folder / "image.bin", std::string(c.file.image.begin(), c.file.image.end()));
        // The same fields go through pack's command line, turned back into text.
        const ToolRun pack =
            RunTool({"pack", "--target", FirmwareTargetName(c.file.target), "--chip",
                     HexText(c.file.chipIds[0], 3), "--address", HexText(c.file.loadAddress, 8),
                     "--firmware-version", "1.0", Path("image.bin"), output});
        EXPECT_EQ(pack.status, 1);
        EXPECT_NE(pack.err.find(c.error), std::string::npos) << pack.err;
        EXPECT_FALSE(std::filesystem::exists(output));

        std::string error;
        // The encoder writes the file anyway and its error is not checked, so info and flash are
        // handed exactly what pack refused.
        const std::vector<uint8_t> bytes = EncodeFirmwareFile(c.file, error);
        WriteFileBytes(folder / c.fileName, std::string(bytes.begin(), bytes.end()));
        const ToolRun info = RunTool({"info", Path(c.fileName)});
        EXPECT_EQ(info.status, 1);
        // The word valid must not appear anywhere in the report.
        EXPECT_EQ(info.out.find("valid"), std::string::npos) << info.out;
        EXPECT_NE(info.err.find(c.error), std::string::npos) << info.err;

        // flash always says master; with no COM9, a 4 here would mean the file had passed its
        // checks.
        const ToolRun flash = RunTool({"flash", "--target", "master", "--com", "9", Path(c.fileName)});
        EXPECT_EQ(flash.status, c.flashStatus) << flash.err;
        EXPECT_NE(flash.err.find(c.error), std::string::npos) << flash.err;
    }
}

// Intel HEX data is placed inside the chip's flash, or refused before anything is allocated.
TEST_F(FwToolTest, PackRefusesHexDataOutsideTheFlash) {
    // Each case packs hex text at the given address and must end with status 1, the reason on err,
    // and no output file.
    const struct {
        const char* name;
        const char* hex;
        const char* address;
        const char* error;
    } cases[] = {
        {"load address 0, data in flash", ":020000040800F2\n:04001000DEADBEEFB4\n:00000001FF\n", "0",
         "the load address 0x00000000 lies outside the flash"},
        {"data in RAM", ":020000042000DA\n:04FF0000DEADBEEFC5\n:00000001FF\n", "0x08000000",
         "line 2: data at 0x2000FF00 lies outside 0x08000000 to 0x0801FFFF"},
        {"data at the top of the address space", ":02000004FFFFFC\n:04FF0000DEADBEEFC5\n:00000001FF\n",
         "0x08000000", "line 2: data at 0xFFFFFF00 lies outside 0x08000000 to 0x0801FFFF"},
    };
    // In the last case the data lies at 0xFFFFFF00, nearly 4 GB above the load address 0x08000000.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFileBytes(folder / "app.hex", c.hex);
        const ToolRun pack = RunTool({"pack", "--target", "master", "--chip", "0x410", "--address", c.address,
                                      "--firmware-version", "1.0", Path("app.hex"), Path("app.bgsf")});
        EXPECT_EQ(pack.status, 1);
        EXPECT_NE(pack.err.find(c.error), std::string::npos) << pack.err;
        EXPECT_FALSE(std::filesystem::exists(folder / "app.bgsf"));
    }
}

TEST_F(FwToolTest, UnreadableFilesSayWhy) {
    TestPortMap ports;
    // A directory carrying a firmware extension, for the error that reading a directory gives.
    std::filesystem::create_directory(folder / "folder.bgsf");
    // 20 MB, above the 16 MB a firmware file may have; sparse, so it costs no disk.
    for (const char* name : {"huge.bgsf", "huge.bin"}) {
        WriteFileBytes(folder / name, "");
        // 20 << 20 is 20971520 bytes.
        std::filesystem::resize_file(folder / name, 20 << 20);
    }
    const std::string packArgs[] = {"pack",  "--target",  "master",     "--chip",
                                    "0x410", "--address", "0x08000000", "--firmware-version",
                                    "1.0"};
    // The pack arguments with the given input and a fixed output path.
    const auto pack = [&](const std::string& input) {
        std::vector<std::string> args(std::begin(packArgs), std::end(packArgs));
        args.insert(args.end(), {input, Path("out.bgsf")});
        return args;
    };
    // Errors are matched as fragments of err, including the system's reason text for missing paths
    // and directories.
    const struct {
        std::vector<std::string> args;
        std::string error;
    } cases[] = {
        {{"info", Path("missing.bgsf")},
         "cannot read " + Path("missing.bgsf") + ": No such file or directory"},
        {{"info", Path("folder.bgsf")}, "cannot read " + Path("folder.bgsf") + ": Is a directory"},
        {{"info", Path("huge.bgsf")}, Path("huge.bgsf") + ": too large for a firmware file (more than"},
        {{"flash", "--target", "master", "--com", "9", Path("missing.bgsf")},
         "cannot read " + Path("missing.bgsf") + ": No such file or directory"},
        {{"flash", "--target", "master", "--com", "9", Path("huge.bgsf")}, "too large for a firmware file"},
        {pack(Path("missing.bin")), "cannot read " + Path("missing.bin") + ": No such file or directory"},
        {pack(Path("huge.bin")), Path("huge.bin") + ": too large"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.front() + " " + c.args.back());
        const ToolRun run = RunTool(c.args);
        // Only a nonzero status is required here, since the codes differ between commands.
        EXPECT_NE(run.status, 0);
        EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
    }
}

// On a terminal the progress bar's line is ended before the reason and the result are written.
TEST_F(FwToolTest, FlashEndsTheProgressLineBeforeItSaysWhy) {
    TestPortMap ports;
    // A pty plays the device, registered as COM9 in the test's port map.
    PtyPair device;
    ports.Register(9, device.SlavePath());
    WriteFileBytes(folder / "app.bin", "abcd");
    ASSERT_EQ(RunTool({"pack", "--target", "master", "--chip", "0x410", "--address", "0x08000000",
                       "--firmware-version", "1.0", Path("app.bin"), Path("app.bgsf")})
                  .status,
              0);
    // One buffer holds both streams, so the order of the progress text and the error lines is
    // checked too.
    std::ostringstream terminal;  // both streams on one screen
    // The third value marks the output as a terminal, which is the case this test covers.
    upgrade::fw::FwToolIo io{terminal, terminal, true};
    // The tool runs on its own thread because the test thread must play the device at the same
    // time.
    auto status = std::async(std::launch::async, [&] {
        return upgrade::fw::RunKivrelFw({"flash", "--target", "master", "--com", "9", Path("app.bgsf")}, io);
    });
    // Sync, Get and Get ID; the Get ID answer reports chip 0x414, so the tool stops with 31 before
    // anything is erased.
    PlayScript(device,
               {{{0x7F}, {0x79}},
                {{0x00, 0xFF},
                 {0x79, 0x0B, 0x31, 0x00, 0x01, 0x02, 0x11, 0x21, 0x31, 0x43, 0x63, 0x73, 0x82, 0x92, 0x79}},
                {{0x02, 0xFD}, {0x79, 0x01, 0x04, 0x14, 0x79}}});
    EXPECT_EQ(status.get(), 31);
    // The progress line starts with a carriage return so it can be redrawn in place, and a newline
    // ends it before the two error lines.
    EXPECT_EQ(terminal.str(),
              "\r[........................................] 0 %  sync\n"
              "kivrel-fw flash: get id: the device is chip 0x414, the file is for 0x410\n"
              "kivrel-fw flash: wrong device type (status 31)\n");
}

// Each case gives the step as phase, bytes done, total bytes and fraction, plus the time since the
// erase; the bar has 40 cells.
TEST(FlashProgressLineTest, PhaseBytesAndTimeLeft) {
    using Phase = UpgradeStep::Phase;
    using std::chrono::milliseconds;
    const struct {
        UpgradeStep step;
        milliseconds sinceErase;
        std::string line;
    } cases[] = {
        {{Phase::Sync, 0, 0, 0}, milliseconds(0), "[........................................] 0 %  sync"},
        {{Phase::Erase, 0, 20480, 0},
         milliseconds(0),
         "[........................................] 0 %  erase 0/20480 bytes"},
        {{Phase::Write, 10240, 20480, 0.25},
         milliseconds(3000),
         "[##########..............................] 25 %  write 10240/20480 bytes, 0:09 left"},
        {{Phase::Verify, 20480, 20480, 0.995},
         milliseconds(119400),
         "[#######################################.] 99 %  verify 20480/20480 bytes, 0:01 left"},
        {{Phase::Verify, 20480, 20480, 1},
         milliseconds(200000),
         "[########################################] 100 %  verify 20480/20480 bytes"},
        {{Phase::Write, 4096, 8192, 0.05},
         milliseconds(6000),
         "[##......................................] 5 %  write 4096/8192 bytes, 1:54 left"},
    };
    // The expected times fit elapsed × (1 − fraction) / fraction: 3 s at 0.25 leaves 9 s, and 6 s
    // at 0.05 leaves 114 s, shown as 1:54. 119.4 s at 0.995 leaves 0.6 s, shown as 0:01, so the
    // time rounds up, while 0.995 gives 99 % and 39 cells, so those round down. No time is shown
    // at 0 ms or at 100 %.
    for (const auto& c : cases) EXPECT_EQ(fw::FlashProgressLine(c.step, c.sinceErase), c.line);
}

}  // namespace

}  // namespace kivrel::upgrade
