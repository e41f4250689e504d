#pragma once
#include <cstdio>
#include <cstdlib>

namespace kivrel::fuzz {

// A property a fuzz target found broken: said where, then abort(), which libFuzzer reports as a
// crash and keeps the input that caused it.
#define FUZZ_CHECK(condition)                                                                     \
    do {                                                                                          \
        if (!(condition)) {                                                                       \
            std::fprintf(stderr, "%s:%d: property failed: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                         \
        }                                                                                         \
    } while (false)

}  // namespace kivrel::fuzz
