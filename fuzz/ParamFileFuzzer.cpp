// The parameter files of both programs on any file content: reading, writing and reading again
// gives the same set, and writing that set again gives the same bytes.
#include <fuzzer/FuzzedDataProvider.h>

#include <filesystem>
#include <string>

#include "base/core/BaseParamFile.h"
#include "fuzz/FuzzCheck.h"
#include "fuzz/FuzzFolder.h"
#include "rover/core/RoverParamFile.h"
#include "tests/support/FileBytes.h"

namespace {

template <class Set>
void CheckStable(const std::filesystem::path& file) {
    Set first;
    FUZZ_CHECK(ReadParamFile(file, first));
    FUZZ_CHECK(WriteParamFile(file, first));
    const std::string written = kivrel::tests::support::ReadFileBytes(file);
    Set second;
    FUZZ_CHECK(ReadParamFile(file, second));
    FUZZ_CHECK(second == first);
    FUZZ_CHECK(WriteParamFile(file, second));
    FUZZ_CHECK(kivrel::tests::support::ReadFileBytes(file) == written);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    const bool rover = input.ConsumeBool();
    const std::filesystem::path file = kivrel::fuzz::FuzzFolder() / (rover ? "params.kvlr" : "params.kvlb");
    kivrel::tests::support::WriteFileBytes(file, input.ConsumeRemainingBytesAsString());
    if (rover) {
        CheckStable<kivrel::rover::core::RoverParams>(file);
    } else {
        CheckStable<kivrel::base::core::BaseParamSet>(file);
    }
    return 0;
}
