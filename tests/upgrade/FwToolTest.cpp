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
#include "upgrade/fw/FwCommands.h"

namespace {

struct ToolRun {
    int status = 0;
    std::string out;
    std::string err;
};

ToolRun RunTool(const std::vector<std::string>& args) {
    std::ostringstream out;
    std::ostringstream err;
    FwToolIo io{out, err};
    const int status = RunKivrelFw(args, io);
    return {status, out.str(), err.str()};
}

class FwToolTest : public testing::Test {
protected:
    std::string Path(const std::string& name) const { return (folder / name).string(); }
    TempDir folder;
};

TEST_F(FwToolTest, PackThenInfoShowsTheFields) {
    WriteFileBytes(folder / "app.bin", std::string("\x01\x02\x03\x04KVLFWVER\x02\x05", 14));
    const ToolRun pack = RunTool({"pack", "--target", "rover", "--chip", "0x410,0x420", "--address",
                                  "0x08000000", "--version", "2.5", Path("app.bin"), Path("app.sgcf")});
    ASSERT_EQ(pack.status, 0) << pack.err;

    FirmwareFile file;
    const std::string bytes = ReadFileBytes(folder / "app.sgcf");
    ASSERT_TRUE(DecodeFirmwareFile(std::vector<uint8_t>(bytes.begin(), bytes.end()), file).ok);
    EXPECT_EQ(file.target, FirmwareTarget::Rover);
    EXPECT_EQ(file.chipIds, (std::vector<uint16_t>{0x410, 0x420}));
    EXPECT_EQ(file.image.size(), 14u);

    const ToolRun info = RunTool({"info", Path("app.sgcf")});
    EXPECT_EQ(info.status, 0) << info.err;
    for (const char* line : {"target:        rover\n", "chip ids:      0x410, 0x420\n",
                             "load address:  0x08000000\n", "image CRC-32:  0x", " holds\n",
                             "version:       2.5\n", "version block: 2.5 at image offset 0x4\n", "valid\n"}) {
        EXPECT_NE(info.out.find(line), std::string::npos) << line << " in\n" << info.out;
    }
}

TEST_F(FwToolTest, PackReadsIntelHexFromTheLoadAddress) {
    WriteFileBytes(folder / "app.hex", ":020000040800F2\n:04001000DEADBEEFB4\n:00000001FF\n");
    ASSERT_EQ(RunTool({"pack", "--target", "master", "--chip", "0x410", "--address", "0x08000000",
                       "--version", "1.0", Path("app.hex"), Path("app.bgsf")})
                  .status,
              0);
    FirmwareFile file;
    const std::string bytes = ReadFileBytes(folder / "app.bgsf");
    ASSERT_TRUE(DecodeFirmwareFile(std::vector<uint8_t>(bytes.begin(), bytes.end()), file).ok);
    std::vector<uint8_t> expected(16, 0xFF);
    expected.insert(expected.end(), {0xDE, 0xAD, 0xBE, 0xEF});
    EXPECT_EQ(file.image, expected);
    EXPECT_EQ(RunTool({"pack", "--target", "master", "--chip", "0x410", "--address", "0x08000020",
                       "--version", "1.0", Path("app.hex"), Path("high.bgsf")})
                  .status,
              1);
}

TEST_F(FwToolTest, InfoFailsForADamagedFile) {
    WriteFileBytes(folder / "app.bin", "abcdefgh");
    ASSERT_EQ(RunTool({"pack", "--target", "slave", "--chip", "0x410", "--address", "0x08000000", "--version",
                       "1.0", Path("app.bin"), Path("app.bmcf")})
                  .status,
              0);
    std::string bytes = ReadFileBytes(folder / "app.bmcf");
    bytes.back() ^= 1;
    WriteFileBytes(folder / "bad.bmcf", bytes);
    const ToolRun info = RunTool({"info", Path("bad.bmcf")});
    EXPECT_EQ(info.status, 1);
    EXPECT_NE(info.out.find(" BAD\n"), std::string::npos) << info.out;
    EXPECT_NE(info.err.find("image CRC-32 does not hold"), std::string::npos) << info.err;
    bytes.pop_back();
    WriteFileBytes(folder / "short.bmcf", bytes);
    const ToolRun truncated = RunTool({"info", Path("short.bmcf")});
    EXPECT_EQ(truncated.status, 1);
    EXPECT_NE(truncated.out.find("image length:  8 bytes (the file holds 7)\n"), std::string::npos)
        << truncated.out;
    EXPECT_EQ(RunTool({"info", Path("none.bmcf")}).status, 1);
}

TEST_F(FwToolTest, BadArgumentsGetOneClearLine) {
    WriteFileBytes(folder / "app.bin", "abcd");
    const std::string in = Path("app.bin");
    const std::string out = Path("out.bgsf");
    const struct {
        std::vector<std::string> args;
        const char* error;
    } cases[] = {
        {{}, "a command is needed"},
        {{"burn"}, "unknown command burn"},
        {{"pack", "--target", "boss", "--chip", "0x410", "--address", "0", "--version", "1.0", in, out},
         "--target"},
        {{"pack", "--target", "master", "--chip", "0x4G0", "--address", "0", "--version", "1.0", in, out},
         "--chip"},
        {{"pack", "--target", "master", "--chip", "1,2,3,4,5", "--address", "0", "--version", "1.0", in, out},
         "--chip"},
        {{"pack", "--target", "master", "--chip", "0x410", "--address", "0x1FFFFFFFF", "--version", "1.0", in,
          out},
         "--address"},
        {{"pack", "--target", "master", "--chip", "0x410", "--address", "0", "--version", "1.256", in, out},
         "--version"},
        {{"pack", "--target", "master", "--chip", "0x410", "--address", "0", "--version", "1", in, out},
         "--version"},
        {{"pack", "--target", "master", "--chip", "0x410", "--address", "0", in, out}, "--version is needed"},
        {{"pack", "--target", "master", "--chip", "0x410", "--address", "0", "--version", "1.0", in},
         "INPUT and OUTPUT"},
        {{"pack", "--colour", "red"}, "unknown option --colour"},
        {{"pack", "--target"}, "--target needs a value"},
        {{"info"}, "one FILE is needed"},
        {{"flash", "--target", "rover", in}, "--com N is needed"},
        {{"flash", "--target", "rover", "--com", "0", in}, "--com N is needed"},
        {{"flash", "--target", "rover", "--com", "3"}, "one FILE is needed"},
        {{"flash", "--com", "3", in}, "--target must be master, slave or rover"},
        {{"flash", "--target", "boss", "--com", "3", in}, "--target must be master, slave or rover"},
    };
    for (const auto& c : cases) {
        const ToolRun run = RunTool(c.args);
        EXPECT_EQ(run.status, 2) << c.error;
        EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
    EXPECT_FALSE(std::filesystem::exists(out));
}

TEST_F(FwToolTest, HelpForEachCommand) {
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--help"}, {"pack", "--help"}, {"info", "--help"}, {"flash", "--help"}}) {
        const ToolRun run = RunTool(args);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out.rfind("usage: kivrel-fw", 0), 0u) << run.out;
    }
}

