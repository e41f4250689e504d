// Where the file dialogs of a program started from the desktop begin.
#include <gtest/gtest.h>

#include <filesystem>

#include "configurator/gui/FileDialogStart.h"
#include "tests/support/EnvironmentGuard.h"
#include "tests/support/TempDir.h"

namespace kivrel::configurator::gui {

using namespace kivrel::tests::support;

namespace {

// The cases run in order against one home folder: a start outside the configuration folder stays
// as it is, while one inside it, directly or through the link, becomes Documents if that exists,
// otherwise home.
TEST(FileDialogStartTest, TheConfigurationFolderGivesWayToDocumentsOrHome) {
    EnvironmentGuard environment({"HOME", "XDG_CONFIG_HOME"});
    TempDir home;
    TempDir elsewhere;
    const std::filesystem::path config = home / ".config";
    std::filesystem::create_directories(config / "kivrel");
    // The link reaches the configuration folder under another name, so the third case checks that
    // the link is resolved, not just its text.
    std::filesystem::create_symlink(config / "kivrel", home / "settings-link");
    EnvironmentGuard::Set("HOME", home.Path().string());
    EnvironmentGuard::Set("XDG_CONFIG_HOME", config.string());

    const struct {
        std::filesystem::path start;
        bool documentsExist;
        std::filesystem::path expected;
    } cases[] = {
        {elsewhere.Path(), true, elsewhere.Path()},
        {config / "kivrel", true, home / "Documents"},
        {home / "settings-link", true, home / "Documents"},
        {config / "kivrel", false, home.Path()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start.string());
        // Documents exists for the first three cases and is removed before the last one, which
        // therefore expects home itself.
        if (c.documentsExist) {
            std::filesystem::create_directories(home / "Documents");
        } else {
            std::filesystem::remove(home / "Documents");
        }
        EXPECT_EQ(FileDialogStartFolder(c.start), c.expected);
    }
}

}  // namespace

}  // namespace kivrel::configurator::gui
