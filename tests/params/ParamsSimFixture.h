#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "sim/devices/SimOptions.h"
#include "tests/params/ParamsToolRun.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestPortMap.h"

namespace kivrel::params {

// kivrel-params in this process against simulated devices on pseudo-terminals, registered in a port
// map of the test's own (Automatic=0, so no serial device of the machine is touched). Setting.ini,
// absent unless a test writes one, and the parameter files lie in a fresh folder.
class ParamsSimTest : public testing::Test {
protected:
    /// A device on COM<com>, its status values still.
    static sim::devices::SimOptions On(int com) {
        sim::devices::SimOptions options;
        options.comNumber = com;
        options.seed = 1;
        options.animated = false;
        return options;
    }

    ToolRun Run(const std::vector<std::string>& args) const { return RunParamsTool(args, folder.Path()); }
    std::string Path(const std::string& name) const { return (folder / name).string(); }
    std::string Write(const std::string& name, const std::string& text) const {
        tests::support::WriteFileBytes(folder / name, text);
        return Path(name);
    }

    tests::support::TempDir folder;
    tests::support::TestPortMap portMap;  // before any device: they register in it
};

}  // namespace kivrel::params
