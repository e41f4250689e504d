/*
 * Checks the serial-port helpers against fixed inputs. FindPortNumber searches a list of
 * SerialInfo records by vendor and product id, and ComNumberFromName turns a port name into its
 * number. EnumSerialPorts and DevicePathOfComPort read the ports registered in a TestPortMap, so
 * that map must stay alive while they run. PortMapPath picks the map's location from three
 * environment variables, which the test changes inside the scope of an EnvironmentGuard.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <climits>
#include <optional>

#include "platform/ports/SerialPortDiscovery.h"
#include "tests/support/EnvironmentGuard.h"
#include "tests/support/TestPortMap.h"

namespace kivrel::platform::ports {

using namespace kivrel::tests::support;

namespace {

// Builds a record with only the port number and the two id strings set, the fields FindPortNumber
// matches on and returns.
SerialInfo Record(int port, const std::string& vid, const std::string& pid) {
    SerialInfo info;
    info.m_nPort = port;
    info.m_strVid = vid;
    info.m_strPid = pid;
    return info;
}

TEST(FindPortNumberTest, MatchesLowerCasedIdsAndTheLastMatchWins) {
    // Ports 12 and 7 share the ids 0403/6015, and the expected 7 shows the search keeps the later
    // match instead of stopping at the first. The records with empty ids are there so an empty or
    // half-empty query has something it could wrongly match.
    const std::vector<SerialInfo> list = {
        Record(3, "10c4", "ea60"), Record(12, "0403", "6015"), Record(5, "", ""),
        Record(7, "0403", "6015"), Record(8, "0403", ""),
    };
    struct Case {
        const char* vid;
        const char* pid;
        int port;
    };
    // Ids match without regard to case, since "10C4"/"EA60" finds port 3. Otherwise they are
    // compared as exact text: the trailing blank in "10c4 " finds nothing.
    const Case cases[] = {
        {"10c4", "ea60", 3},   {"10C4", "EA60", 3},  // settings written in upper case
        {"0403", "6015", 7},                         // two converters: the one listed last
        {"0403", "6001", -1},  {"", "", -1},         // an empty pair matches no record without ids
        {"0403", "", -1},                            // nor a record with one id missing
        {"10c4 ", "ea60", -1},                       // exact text comparison
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FindPortNumber(list, c.vid, c.pid), c.port) << c.vid << '/' << c.pid;
    }
    // An empty list gives -1, the same not-found value as a pair that matches no record.
    EXPECT_EQ(FindPortNumber({}, "0403", "6015"), -1);
}

TEST(ComNumberFromNameTest, ReadsTheDigitsAfterTheThirdCharacter) {
    // The number is read from the fourth character on, whatever the first three are, so "ABC9"
    // gives 9. A leading blank or sign is accepted, reading stops at the first non-digit ("COM5a"
    // gives 5), no digits give 0, and a number too large saturates at INT_MAX.
    const std::pair<const char*, int> cases[] = {
        {"COM12", 12}, {"COM3", 3},  {"COM", 0},    {"CO", 0},   {"", 0},       {"COMx", 0},
        {"COM 7", 7},  {"COM5a", 5}, {"COM-2", -2}, {"ABC9", 9}, {"COM007", 7}, {"COM99999999999", INT_MAX},
    };
    for (const auto& [name, number] : cases) EXPECT_EQ(ComNumberFromName(name), number) << '"' << name << '"';
}

TEST(SerialPortDiscoveryTest, ListsTheMappedPortsAndMapsNumbersToDevices) {
    // Three ports are registered out of numeric order, and only port 3 has ids and a friendly
    // name.
    TestPortMap map;
    map.Register(3, "/dev/pts/30", "10C4", "EA60", "Rover radio");
    map.Register(10, "/dev/pts/31");
    map.Register(2, "/dev/pts/32");

    // The stale record must not survive the call: the expected size of 3 shows the list is emptied
    // before it is filled.
    std::vector<SerialInfo> list = {Record(99, "ffff", "ffff")};  // emptied first
    EXPECT_TRUE(EnumSerialPorts(list));
    ASSERT_EQ(list.size(), 3u);
    // The friendly name comes back with the port's COM name appended in parentheses.
    EXPECT_EQ(list[0].m_strFriendlyName, "Rover radio (COM3)");
    EXPECT_EQ(FindPortNumber(list, "10c4", "ea60"), 3);
    // Names sort as text, not as numbers, so COM10 comes before COM2.
    EXPECT_EQ(ComPortNamesSorted(), (std::vector<std::string>{"COM10", "COM2", "COM3"}));

    EXPECT_EQ(DevicePathOfComPort(10), "/dev/pts/31");
    // Numbers with no mapping, negative and zero included, give an empty path rather than an
    // error.
    for (int absent : {-1, 0, 4}) EXPECT_EQ(DevicePathOfComPort(absent), "") << absent;
    map.Unregister(10);
    // The lookup reflects the map as it is now, so a port removed after enumeration no longer
    // resolves.
    EXPECT_EQ(DevicePathOfComPort(10), "");
}

TEST(PortMapPathTest, EnvironmentVariableThenConfigHomeThenHome) {
    EnvironmentGuard guard({"KIVREL_PORT_MAP", "XDG_CONFIG_HOME", "HOME"});
    struct Case {
        std::optional<std::string> map, configHome, home;
        std::string path;
    };
    // An explicit KIVREL_PORT_MAP wins, and an empty one counts as unset. XDG_CONFIG_HOME is used
    // only when it is absolute; otherwise HOME/.config is the base.
    const Case cases[] = {
        {"/tmp/map.ini", "/cfg", "/home/u", "/tmp/map.ini"},
        {"", "/cfg", "/home/u", "/cfg/kivrel/ports.ini"},
        {std::nullopt, "/cfg", "/home/u", "/cfg/kivrel/ports.ini"},
        {std::nullopt, "relative/cfg", "/home/u", "/home/u/.config/kivrel/ports.ini"},
        {std::nullopt, std::nullopt, "/home/u", "/home/u/.config/kivrel/ports.ini"},
    };
    for (const Case& c : cases) {
        EnvironmentGuard::Set("KIVREL_PORT_MAP", c.map);
        EnvironmentGuard::Set("XDG_CONFIG_HOME", c.configHome);
        EnvironmentGuard::Set("HOME", c.home);
        EXPECT_EQ(PortMapPath(), c.path);
    }
}

}  // namespace

}  // namespace kivrel::platform::ports
