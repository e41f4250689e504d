#pragma once
#include <fuzzer/FuzzedDataProvider.h>

namespace kivrel::fuzz {

// The libFuzzer entry points of the engine fuzzers (EngineFuzzerMain.cpp) call this, which each
// engine fuzzer defines: one session of its program driven by input.
void FuzzOneEngineSession(FuzzedDataProvider& input);

}  // namespace kivrel::fuzz
