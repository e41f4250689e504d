/*
 * Checks how detected serial ports become table rows and how those rows are printed.
 * BuildPortTable adds a by-id link name, the USB ids, whether the device can be opened, and
 * whether the base program would pick the port. FormatPortTable turns the rows into aligned text
 * with the pick marked.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/ports/PortTable.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TempDir.h"

namespace kivrel::platform::ports {

using namespace kivrel::tests::support;

namespace fs = std::filesystem;

namespace {

// Fills only the fields that BuildPortTable reads.
SerialInfo Port(int number, const std::string& device, const std::string& vid, const std::string& pid,
                const std::string& description) {
    SerialInfo info;
    info.m_nPort = number;
    info.m_strDevicePath = device;
    info.m_strVid = vid;
    info.m_strPid = pid;
    info.m_strDeviceDesc = description;
    return info;
}

}  // namespace

TEST(PortTableTest, RowsNameByIdLinkIdsAccessAndTheBasePick) {
    // As root, any existing file opens, so ttyUSB0, written as an empty file, reads "yes" and the
    // never-created ttyS0 reads "missing". A port without ids shows "-". by-id gives the name of
    // the link that resolves to the device. The pick is matched against 10C4:EA60 whatever the
    // case.
    if (geteuid() != 0) GTEST_SKIP() << "the access column is checked as root";
    TempDir dir;
    WriteFileBytes(dir / "ttyUSB0", "");
    WriteFileBytes(dir / "ttyUSB1", "");
    fs::create_directories(dir / "by-id");
    fs::create_symlink("../ttyUSB1", dir / "by-id" / "usb-Silicon_Labs_CP2102N-if00-port0");
    const std::vector<SerialInfo> ports = {
        Port(1, (dir / "ttyS0").string(), "", "", "serial8250"),
        Port(2, (dir / "ttyUSB0").string(), "0403", "6015", "FT230X Basic UART"),
        Port(3, (dir / "ttyUSB1").string(), "10c4", "ea60", "CP2102N"),
    };
    const std::vector<PortTableRow> rows = BuildPortTable(ports, dir / "by-id", "10C4", "EA60");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].m_strAccess, "missing");
    EXPECT_EQ(rows[0].m_strIds, "-");
    EXPECT_EQ(rows[1].m_strById, "-");
    EXPECT_EQ(rows[1].m_strAccess, "yes");
    EXPECT_EQ(rows[2].m_strById, "usb-Silicon_Labs_CP2102N-if00-port0");
    EXPECT_EQ(rows[2].m_strIds, "10c4:ea60");
    EXPECT_FALSE(rows[1].m_bPicked);
    EXPECT_TRUE(rows[2].m_bPicked);
}

TEST(PortTableTest, TextMarksThePickOrSaysThatNothingMatches) {
    // Fields in order: number, device, by-id name, ids, description, access, picked.
    const std::vector<PortTableRow> rows = {
        {1, "/dev/ttyS0", "-", "-", "serial8250", "no (not in group dialout)", false},
        {20, "/dev/pts/4", "-", "0403:6015", "Simulated remote controller", "yes", true},
    };
    // Columns are as wide as their longest entry with two spaces between them, and "*" marks the
    // picked row and the closing line. With no rows, "403" is still printed as 0403.
    EXPECT_EQ(
        FormatPortTable(rows, "0403", "6015"),
        "   PORT   DEVICE      BY-ID  USB        CAN OPEN                   DESCRIPTION\n"
        "   COM1   /dev/ttyS0  -      -          no (not in group dialout)  serial8250\n"
        "*  COM20  /dev/pts/4  -      0403:6015  yes                        Simulated remote controller\n"
        "* KivrelBaseMainPC would connect to COM20 (USB ids 0403:6015).\n");
    EXPECT_EQ(FormatPortTable({}, "403", "6015"),
              "No serial ports.\nKivrelBaseMainPC would find no port with the USB ids 0403:6015.\n");
}

}  // namespace kivrel::platform::ports
