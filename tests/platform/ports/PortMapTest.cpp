/*
 * Checks how the ports.ini port map is parsed into numbered entries and the automatic-ports
 * switch, and how the profile reader lists sections and normalises USB ids. Each test writes a
 * file into a fresh TempDir and reads it back through ReadPortMap or the profile functions.
 * OpenCounter and RunInChild check how the file is read: one open per map, and no wait on a FIFO.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/os/WholeFile.h"
#include "platform/ports/PortMap.h"
#include "platform/ports/UsbId.h"
#include "platform/profile/Profile.h"
#include "tests/support/FileBytes.h"
#include "tests/support/OpenCounter.h"
#include "tests/support/RunInChild.h"
#include "tests/support/TempDir.h"

namespace kivrel::platform::ports {

using namespace kivrel::tests::support;

namespace {

// Section names are matched case-insensitively with inner spaces trimmed, and CRLF and LF lines
// both work. Sections are skipped when they have no device, a number of 0, a number that is not a
// number, or a number that overflows. COM07 and COM7 are both port 7, and the first one wins.
// Entries keep file order (9, 12, 7) rather than being sorted, and ids come back lower-cased.
TEST(PortMapTest, ReadsPortsInFileOrderAndLeavesOutWhatNamesNoPort) {
    TempDir dir;
    WriteFileBytes(dir / "ports.ini",
                   "[Ports]\r\n"
                   "Automatic=0\r\n"
                   "[COM9]\r\n"
                   "device=/dev/pts/4\r\n"
                   "vid=0403\r\n"
                   "pid=6015\r\n"
                   "description=Simulated remote controller\r\n"
                   "[ com12 ]\n"
                   "device = /dev/ttyUSB3\n"
                   "vid=10C4\n"
                   "pid=EA60\n"
                   "[COM07]\n"
                   "device=/dev/first\n"
                   "[COM7]\n"
                   "device=/dev/second\n"
                   "[COM5]\n"
                   "description=no device\n"
                   "[COM0]\n"
                   "device=/dev/zero-port\n"
                   "[COMx]\n"
                   "device=/dev/not-a-port\n"
                   "[COM99999999999]\n"
                   "device=/dev/too-big\n");
    const PortMap map = ReadPortMap(dir / "ports.ini");
    EXPECT_FALSE(map.m_bAutomatic);
    ASSERT_EQ(map.m_ports.size(), 3u);
    EXPECT_EQ(map.m_ports[0].m_nPort, 9);
    EXPECT_EQ(map.m_ports[0].m_strDevicePath, "/dev/pts/4");
    EXPECT_EQ(map.m_ports[0].m_strVid, "0403");
    EXPECT_EQ(map.m_ports[0].m_strPid, "6015");
    EXPECT_EQ(map.m_ports[0].m_strDeviceDesc, "Simulated remote controller");
    EXPECT_EQ(map.m_ports[1].m_nPort, 12);
    EXPECT_EQ(map.m_ports[1].m_strDevicePath, "/dev/ttyUSB3");
    EXPECT_EQ(map.m_ports[1].m_strVid, "10c4");
    EXPECT_EQ(map.m_ports[1].m_strPid, "ea60");
    EXPECT_EQ(map.m_ports[1].m_strDeviceDesc, "");
    EXPECT_EQ(map.m_ports[2].m_nPort, 7);
    EXPECT_EQ(map.m_ports[2].m_strDevicePath, "/dev/first");
}

TEST(PortMapTest, AutomaticPortsStayOnUnlessSwitchedOff) {
    struct Case {
        const char* file;
        bool automatic;
    };
    // Only Automatic=0 under [Ports] switches automatic ports off, and the section, key and
    // spacing around the value are all forgiving.
    const Case cases[] = {
        {nullptr, true},  // no file at all
        {"[COM3]\ndevice=/dev/pts/1\n", true},
        {"[Ports]\nAutomatic=1\n", true},
        {"[ports]\nautomatic = 0 \n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file ? c.file : "(missing)");
        TempDir dir;
        if (c.file) WriteFileBytes(dir / "ports.ini", c.file);
        EXPECT_EQ(ReadPortMap(dir / "ports.ini").m_bAutomatic, c.automatic);
    }
}

TEST(PortMapTest, ReadsTheFileOnce) {
    TempDir dir;
    WriteFileBytes(dir / "ports.ini",
                   "[Ports]\r\nAutomatic=0\r\n[COM3]\r\ndevice=/dev/pts/3\r\nvid=0403\r\n"
                   "[COM4]\r\ndevice=/dev/pts/4\r\ndescription=four\r\n");
    // Counts opens of this one path, showing that every section and key comes from a single read
    // instead of one lookup per key.
    OpenCounter opens(dir / "ports.ini");
    const PortMap map = ReadPortMap(dir / "ports.ini");
    EXPECT_EQ(opens.Take(), 1);
    EXPECT_FALSE(map.m_bAutomatic);
    ASSERT_EQ(map.m_ports.size(), 2u);
    EXPECT_EQ(map.m_ports[1].m_strDeviceDesc, "four");
}

// As many entries as a port map under the size cap holds are all read, in file order; of two
// sections of one number the first counts however far apart they stand, as does the first of two
// sections of one name.
TEST(PortMapTest, ReadsEveryEntryOfALargeMap) {
    // Each entry is about 56 bytes, so 60000 of them make roughly 3.3 MB, which is still under the
    // cap checked below. COM01 repeats port 1 and com2 repeats the name COM2 in another case, so
    // both are ignored. COM60001 is still read through its upper-case DEVICE key, giving kEntries
    // + 1 entries.
    constexpr int kEntries = 60000;
    std::string text = "[Ports]\r\nAutomatic=0\r\n";
    for (int n = 1; n <= kEntries; ++n) {
        const std::string number = std::to_string(n);
        text += "[COM" + number + "]\r\ndevice=/dev/pts/" + number + "\r\nvid=0403\r\npid=6015\r\n";
    }
    text += "[COM01]\r\ndevice=/dev/late\r\n[com2]\r\ndevice=/dev/late\r\n[COM60001]\r\nDEVICE=/dev/last\r\n";
    ASSERT_LE(text.size(), platform::os::kWholeFileMaxBytes);
    TempDir dir;
    WriteFileBytes(dir / "ports.ini", text);

    const PortMap map = ReadPortMap(dir / "ports.ini");

    EXPECT_FALSE(map.m_bAutomatic);
    ASSERT_EQ(map.m_ports.size(), kEntries + 1u);
    // Mismatches are counted instead of asserted one by one, so a failure reports one number
    // rather than thousands of lines.
    int wrong = 0;
    for (int n = 1; n <= kEntries; ++n) {
        const PortMapEntry& entry = map.m_ports[n - 1];
        if (entry.m_nPort != n || entry.m_strDevicePath != "/dev/pts/" + std::to_string(n) ||
            entry.m_strVid != "0403" || entry.m_strPid != "6015") {
            ++wrong;
        }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(map.m_ports.back().m_nPort, kEntries + 1);
    EXPECT_EQ(map.m_ports.back().m_strDevicePath, "/dev/last");
}

// A FIFO in place of the port map reads as unreadable at once: automatic ports, nothing mapped.
TEST(PortMapTest, FifoReadsAsUnreadableWithoutWaiting) {
    TempDir dir;
    ASSERT_EQ(mkfifo((dir / "ports.ini").c_str(), 0600), 0);
    // Opening a FIFO with no writer for reading would block, so the read runs in a child with a
    // five-second limit. A missing or unreadable map gives automatic ports and no entries.
    const int outcome = RunInChild(
        [&] {
            const PortMap map = ReadPortMap(dir / "ports.ini");
            return map.m_bAutomatic && map.m_ports.empty() ? 0 : 1;
        },
        std::chrono::seconds(5));
    EXPECT_EQ(outcome, 0) << "-1: hung";
}

TEST(ProfileSectionsTest, ListsEachSectionOnceInFileOrder) {
    TempDir dir;
    // The UTF-8 byte order mark is skipped, and leading spaces and a comment after the closing
    // bracket are allowed. [ports] repeats Ports in another case and is listed once, with the
    // first spelling. [broken has no closing bracket, a bracket inside a value is no header, and
    // the last line is read without a line ending.
    WriteFileBytes(dir / "a.ini",
                   "\xEF\xBB\xBF[Ports]\r\n"
                   "Automatic=0\r\n"
                   "  [ COM9 ]  ; comment\r\n"
                   "key=[not a section]\r\n"
                   "[ports]\r\n"
                   "[broken\r\n"
                   "[COM10]");
    EXPECT_EQ(platform::profile::GetPrivateProfileSectionNames(dir / "a.ini"),
              (std::vector<std::string>{"Ports", "COM9", "COM10"}));
    // The listing and the key lookup read a header line the same way.
    EXPECT_EQ(platform::profile::GetPrivateProfileString("COM9", "key", "<none>", dir / "a.ini"),
              "[not a section]");
    EXPECT_TRUE(platform::profile::GetPrivateProfileSectionNames(dir / "missing.ini").empty());
}

TEST(UsbIdTest, NormalisesToFourLowerCaseHexDigits) {
    // Spaces and a 0x prefix are dropped, hex digits are lower-cased and short ids are left-padded
    // with zeros, so "1" becomes "0001". More than four digits, an inner space, a non-hex
    // character or a bare 0x all give an empty id.
    const std::pair<const char*, const char*> cases[] = {
        {"0403", "0403"}, {"10C4", "10c4"}, {" ea60 ", "ea60"}, {"0x403", "0403"}, {"1", "0001"},
        {"", ""},         {"12345", ""},    {"04 03", ""},      {"xyz", ""},       {"0x", ""},
    };
    for (const auto& [text, id] : cases) EXPECT_EQ(NormalizeUsbId(text), id) << '"' << text << '"';
}

}  // namespace

}  // namespace kivrel::platform::ports
