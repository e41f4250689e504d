#include "fuzz/FuzzFolder.h"

#include <memory>

#include "tests/support/TempDir.h"

const std::filesystem::path& FuzzFolder() {
    static const auto folder = std::make_unique<TempDir>();
    return folder->Path();
}
