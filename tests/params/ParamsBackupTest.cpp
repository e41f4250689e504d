// The file pull writes is the file the window's backup before a firmware upgrade writes.
#include <gtest/gtest.h>

#include <chrono>

#include "configurator/core/HeadlessMessageLoop.h"
#include "sim/serve/SimulatedDevice.h"
#include "tests/params/BaseWindowInProcess.h"
#include "tests/params/DeviceParams.h"
#include "tests/params/ParamsSimFixture.h"
#include "tests/support/SampleFirmware.h"
#include "tests/support/TestDataHome.h"
#include "tests/support/TestParamSets.h"

namespace kivrel::params {

using namespace kivrel::tests::support;

namespace {

using namespace std::chrono_literals;

TEST_F(ParamsSimTest, PullWritesTheFileOfTheBackupBeforeAnUpgrade) {
    TestDataHome dataHome;
    sim::serve::SimulatedDevice device(sim::devices::SimKind::Base, On(21));
    ASSERT_TRUE(device.Start());
    StoreInDevice(device, test_sets::DistinctBaseParamSet());
    ASSERT_EQ(Run({"pull", "base", "-o", Path("pulled.kvlm")}).status, 0);

    // The window connects, downloads, and is given a master firmware to flash: it saves the
    // downloaded parameters before anything else.
    {
        BaseWindowInProcess window(folder / "Setting.ini");
        window.engine.OnButtonClicked(1002);  // connect
        ASSERT_EQ(window.loop.RunUntil([&] { return window.engine.DownloadedParamSet().has_value(); },
                                       std::chrono::steady_clock::now() + 10s),
                  configurator::core::HeadlessMessageLoop::End::Done);
        WriteSampleFirmware(folder / "master.bgsf", upgrade::FirmwareTarget::Master);
        window.view.openFileAnswer = folder / "master.bgsf";
        window.engine.OnButtonClicked(1031);  // open firmware
        window.engine.OnButtonClicked(1032);  // start upgrade
        window.engine.OnButtonClicked(1032);  // stop it
    }

    const std::vector<std::filesystem::path> backups = dataHome.Backups();
    ASSERT_EQ(backups.size(), 1u);
    EXPECT_EQ(ReadFileBytes(backups[0]), ReadFileBytes(Path("pulled.kvlm")));
}

}  // namespace

}  // namespace kivrel::params
