#include <gtest/gtest.h>

#include <optional>

#include "platform/ports/SerialDeviceScan.h"
#include "platform/ports/SerialPortList.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TempDir.h"

namespace kivrel::platform::ports {

using namespace kivrel::tests::support;

namespace fs = std::filesystem;

namespace {

// A small sysfs and /dev in a temporary folder, shaped like the kernel's: a class/tty entry per
// tty with its "type" attribute and a "device" link into devices/, a "driver" link from the
// device to the driver, and USB ids on the USB device above the tty's device.
class FakeMachine {
public:
    SerialDeviceRoots Roots() const { return {m_dir / "sys", m_dir / "dev"}; }
    fs::path Dev(const std::string& name) const { return m_dir / "dev" / name; }

    void AddNode(const std::string& name) {
        fs::create_directories(m_dir / "dev");
        WriteFileBytes(Dev(name), "");
    }

    // A tty whose device sits at devices/<device>; no driver link when driver is empty.
    void AddTty(const std::string& name, const std::string& device, const std::string& driver,
                std::optional<int> type = std::nullopt) {
        AddNode(name);
        const fs::path classDir = m_dir / "sys/class/tty" / name;
        const fs::path deviceDir = m_dir / "sys/devices" / device;
        fs::create_directories(classDir);
        fs::create_directories(deviceDir);
        fs::create_directory_symlink(deviceDir, classDir / "device");
        if (type) WriteFileBytes(classDir / "type", std::to_string(*type) + "\n");
        if (!driver.empty()) {
            const fs::path driverDir = m_dir / "sys/bus/any/drivers" / driver;
            fs::create_directories(driverDir);
            fs::create_directory_symlink(driverDir, deviceDir / "driver");
        }
    }

    void AddUsbIds(const std::string& usbDevice, const std::string& vid, const std::string& pid,
                   const std::string& product) {
        const fs::path dir = m_dir / "sys/devices" / usbDevice;
        fs::create_directories(dir);
        WriteFileBytes(dir / "idVendor", vid + "\n");
        WriteFileBytes(dir / "idProduct", pid + "\n");
        if (!product.empty()) WriteFileBytes(dir / "product", product + "\n");
    }

private:
    TempDir m_dir;
};

constexpr const char* kUsb = "pci0000:00/0000:00:14.0/usb1";

// The machine of every test below: two real UARTs, three kinds of phantom or stale ttyS nodes,
// two FTDI converters with a gap in their numbering, one CDC-ACM device, and unrelated nodes.
void Populate(FakeMachine& machine) {
    machine.AddTty("ttyS0", "pnp0/00:01", "serial", 4);
    machine.AddTty("ttyS1", "platform/serial8250/serial8250:0.1", "serial8250", 0);  // no UART behind it
    machine.AddTty("ttyS2", "platform/serial8250/serial8250:0.2", "");               // no driver bound
    machine.AddNode("ttyS3");                                                        // no sysfs entry
    machine.AddTty("ttyS10", "platform/serial8250/serial8250:0.10", "port", 4);
    machine.AddTty("ttyUSB10", std::string(kUsb) + "/1-3/1-3:1.0/ttyUSB10", "ftdi_sio");
    machine.AddUsbIds(std::string(kUsb) + "/1-3", "0403", "6015", "");
    machine.AddTty("ttyUSB2", std::string(kUsb) + "/1-1/1-1:1.0/ttyUSB2", "ftdi_sio");
    machine.AddUsbIds(std::string(kUsb) + "/1-1", "0403", "6015", "FT230X Basic UART");
    machine.AddTty("ttyACM0", std::string(kUsb) + "/1-2/1-2:1.0", "cdc_acm");
    machine.AddUsbIds(std::string(kUsb) + "/1-2", "10C4", "EA60", "");
    machine.AddNode("ttyUSBx");
    machine.AddNode("tty5");
    machine.AddNode("ttyACM");
}

struct Expected {
    int port;
    std::string device;  // file name under dev
    std::string vid, pid, description;
};

void ExpectPorts(const std::vector<SerialInfo>& list, const std::vector<Expected>& expected,
                 const FakeMachine& machine) {
    ASSERT_EQ(list.size(), expected.size());
    for (size_t i = 0; i < list.size(); ++i) {
        SCOPED_TRACE(expected[i].device);
        const std::string device = expected[i].device.starts_with('/')
                                       ? expected[i].device
                                       : machine.Dev(expected[i].device).string();
        const std::string name = "COM" + std::to_string(expected[i].port);
        EXPECT_EQ(list[i].m_nPort, expected[i].port);
        EXPECT_EQ(list[i].m_strPortName, name);
        EXPECT_EQ(list[i].m_strDevicePath, device);
        EXPECT_EQ(list[i].m_strVid, expected[i].vid);
        EXPECT_EQ(list[i].m_strPid, expected[i].pid);
        EXPECT_EQ(list[i].m_strDeviceDesc, expected[i].description);
        EXPECT_EQ(list[i].m_strFriendlyName, expected[i].description + " (" + name + ")");
    }
}

TEST(SerialDeviceScanTest, NumbersKindsInTurnByIndexWithoutPhantoms) {
    FakeMachine machine;
    Populate(machine);
    TempDir noMap;
    ExpectPorts(ListSerialPorts(noMap / "ports.ini", machine.Roots()),
                {
                    {1, "ttyS0", "", "", "serial"},
                    {2, "ttyS10", "", "", "port"},
                    {3, "ttyUSB2", "0403", "6015", "FT230X Basic UART"},
                    {4, "ttyUSB10", "0403", "6015", "ftdi_sio"},
                    {5, "ttyACM0", "10c4", "ea60", "cdc_acm"},
                },
                machine);
}

TEST(SerialDeviceScanTest, MappedPortsComeFirstAndFoundOnesTakeTheFreeNumbers) {
    FakeMachine machine;
    Populate(machine);
    TempDir dir;
    WriteFileBytes(dir / "ports.ini",
                   "[COM2]\ndevice=/dev/pts/9\ndescription=Simulated rover\n[COM4]\ndevice=" +
                       machine.Dev("ttyUSB10").string() + "\nvid=0403\npid=6001\n");
    ExpectPorts(ListSerialPorts(dir / "ports.ini", machine.Roots()),
                {
                    {2, "/dev/pts/9", "", "", "Simulated rover"},
                    // The map's entry wins over the device it names, which is not listed twice.
                    {4, "ttyUSB10", "0403", "6001", machine.Dev("ttyUSB10").string()},
                    {1, "ttyS0", "", "", "serial"},
                    {3, "ttyS10", "", "", "port"},
                    {5, "ttyUSB2", "0403", "6015", "FT230X Basic UART"},
                    {6, "ttyACM0", "10c4", "ea60", "cdc_acm"},
                },
                machine);
}

TEST(SerialDeviceScanTest, AutomaticOffListsOnlyTheMappedPorts) {
    FakeMachine machine;
    Populate(machine);
    TempDir dir;
    WriteFileBytes(dir / "ports.ini", "[Ports]\nAutomatic=0\n[COM9]\ndevice=/dev/pts/4\n");
    ExpectPorts(ListSerialPorts(dir / "ports.ini", machine.Roots()),
                {{9, "/dev/pts/4", "", "", "/dev/pts/4"}}, machine);
}

TEST(SerialDeviceScanTest, MissingRootsFindNothing) {
    TempDir empty;
    EXPECT_TRUE(ScanSerialDevices({empty / "sys", empty / "dev"}).empty());
}

}  // namespace

}  // namespace kivrel::platform::ports
