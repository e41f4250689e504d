/*
 * Makes one TempDir on the first call, keeps it in a function-local static, and returns its path.
 */
#include "fuzz/FuzzFolder.h"

#include <memory>

#include "tests/support/TempDir.h"

namespace kivrel::fuzz {

const std::filesystem::path& FuzzFolder() {
    static const auto folder = std::make_unique<tests::support::TempDir>();
    return folder->Path();
}

}  // namespace kivrel::fuzz
