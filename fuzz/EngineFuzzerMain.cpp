#include "fuzz/EngineFuzzerMain.h"

#include <cstddef>
#include <cstdint>

#include "tests/support/TestPortMap.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    static kivrel::tests::support::TestPortMap
        ports;  // no port exists, and no device of the machine is ever opened
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    kivrel::fuzz::FuzzOneEngineSession(input);
    return 0;
}
