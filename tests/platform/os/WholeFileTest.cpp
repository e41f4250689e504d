#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <random>
#include <sstream>
#include <thread>

#include "platform/os/WholeFile.h"
#include "platform/profile/Profile.h"
#include "tests/support/FileBytes.h"
#include "tests/support/RunInChild.h"
#include "tests/support/TempDir.h"

namespace kivrel::platform::os {

using namespace kivrel::tests::support;

namespace {

// A process id that no process has any more.
pid_t GonePid() {
    const pid_t child = fork();
    if (child == 0) _exit(0);
    waitpid(child, nullptr, 0);
    return child;
}

// A FIFO, a device or a folder in place of a settings or parameter file reads as unreadable at
// once, is never written, and stays what it was; so does a file far too large to be one.
TEST(WholeFileTest, OnlyRegularFilesOfSaneSizeAreReadOrWritten) {
    TempDir dir;
    ASSERT_EQ(mkfifo((dir / "fifo.ini").c_str(), 0600), 0);
    ASSERT_EQ(mkfifo((dir / "fed.ini").c_str(), 0600), 0);
    std::filesystem::create_symlink(dir / "fifo.ini", dir / "link.ini");
    std::filesystem::create_directory(dir / "folder.ini");
    WriteFileBytes(dir / "huge.ini", "[A]\r\nk=1\r\n");
    std::filesystem::resize_file(dir / "huge.ini", 100u << 20);
    // A FIFO with a writer that never writes: a blocking read would wait for good.
    const int writer = open((dir / "fed.ini").c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(writer, 0);

    for (const char* name : {"fifo.ini", "fed.ini", "link.ini", "folder.ini", "huge.ini", "/dev/null"}) {
        SCOPED_TRACE(name);
        const std::filesystem::path file = dir / name;
        const int outcome = RunInChild(
            [&] {
                std::string bytes;
                if (ReadWholeFile(file, bytes) != FileReadResult::Failed) return 1;
                if (platform::profile::WritePrivateProfileString("A", "k", "2", file)) return 2;
                if (platform::profile::GetPrivateProfileString("A", "k", "none", file) != "none") return 3;
                return 0;
            },
            std::chrono::seconds(5));
        EXPECT_EQ(outcome, 0) << "-1: hung";
    }
    close(writer);
    struct stat info {};
    ASSERT_EQ(stat((dir / "fifo.ini").c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    EXPECT_EQ(std::filesystem::file_size(dir / "huge.ini"), 100u << 20);
    EXPECT_EQ(FolderEntries(dir.Path()),
              (std::vector<std::string>{"fed.ini", "fifo.ini", "folder.ini", "huge.ini", "link.ini"}));

    WriteFileBytes(dir / "huge.ini", "[A]\r\nk=1\r\n" + std::string(kWholeFileMaxBytes / 2, ';'));
    EXPECT_EQ(platform::profile::GetPrivateProfileString("A", "k", "none", dir / "huge.ini"), "1")
        << "a large but sane file is still read";
}

// A save killed between creating and renaming its temporary leaves it behind; the next write of
// the same file removes those of processes that are gone, and only those.
TEST(WholeFileTest, NextWriteRemovesTemporariesOfGoneProcesses) {
    TempDir dir;
    const std::string gone = std::to_string(GonePid());
    const std::vector<std::string> stale = {".f.ini.tmp-" + gone + "-0", ".f.ini.tmp-" + gone + "-17"};
    const std::vector<std::string> kept = {
        ".f.ini.tmp-1-0",                                  // a live process may still rename it
        ".f.ini.tmp-" + std::to_string(getpid()) + "-99",  // this process's own
        ".g.ini.tmp-" + gone + "-0",                       // another file's
        ".f.ini.tmp-" + gone + "x-0",                      // not a name of ours
        ".f.ini.tmp-" + gone,
    };
    WriteFileBytes(dir / "f.ini", "[A]\r\nk=0\r\n");
    for (const auto& name : stale) WriteFileBytes(dir / name, "[A]\r\nk=half");
    for (const auto& name : kept) WriteFileBytes(dir / name, "x");

    ASSERT_TRUE(platform::profile::WritePrivateProfileString("A", "k", "1", dir / "f.ini"));

    std::vector<std::string> expected = kept;
    expected.push_back("f.ini");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FolderEntries(dir.Path()), expected);
    EXPECT_EQ(platform::profile::GetPrivateProfileString("A", "k", "", dir / "f.ini"), "1");
}

// The new content of a private file is never readable by others, not even while it is being
// written. A file size limit stops the save at its first byte past the limit, with the temporary
// file as it was created: its permission bits then are those it had from its creation on.
TEST(WholeFileTest, TemporaryFileIsCreatedWithTheFilesPermissions) {
    const auto octal = [](mode_t mode) {
        std::ostringstream text;
        text << std::oct << (mode & 07777);
        return text.str();
    };
    for (const mode_t mode : {0600, 0640, 0751}) {
        SCOPED_TRACE(octal(mode));
        TempDir dir;
        WriteFileBytes(dir / "f.kvlm", "old");
        ASSERT_EQ(chmod((dir / "f.kvlm").c_str(), mode), 0);
        const int outcome = RunInChild([&] {
            umask(0);  // the widest bits a creation can give
            const rlimit limit{16, 16};
            signal(SIGXFSZ, [](int) { _exit(3); });  // leaves the temporary file behind
            return setrlimit(RLIMIT_FSIZE, &limit) == 0 &&
                           ReplaceWholeFile(dir / "f.kvlm", std::string(4096, 'n'))
                       ? 0
                       : 1;
        });
        ASSERT_EQ(outcome, 3) << "the write did not reach the size limit";
        const std::vector<std::string> entries = FolderEntries(dir.Path());
        ASSERT_EQ(entries.size(), 2u);
        struct stat temporary {};
        ASSERT_EQ(stat((dir / entries.front()).c_str(), &temporary), 0) << entries.front();
        EXPECT_EQ(octal(temporary.st_mode), octal(mode));
        EXPECT_EQ(ReadFileBytes(dir / "f.kvlm"), "old");
    }
}

// Anyone may put a link in a sticky folder that anyone may write to (/tmp), so a save there follows
// a link only as the kernel's protected_symlinks rule would: one of this user or of the folder's
// owner. A link of another user is refused, with the reason on stderr, and nothing is written or
// left anywhere; elsewhere saves still write through links.
TEST(WholeFileTest, SavesFollowNoLinkOfAnotherUserInASharedStickyFolder) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to give a link to another user";
    const uid_t me = geteuid();
    const uid_t other = OrdinaryUid();
    const struct {
        const char* name;
        mode_t folderMode;
        uid_t folderOwner;
        uid_t linkOwner;
        const char* written;  // the name the save is given
        bool followed;
    } cases[] = {
        {"another user's link in a shared sticky folder", 01777, me, other, "shared/f.ini", false},
        {"reached through a link of this user", 01777, me, other, "mine.ini", false},
        {"this user's link there", 01777, me, me, "shared/f.ini", true},
        {"the folder owner's link", 01777, other, other, "shared/f.ini", true},
        {"a folder that is not sticky", 0777, me, other, "shared/f.ini", true},
        {"a sticky folder that others may not write to", 01775, me, other, "shared/f.ini", true},
    };
    const std::string before = "[A]\r\nk=0\r\n";
    const std::string after = "[A]\r\nk=1\r\n";
    const std::vector<std::pair<const char*, std::function<bool(const std::filesystem::path&)>>> saves = {
        {"ReplaceWholeFile", [&](const auto& file) { return ReplaceWholeFile(file, after); }},
        {"WritePrivateProfileString",
         [](const auto& file) { return platform::profile::WritePrivateProfileString("A", "k", "1", file); }},
    };
    for (const auto& c : cases) {
        for (const auto& [saveName, save] : saves) {
            SCOPED_TRACE(std::string(c.name) + ", " + saveName);
            TempDir dir;
            const std::filesystem::path shared = dir / "shared";
            WriteFileBytes(dir / "victim.ini", before);
            std::filesystem::create_directory(shared);
            std::filesystem::create_symlink(dir / "victim.ini", shared / "f.ini");
            std::filesystem::create_symlink(shared / "f.ini", dir / "mine.ini");
            ASSERT_EQ(lchown((shared / "f.ini").c_str(), c.linkOwner, c.linkOwner), 0);
            ASSERT_EQ(chown(shared.c_str(), c.folderOwner, c.folderOwner), 0);
            ASSERT_EQ(chmod(shared.c_str(), c.folderMode), 0);
            const std::filesystem::path errors = dir / "stderr.txt";

            const int outcome = RunInChild([&] {
                const int log = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
                if (log < 0 || dup2(log, STDERR_FILENO) < 0) return 2;
                return save(dir / c.written) ? 1 : 0;
            });

            EXPECT_EQ(outcome, c.followed ? 1 : 0);
            EXPECT_EQ(ReadFileBytes(dir / "victim.ini"), c.followed ? after : before);
            EXPECT_EQ(ReadFileBytes(errors),
                      c.followed ? ""
                                 : "kivrel: not following the symbolic link " + (shared / "f.ini").string() +
                                       ": it belongs to another user, in a sticky folder that anyone may "
                                       "write to\n");
            EXPECT_TRUE(std::filesystem::is_symlink(shared / "f.ini"));
            EXPECT_EQ(FolderEntries(shared), (std::vector<std::string>{"f.ini"}));
            EXPECT_EQ(FolderEntries(dir.Path()),
                      (std::vector<std::string>{"mine.ini", "shared", "stderr.txt", "victim.ini"}))
                << "no lock or temporary file is left";
        }
    }
}

// Writers killed at random moments: whatever they leave, one later write clears it up, and the
// file is always either an old or a new version, never half written.
TEST(WholeFileTest, SavesKilledMidWriteLeaveNothingAfterTheNextWrite) {
    TempDir dir;
    const std::string value(200000, 'v');
    std::mt19937 random(20261217);
    for (int round = 0; round < 30; ++round) {
        WriteFileBytes(dir / "f.ini", "[A]\r\nk=0\r\n");
        const pid_t writer = fork();
        if (writer == 0) {
            for (int i = 0;; ++i) {
                platform::profile::WritePrivateProfileString("A", "k", value + std::to_string(i),
                                                             dir / "f.ini");
            }
        }
        // Killed at a random moment once it writes steadily.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (platform::profile::GetPrivateProfileString("A", "k", "", dir / "f.ini") == "0" &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 40000));
        kill(writer, SIGKILL);
        waitpid(writer, nullptr, 0);
        EXPECT_TRUE(
            platform::profile::GetPrivateProfileString("A", "k", "", dir / "f.ini").starts_with("vvv"))
            << round;
    }
    ASSERT_TRUE(platform::profile::WritePrivateProfileString("A", "k", "done", dir / "f.ini"));
    EXPECT_EQ(FolderEntries(dir.Path()), (std::vector<std::string>{"f.ini"}));
    EXPECT_EQ(platform::profile::GetPrivateProfileString("A", "k", "", dir / "f.ini"), "done");
}

}  // namespace

}  // namespace kivrel::platform::os
