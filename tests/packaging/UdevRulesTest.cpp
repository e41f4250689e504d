// The device rules of the package: their syntax (as udev reads it) and what they do to the devices
// of the remote controller and to others that look alike.
#include <gtest/gtest.h>

#include "platform/ports/DeviceRules.h"
#include "tests/packaging/UdevRules.h"
#include "tests/support/FileBytes.h"

namespace kivrel::tests::packaging {

using namespace kivrel::tests::support;

namespace {

UdevRules PackagedRules() { return ParseUdevRules(ReadFileBytes(KIVREL_UDEV_RULES)); }

// A tty of a USB serial converter: the tty, its USB interface, the USB device with the ids.
UdevEvent SerialConverter(const std::string& vid, const std::string& pid) {
    UdevEvent event;
    event.m_chain = {{"tty", {{"dev", "188:0"}}},
                     {"usb", {{"bInterfaceNumber", "00"}}},
                     {"usb", {{"idVendor", vid}, {"idProduct", pid}, {"serial", "DK0ABC12"}}}};
    return event;
}

// A USB device node (what libusb opens) or one of its interfaces.
UdevEvent UsbNode(const std::string& devtype, const std::string& vid, const std::string& pid) {
    UdevEvent event;
    event.m_env["DEVTYPE"] = devtype;
    event.m_chain = {{"usb", {{"idVendor", vid}, {"idProduct", pid}}}};
    return event;
}

}  // namespace

TEST(UdevRulesTest, PackagedRulesParseWithoutErrors) {
    const UdevRules rules = PackagedRules();
    EXPECT_GE(rules.m_rules.size(), 6u);
    EXPECT_TRUE(rules.m_errors.empty()) << ::testing::PrintToString(rules.m_errors);
}

TEST(UdevRulesTest, ReaderRejectsWhatBreaksARule) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"SUBSYSTEM==\"tty\", TAG+=\"uaccess\"  # seat access\n",
         "line 1: expected \",\" at \"# seat access\""},
        {"SUBSYSTEM==\"tty\", MODE=0666\n", "line 1: the value of MODE is not in double quotes"},
        {"ATTRS{idVendor}=\"0403\"\n", "line 1: ATTRS cannot be assigned"},
        {"ENV=\"1\"\n", "line 1: ENV needs {name}"},
        {"\nSUBSYTEM==\"tty\"\n", "line 2: unknown key SUBSYTEM"},
        {"SUBSYSTEM==\"tty\" TAG+=\"uaccess\"\n", "line 1: expected \",\" at \"TAG+=\"uaccess\"\""},
        {"ACTION==\"remove\", GOTO=\"kivrel_end\"\nLABEL=\"kivrel_ende\"\n",
         "line 1: GOTO to a missing LABEL kivrel_end"},
    };
    for (const auto& c : cases) {
        const UdevRules rules = ParseUdevRules(c.text);
        ASSERT_EQ(rules.m_errors.size(), 1u) << c.text;
        EXPECT_EQ(rules.m_errors[0], c.error);
    }
    // A continued line is one rule; a comment on a line of its own is no rule.
    const UdevRules continued = ParseUdevRules("# note\nSUBSYSTEM==\"tty\", \\\n  TAG+=\"uaccess\"\n");
    EXPECT_TRUE(continued.m_errors.empty());
    ASSERT_EQ(continued.m_rules.size(), 1u);
    EXPECT_EQ(continued.m_rules[0].m_pairs.size(), 2u);
}

TEST(UdevRulesTest, ControllerDevicesGetSeatAccessAndModemManagerKeptAway) {
    const UdevRules rules = PackagedRules();
    const struct {
        const char* name;
        UdevEvent event;
        bool marked;
    } cases[] = {
        {"master converter 0403:6015", SerialConverter("0403", "6015"), true},
        {"slave converter 10c4:ea60", SerialConverter("10c4", "ea60"), true},
        {"gamepad node ceea:3b5d", UsbNode("usb_device", "ceea", "3b5d"), true},
        {"gamepad interface", UsbNode("usb_interface", "ceea", "3b5d"), false},
        {"other FTDI converter 0403:6001", SerialConverter("0403", "6001"), false},
        {"USB node of a converter", UsbNode("usb_device", "0403", "6015"), false},
    };
    for (const auto& c : cases) {
        UdevEvent event = c.event;
        ApplyUdevRules(rules, event);
        EXPECT_EQ(event.m_env.count("KIVREL_DEVICE") > 0, c.marked) << c.name;
        EXPECT_EQ(event.m_env["ID_MM_DEVICE_IGNORE"] == "1", c.marked) << c.name;
        EXPECT_EQ(event.m_tags.count("uaccess") > 0, c.marked) << c.name;
        EXPECT_EQ(event.m_strMode, "") << c.name << ": the rules never widen a device's mode";
    }
    UdevEvent removed = SerialConverter("0403", "6015");
    removed.m_strAction = "remove";
    ApplyUdevRules(rules, removed);
    EXPECT_TRUE(removed.m_tags.empty());
}

// The programs' advice to install the rules holds for exactly the converters the rules name.
TEST(UdevRulesTest, TheProgramsKnowWhichConvertersTheRulesName) {
    const UdevRules rules = PackagedRules();
    for (const auto& [vid, pid] :
         {std::pair{"0403", "6015"}, std::pair{"10c4", "ea60"}, std::pair{"0403", "6001"},
          std::pair{"10c4", "ea70"}, std::pair{"1a86", "7523"}}) {
        UdevEvent event = SerialConverter(vid, pid);
        ApplyUdevRules(rules, event);
        EXPECT_EQ(platform::ports::DeviceRulesCover(vid, pid), event.m_tags.count("uaccess") > 0)
            << vid << ":" << pid;
    }
}

}  // namespace kivrel::tests::packaging
