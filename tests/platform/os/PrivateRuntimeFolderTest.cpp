/*
 * Checks which folder PrivateRuntimeFolder returns across settings of XDG_RUNTIME_DIR,
 * XDG_CACHE_HOME and HOME. Each case builds a fresh temporary folder holding a private folder, one
 * open to all, and one of another user. It then sets the three variables and checks the result,
 * and for a folder it made, also its owner and mode.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "platform/os/PrivateRuntimeFolder.h"
#include "tests/support/EnvironmentGuard.h"
#include "tests/support/RunInChild.h"
#include "tests/support/TempDir.h"

namespace kivrel::platform::os {

namespace {

// The runtime folder counts only when it is this user's alone; else the folder is made under the
// cache folder, and nothing is used that another user could have put in the way.
TEST(PrivateRuntimeFolderTest, UsesOnlyAFolderNoOtherUserCanWriteTo) {
    enum class Expected { Runtime, UnderCache, UnderHome, None };
    enum Setting { Unset, Set, TakenByAnotherUser };
    const struct {
        const char* name;
        std::optional<std::string> runtime;  // "/name": a folder in the test folder; else as given
        Setting cacheHome;                   // TakenByAnotherUser: its kivrel folder is another's
        bool homeSet;
        Expected expected;
    } cases[] = {
        {"private runtime folder", "/private", Set, true, Expected::Runtime},
        {"no runtime folder", std::nullopt, Set, true, Expected::UnderCache},
        {"runtime folder open to others", "/open", Set, true, Expected::UnderCache},
        {"runtime folder of another user", "/others", Set, true, Expected::UnderCache},
        {"relative runtime folder", "private", Set, true, Expected::UnderCache},
        {"no cache folder set", std::nullopt, Unset, true, Expected::UnderHome},
        {"neither cache folder nor home", std::nullopt, Unset, false, Expected::None},
        {"cache folder taken by another user", std::nullopt, TakenByAnotherUser, true, Expected::None},
    };
    tests::support::EnvironmentGuard guard({"XDG_RUNTIME_DIR", "XDG_CACHE_HOME", "HOME"});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Only root can hand a folder to another user, so these cases are skipped otherwise.
        const bool needsRoot = c.runtime == "/others" || c.cacheHome == TakenByAnotherUser;
        if (needsRoot && geteuid() != 0) continue;
        tests::support::TempDir dir;
        for (const auto& [folder, mode] : {std::pair{"private", 0700}, {"open", 0777}, {"others", 0700}}) {
            // chmod follows mkdir because the umask masks the mode given to mkdir, and 0777 would
            // not reach the open folder.
            ASSERT_EQ(mkdir((dir / folder).c_str(), mode), 0);
            ASSERT_EQ(chmod((dir / folder).c_str(), mode), 0);
        }
        tests::support::GiveToOrdinaryUser(dir / "others");
        if (c.cacheHome == TakenByAnotherUser) {
            std::filesystem::create_directories(dir / "cache" / "kivrel");
            tests::support::GiveToOrdinaryUser(dir / "cache" / "kivrel");
        }
        // "/name" resolves inside the temporary folder; any other value is passed as is, so
        // "private" stays a relative path.
        const auto runtime = [&](const std::string& value) {
            return value.starts_with('/') ? (dir / value.substr(1)).string() : value;
        };
        tests::support::EnvironmentGuard::Set("XDG_RUNTIME_DIR",
                                              c.runtime ? std::optional(runtime(*c.runtime)) : std::nullopt);
        tests::support::EnvironmentGuard::Set(
            "XDG_CACHE_HOME", c.cacheHome != Unset ? std::optional((dir / "cache").string()) : std::nullopt);
        tests::support::EnvironmentGuard::Set(
            "HOME", c.homeSet ? std::optional((dir / "home").string()) : std::nullopt);

        const std::filesystem::path folder = PrivateRuntimeFolder();

        switch (c.expected) {
            case Expected::Runtime:
                EXPECT_EQ(folder, runtime(*c.runtime));
                break;
            case Expected::UnderCache:
                // Only the parent is fixed for a folder the call made; its name is checked by its
                // prefix below.
                EXPECT_EQ(folder.parent_path(), dir / "cache" / "kivrel");
                break;
            case Expected::UnderHome:
                // Without XDG_CACHE_HOME, the folder is made under HOME/.cache.
                EXPECT_EQ(folder.parent_path(), dir / "home" / ".cache" / "kivrel");
                break;
            case Expected::None:
                // An empty path means no folder could be used.
                EXPECT_EQ(folder, std::filesystem::path());
                break;
        }
        // A folder the call made must belong to this user with mode exactly 0700.
        if (c.expected == Expected::UnderCache || c.expected == Expected::UnderHome) {
            EXPECT_TRUE(folder.filename().string().starts_with("runtime-")) << folder;
            struct stat info {};
            ASSERT_EQ(stat(folder.c_str(), &info), 0);
            EXPECT_EQ(info.st_uid, geteuid());
            EXPECT_EQ(info.st_mode & 0777, 0700u);
        }
    }
}

}  // namespace

}  // namespace kivrel::platform::os