TEST_F(FwToolTest, FlashExitsWithTheStatusCode) {
    TestPortMap ports;
    WriteFileBytes(folder / "app.bin", "abcd");
    ASSERT_EQ(RunTool({"pack", "--target", "master", "--chip", "0x410", "--address", "0x08000000",
                       "--version", "1.0", Path("app.bin"), Path("app.bgsf")})
                  .status,
              0);
    const ToolRun noPort = RunTool({"flash", "--target", "master", "--com", "9", Path("app.bgsf")});
    EXPECT_EQ(noPort.status, 4);
    EXPECT_NE(noPort.err.find("status 4"), std::string::npos) << noPort.err;
    EXPECT_EQ(RunTool({"flash", "--target", "master", "--com", "9", Path("app.bin")}).status, 31);
}

// On a terminal the progress bar's line is ended before the reason and the result are written.
TEST_F(FwToolTest, FlashEndsTheProgressLineBeforeItSaysWhy) {
    TestPortMap ports;
    PtyPair device;
    ports.Register(9, device.SlavePath());
    WriteFileBytes(folder / "app.bin", "abcd");
    ASSERT_EQ(RunTool({"pack", "--target", "master", "--chip", "0x410", "--address", "0x08000000",
                       "--version", "1.0", Path("app.bin"), Path("app.bgsf")})
                  .status,
              0);
    std::ostringstream terminal;  // both streams on one screen
    FwToolIo io{terminal, terminal, true};
    auto status = std::async(std::launch::async, [&] {
        return RunKivrelFw({"flash", "--target", "master", "--com", "9", Path("app.bgsf")}, io);
    });
    PlayScript(device,
               {{{0x7F}, {0x79}},
                {{0x00, 0xFF},
                 {0x79, 0x0B, 0x31, 0x00, 0x01, 0x02, 0x11, 0x21, 0x31, 0x43, 0x63, 0x73, 0x82, 0x92, 0x79}},
                {{0x02, 0xFD}, {0x79, 0x01, 0x04, 0x14, 0x79}}});
    EXPECT_EQ(status.get(), 31);
    EXPECT_EQ(terminal.str(),
              "\r[........................................] 0 %\n"
              "kivrel-fw flash: get id: the device is chip 0x414, the file is for 0x410\n"
              "kivrel-fw flash: wrong device type (status 31)\n");
}

}  // namespace
