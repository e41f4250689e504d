/*
 * Tests where parameter backups go and how they are named. The folder comes from XDG_DATA_HOME or
 * HOME, and a new name carries the local time plus a counter that avoids existing files. Saving
 * creates the folder, writes through the caller's callback and reports the outcome on stderr. Each
 * test lists in its EnvironmentGuard the variables it changes before setting them.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "configurator/core/ParamBackup.h"
#include "tests/support/EnvironmentGuard.h"
#include "tests/support/TempDir.h"

namespace kivrel::configurator::core {

using namespace kivrel::tests::support;

namespace {

TEST(ParamBackupTest, FolderFromDataHomeElseHome) {
    EnvironmentGuard guard({"XDG_DATA_HOME", "HOME"});
    struct Case {
        std::optional<std::string> dataHome, home;
        std::string folder;
    };
    // Only an absolute, non-empty XDG_DATA_HOME is used as given. Otherwise an absolute HOME gives
    // its .local/share path. With neither, the folder is the empty path.
    const Case cases[] = {
        {"/data", "/home/u", "/data/kivrel/backups"},
        {"relative/data", "/home/u", "/home/u/.local/share/kivrel/backups"},
        {std::nullopt, "/home/u", "/home/u/.local/share/kivrel/backups"},
        {"", "/home/u", "/home/u/.local/share/kivrel/backups"},
        {std::nullopt, std::nullopt, ""},
        {"relative", "also-relative", ""},
    };
    for (const Case& c : cases) {
        EnvironmentGuard::Set("XDG_DATA_HOME", c.dataHome);
        EnvironmentGuard::Set("HOME", c.home);
        // The streamed value names the failing case by its data home.
        EXPECT_EQ(ParamBackupFolder(), std::filesystem::path(c.folder)) << c.dataHome.value_or("(unset)");
    }
}

TEST(ParamBackupTest, NamesCarryTheLocalTimeAndNeverReuseAFile) {
    // TZ is set to UTC and tzset is called, so the local time written into the name is the UTC
    // time of now.
    EnvironmentGuard guard({"TZ"});
    EnvironmentGuard::Set("TZ", "UTC");
    tzset();
    TempDir dir;
    // 2026-12-17 01:02:03 UTC
    const auto now = std::chrono::system_clock::time_point(std::chrono::seconds(1797469323));
    const std::filesystem::path first = NewBackupPath(dir.Path(), "base-params", ".kvlm", now);
    EXPECT_EQ(first, dir / "base-params-20261217-010203.kvlm");
    std::ofstream(first) << "x";
    // The first name now exists, so the same second gets the suffix -2; once that exists too, the
    // next call gives -3.
    const std::filesystem::path second = NewBackupPath(dir.Path(), "base-params", ".kvlm", now);
    EXPECT_EQ(second, dir / "base-params-20261217-010203-2.kvlm");
    std::ofstream(second) << "x";
    EXPECT_EQ(NewBackupPath(dir.Path(), "base-params", ".kvlm", now),
              dir / "base-params-20261217-010203-3.kvlm");
}

TEST(ParamBackupTest, SaveCreatesTheFolderAndSaysWhereTheCopyWent) {
    EnvironmentGuard guard({"XDG_DATA_HOME"});
    TempDir dir;
    EnvironmentGuard::Set("XDG_DATA_HOME", dir.Path().string());
    testing::internal::CaptureStderr();
    // The writer returns whether the stream is still good after writing, so the save's result
    // depends on the write itself.
    const std::optional<std::filesystem::path> saved =
        SaveParamBackup("rover-params", ".kvlr",
                        [](const std::filesystem::path& path) { return !!(std::ofstream(path) << "set"); });
    const std::string said = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->parent_path(), dir / "kivrel" / "backups");
    EXPECT_TRUE(std::filesystem::is_regular_file(*saved));
    // The message on stderr contains the full path of the copy.
    EXPECT_NE(said.find(saved->string()), std::string::npos) << said;
}

TEST(ParamBackupTest, FailuresAreSaidAndGiveNoPath) {
    EnvironmentGuard guard({"XDG_DATA_HOME"});
    TempDir dir;
    std::ofstream(dir / "file") << "in the way";
    // In the first case XDG_DATA_HOME is a regular file, so the backups folder cannot be made
    // there. In the second the folder can be made, and only the writer fails.
    const std::optional<std::string> dataHomes[] = {(dir / "file").string(), dir.Path().string()};
    for (const std::optional<std::string>& dataHome : dataHomes) {
        EnvironmentGuard::Set("XDG_DATA_HOME", dataHome);
        testing::internal::CaptureStderr();
        // A data home that is a file leaves no folder; a writer that fails leaves no copy.
        const std::optional<std::filesystem::path> saved =
            SaveParamBackup("base-params", ".kvlm", [](const std::filesystem::path&) { return false; });
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(saved.has_value());
        // Both failures are checked for the same phrase, so either cause must produce it.
        EXPECT_NE(said.find("without one"), std::string::npos) << said;
    }
}

}  // namespace

}  // namespace kivrel::configurator::core
