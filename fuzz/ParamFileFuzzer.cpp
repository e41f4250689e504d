// The parameter files of both programs on any file content: reading, writing and reading again
// gives the same set, and writing that set again gives the same bytes. kivrel-params' strict reader
// reads the windows' numbers wherever it takes a file, and takes every file the windows write.
#include <fuzzer/FuzzedDataProvider.h>

#include <filesystem>
#include <string>

#include "base/core/BaseParamFile.h"
#include "fuzz/FuzzCheck.h"
#include "fuzz/FuzzFolder.h"
#include "params/ParamFileReading.h"
#include "rover/core/RoverParamFile.h"
#include "tests/support/FileBytes.h"

namespace kivrel::fuzz {

namespace {

template <class Set>
void CheckStable(const std::filesystem::path& file, params::DeviceKind kind) {
    Set first;
    FUZZ_CHECK(ReadParamFile(file, first));
    const params::ParamFileRead strict = params::ReadParamValues(file, kind);
    if (strict.values) {
        Set taken{};
        params::StoreValues(*strict.values, taken);
        FUZZ_CHECK(taken == first);
    }
    FUZZ_CHECK(WriteParamFile(file, first));
    const std::string written = tests::support::ReadFileBytes(file);
    if (strict.values) FUZZ_CHECK(params::ReadParamValues(file, kind).values == params::ValuesOf(first));
    Set second;
    FUZZ_CHECK(ReadParamFile(file, second));
    FUZZ_CHECK(second == first);
    FUZZ_CHECK(WriteParamFile(file, second));
    FUZZ_CHECK(tests::support::ReadFileBytes(file) == written);
}

int TestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    const bool isRover = input.ConsumeBool();
    const std::filesystem::path file = FuzzFolder() / (isRover ? "params.kvlr" : "params.kvlb");
    tests::support::WriteFileBytes(file, input.ConsumeRemainingBytesAsString());
    if (isRover) {
        CheckStable<rover::core::RoverParams>(file, params::DeviceKind::Rover);
    } else {
        CheckStable<base::core::BaseParamSet>(file, params::DeviceKind::Base);
    }
    return 0;
}

}  // namespace

}  // namespace kivrel::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return kivrel::fuzz::TestOneInput(data, size);
}
