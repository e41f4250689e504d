// Which port the tool opens, and why it says it could not: the windows' discovery and diagnosis.
#include <gtest/gtest.h>

#include "sim/serve/SimulatedDevice.h"
#include "tests/params/ParamsSimFixture.h"

namespace kivrel::params {

using namespace kivrel::tests::support;

namespace {

using sim::devices::SimKind;
using sim::serve::SimulatedDevice;

bool Holds(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST_F(ParamsSimTest, TheRemoteControllerIsFoundByTheSettingsIdsUnlessAPortIsNamed) {
    SimulatedDevice base(SimKind::Base, On(21));  // registered as 0403:6015, the settings' default
    ASSERT_TRUE(base.Start());
    EXPECT_EQ(Run({"pull", "base"}).status, 0);

    Write("Setting.ini", "[Settings]\r\nMAIN_VID=1234\r\nMAIN_PID=ABCD\r\n");
    const ToolRun byIds = Run({"pull", "base"});
    EXPECT_EQ(byIds.status, 4);
    EXPECT_TRUE(Holds(byIds.err, "串口未打开: 没有 USB ID 为 1234:abcd 的串口")) << byIds.err;
    EXPECT_TRUE(Holds(byIds.err, "kivrel-params pull: the port of the remote controller cannot be opened\n"));
    EXPECT_EQ(Run({"pull", "base", "--com=21"}).status, 0);
}

TEST_F(ParamsSimTest, ARoverPortThatIsNotThereGives4) {
    const ToolRun pull = Run({"pull", "rover", "--com=29"});
    EXPECT_EQ(pull.status, 4);
    EXPECT_TRUE(Holds(pull.err, "串口未打开: COM29: 没有这个串口")) << pull.err;
}

}  // namespace

}  // namespace kivrel::params
