/*
 * Runs the tool's entry point in this process, writing to string streams and using Setting.ini
 * from folder. Anything written straight to stderr during the run is captured and appended after
 * the tool's own messages.
 */
#include "tests/params/ParamsToolRun.h"

#include <gtest/gtest.h>

#include <sstream>

#include "params/ParamsTool.h"

namespace kivrel::params {

ToolRun RunParamsTool(const std::vector<std::string>& args, const std::filesystem::path& folder) {
    std::ostringstream out;
    std::ostringstream err;
    ParamsToolIo io{out, err, folder / "Setting.ini"};
    testing::internal::CaptureStderr();
    const int status = RunKivrelParams(args, io);
    const std::string captured = testing::internal::GetCapturedStderr();
    return {status, out.str(), err.str() + captured};
}

}  // namespace kivrel::params
