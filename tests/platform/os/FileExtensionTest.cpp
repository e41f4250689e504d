/*
 * Checks that LowerFileExtension returns the text after the last dot of the file name, in lower
 * case. A leading dot counts. A trailing dot, no dot, or a dot only in a folder name gives an
 * empty extension.
 */
#include <gtest/gtest.h>

#include "platform/os/FileExtension.h"

namespace kivrel::platform::os {

namespace {

TEST(FileExtensionTest, LastDotOfTheFileNameInLowerCase) {
    const struct {
        const char* path;
        const char* extension;
    } cases[] = {
        {"fw.bgsf", "bgsf"},
        {"/home/ann/FW.BGSF", "bgsf"},
        {".bmcf", "bmcf"},
        {"/tmp/.Sgcf", "sgcf"},
        {"fw.tar.gz", "gz"},
        {"fw", ""},
        {"fw.", ""},
        {"/tmp/dir.d/fw", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(LowerFileExtension(c.path), c.extension);
    }
}

}  // namespace

}  // namespace kivrel::platform::os
