// Which converters the package's device rules name, whether they are installed, and which system
// services that take serial ports run.
#include <gtest/gtest.h>

#include "platform/ports/DeviceRules.h"
#include "platform/ports/PortHolders.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TempDir.h"

namespace kivrel::platform::ports {

using namespace kivrel::tests::support;

namespace {

// Ids match whatever their case and with or without a 0x prefix. Only 0403:6015 and 10c4:ea60 are
// covered; other FTDI and CH340 ids and empty ids are not.
TEST(DeviceRulesTest, CoverTheControllersConvertersOnly) {
    const struct {
        const char* vid;
        const char* pid;
        bool covered;
    } cases[] = {
        {"0403", "6015", true},  {"10C4", "EA60", true},  {"0x10c4", "ea60", true},
        {"0403", "6001", false}, {"1a86", "7523", false}, {"", "", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DeviceRulesCover(c.vid, c.pid), c.covered) << c.vid << ":" << c.pid;
    }
}

TEST(DeviceRulesTest, InstalledInAnyOfTheFolders) {
    TempDir etc;
    TempDir lib;
    EXPECT_FALSE(DeviceRulesInstalled({etc.Path(), lib.Path()}));
    // A folder with the rules file's name is skipped, while a file in either folder counts
    // whatever it holds.
    std::filesystem::create_directory(lib / "60-kivrel.rules");  // a folder is no rules file
    EXPECT_FALSE(DeviceRulesInstalled({etc.Path(), lib.Path()}));
    WriteFileBytes(etc / "60-kivrel.rules", "# narrowed to one controller\n");
    EXPECT_TRUE(DeviceRulesInstalled({etc.Path(), lib.Path()}));
}

// Each entry's comm is read with its newline stripped and must equal a service name exactly, so
// ModemManagerX does not count. The self entry is not counted: once 612 is gone, ModemManager is
// no longer reported. The two brltty processes give one name.
TEST(SerialPortServicesTest, NamedByTheProcessesThatRun) {
    TempDir proc;
    const struct {
        const char* entry;
        const char* comm;
    } processes[] = {{"1", "systemd"},  {"612", "ModemManager"},  {"700", "brltty"},
                     {"701", "brltty"}, {"self", "ModemManager"}, {"900", "ModemManagerX"}};
    for (const auto& process : processes) {
        std::filesystem::create_directory(proc / process.entry);
        WriteFileBytes(proc / process.entry / "comm", std::string(process.comm) + "\n");
    }
    EXPECT_EQ(SerialPortServicesRunning(proc.Path()), (std::vector<std::string>{"ModemManager", "brltty"}));
    std::filesystem::remove_all(proc / "612");
    EXPECT_EQ(SerialPortServicesRunning(proc.Path()), std::vector<std::string>{"brltty"});
}

}  // namespace

}  // namespace kivrel::platform::ports
