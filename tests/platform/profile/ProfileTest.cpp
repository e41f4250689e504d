/*
 * Exercises the INI profile functions on real files in a temporary folder: the single and many-key
 * readers, the single and many-key writers, NewProfileText and DeletePrivateProfileSection. Read
 * cases pin down parsing: names match without regard to case, blanks and matching quotes are
 * dropped, values are cut to 259 characters, and they decide which lines count as keys. Write
 * cases compare whole files byte for byte, so untouched lines, line endings and binary junk must
 * survive a rewrite. Later tests force failures through a file-size limit, permission bits checked
 * as an ordinary user, symlinks, and concurrent threads and child processes. After each failure
 * the old file and a clean folder must remain.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <random>
#include <thread>

#include "platform/profile/Profile.h"
#include "tests/support/FileBytes.h"
#include "tests/support/RunInChild.h"
#include "tests/support/TempDir.h"

namespace kivrel::platform::profile {

using namespace kivrel::tests::support;

namespace {

using namespace std::string_literals;

// Joins count copies of piece, building values whose length in characters differs from their
// length in bytes.
std::string Repeat(const std::string& piece, size_t count) {
    std::string text;
    for (size_t i = 0; i < count; ++i) text += piece;
    return text;
}

// One read case: the raw file bytes, the lookup made, the default passed and the exact text
// expected back.
struct ReadCase {
    const char* name;
    std::string file;
    std::string section;
    std::string key;
    std::string def;
    std::string expected;
};

TEST(ProfileTest, ReadsValuesAsTheWindowsCallsDid) {
    const std::string cjk = "\xE4\xB8\xAD";        // one character, three bytes
    const std::string emoji = "\xF0\x9F\x98\x80";  // one character, two UTF-16 units
    // Together the cases fix the rules. Only the first occurrence of a section counts, matched
    // without regard to case, and a key counts only inside it. The value is trimmed, loses one
    // pair of matching quotes, and is cut to 259 UTF-16 units without splitting a pair. For
    // example, 130 emoji are 260 units, so 129 remain (258 units). The default loses only trailing
    // blanks and is cut the same way.
    const std::vector<ReadCase> cases = {
        {"plain", "[Param]\r\nk=5\r\n", "Param", "k", "0", "5"},
        {"names in other case", "[PARAM]\r\nM_Self=C0\r\n", "param", "m_self", "0", "C0"},
        {"blanks around names, '=' and value", " [ Param ] \r\n \t key \t=\t 12 34 \t\r\n", " Param", "key ",
         "0", "12 34"},
        {"LF lines", "[A]\nk=1\nj=2\n", "A", "j", "0", "2"},
        {"last line without ending", "[A]\r\nk=1", "A", "k", "0", "1"},
        {"missing key", "[A]\r\nk=1\r\n", "A", "other", "dflt", "dflt"},
        {"missing section", "[A]\r\nk=1\r\n", "B", "k", "dflt", "dflt"},
        {"key of another section", "[A]\r\n[B]\r\nk=1\r\n", "A", "k", "d", "d"},
        {"key before any section", "k=1\r\n[A]\r\n", "A", "k", "d", "d"},
        {"first of repeated keys and sections", "[A]\nk=1\nk=2\n[a]\nk=3\nj=4\n", "A", "k", "d", "1"},
        {"only the first of repeated sections", "[A]\nk=1\n[a]\nj=4\n", "A", "j", "d", "d"},
        {"empty value is not the default", "[A]\r\nk=\r\n", "A", "k", "d", ""},
        {"'=' inside the value", "[A]\r\nk=a=b\r\n", "A", "k", "d", "a=b"},
        {"double quotes dropped", "[A]\r\nk= \"a b\" \r\n", "A", "k", "d", "a b"},
        {"single quotes dropped", "[A]\r\nk='a'\r\n", "A", "k", "d", "a"},
        {"unmatched quotes kept", "[A]\r\nk=\"a'\r\n", "A", "k", "d", "\"a'"},
        {"comment line is no key", "[A]\r\n;k=1\r\n", "A", ";k", "d", "d"},
        {"comment after a header", "[A] ; note\r\nk=1\r\n", "A", "k", "d", "1"},
        {"byte-order mark", "\xEF\xBB\xBF[A]\r\nk=1\r\n", "A", "k", "d", "1"},
        {"binary junk around", "\0\xFF\xFE\n[A]\n\xC3(\0=x\nk=\x80v\n"s, "A", "k", "d", "\x80v"},
        {"line without '=' is no key", "[A]\r\nk\r\n", "A", "k", "d", "d"},
        {"value cut to 259", "[A]\r\nk=" + std::string(300, 'x') + "\r\n", "A", "k", "d",
         std::string(259, 'x')},
        {"cut counts characters", "[A]\r\nk=" + Repeat(cjk, 300) + "\r\n", "A", "k", "d", Repeat(cjk, 259)},
        {"cut never splits a pair", "[A]\r\nk=" + Repeat(emoji, 130) + "\r\n", "A", "k", "d",
         Repeat(emoji, 129)},
        {"default loses trailing blanks", "", "A", "k", " d \t", " d"},
        {"default cut to 259", "", "A", "k", std::string(400, 'y'), std::string(259, 'y')},
        {"empty key name", "[A]\r\n=1\r\n", "A", "", "d", "d"},
    };
    // One file name is reused, and each case overwrites f.ini before reading.
    TempDir dir;
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFileBytes(dir / "f.ini", c.file);
        EXPECT_EQ(GetPrivateProfileString(c.section, c.key, c.def, dir / "f.ini"), c.expected);
        // The many-key reader must agree with single reads key by key, here for the case's key and
        // for a key named "absent". That second value is computed by a single read, not fixed in
        // the table.
        EXPECT_EQ(GetPrivateProfileStrings(c.section, {c.key, "absent"}, c.def, dir / "f.ini"),
                  (std::vector<std::string>{
                      c.expected, GetPrivateProfileString(c.section, "absent", c.def, dir / "f.ini")}));
    }
}

TEST(ProfileTest, MissingOrUnreadableFileGivesTheDefault) {
    TempDir dir;
    // A directory with an .ini name exists but cannot be read as a file. Like a missing file or a
    // missing folder, it yields the default for each requested key.
    std::filesystem::create_directory(dir / "folder.ini");
    for (const auto& file : {dir / "none.ini", dir / "no" / "such.ini", dir / "folder.ini"}) {
        EXPECT_EQ(GetPrivateProfileString("A", "k", "def", file), "def") << file;
        EXPECT_EQ(GetPrivateProfileStrings("A", {"k", "j"}, "0", file), (std::vector<std::string>{"0", "0"}));
    }
}

// One write case: the file's bytes before, the key written, and the exact bytes expected
// afterwards.
struct WriteCase {
    const char* name;
    std::optional<std::string> before;  // no file at all when empty
    std::string section;
    std::string key;
    std::string value;
    std::string after;
};

TEST(ProfileTest, WritesChangeOnlyTheLinesTheyMust) {
    const std::string longLine(100000, 'L');
    // A replaced key keeps its line up to and including '=', and only the value after it changes.
    // A new key goes right after the last key line of the first matching section, ahead of
    // comments and blank lines. A new section goes at the end. Added lines end in CRLF, and an
    // unended last line first gets a CRLF, but replacing an unended key leaves it unended. The 259
    // cut applies to reading only, so a long value is written whole.
    const std::vector<WriteCase> cases = {
        {"new file", std::nullopt, "Param", "k", "1", "[Param]\r\nk=1\r\n"},
        {"names written trimmed", std::nullopt, " Param ", " k ", "v", "[Param]\r\nk=v\r\n"},
        {"replaced in place, rest byte for byte", "; top\n[A]\n  K = old \t\nz=1\n[B]\nk=2\n", "a", "k",
         "new", "; top\n[A]\n  K =new\nz=1\n[B]\nk=2\n"},
        {"first of repeated keys and sections", "[A]\nk=1\nk=2\n[a]\nk=3\n", "A", "k", "9",
         "[A]\nk=9\nk=2\n[a]\nk=3\n"},
        {"key added after the last key of its section", "[A]\r\na=1\r\n; about B\r\n\r\n[B]\r\nb=1\r\n", "A",
         "c", "3", "[A]\r\na=1\r\nc=3\r\n; about B\r\n\r\n[B]\r\nb=1\r\n"},
        {"key added under a header without keys", "[A]\r\n\r\n[B]\r\n", "A", "c", "3",
         "[A]\r\nc=3\r\n\r\n[B]\r\n"},
        {"key added to the last section", "[A]\r\na=1\r\n", "A", "b", "2", "[A]\r\na=1\r\nb=2\r\n"},
        {"section added at the end", "[A]\r\na=1\r\n", "B", "b", "2", "[A]\r\na=1\r\n[B]\r\nb=2\r\n"},
        {"unended last line gets an ending", "[A]\r\na=1", "A", "b", "2", "[A]\r\na=1\r\nb=2\r\n"},
        {"unended file gets a new section", "[A]\r\na=1", "B", "b", "2", "[A]\r\na=1\r\n[B]\r\nb=2\r\n"},
        {"unended key replaced", "[A]\r\na=1", "A", "a", "2", "[A]\r\na=2"},
        {"empty file", "", "A", "k", "1", "[A]\r\nk=1\r\n"},
        {"comment that looks like the key", "[A]\r\n;k=1\r\n", "A", "k", "2", "[A]\r\nk=2\r\n;k=1\r\n"},
        {"byte-order mark kept", "\xEF\xBB\xBF[A]\r\na=1\r\n", "A", "b", "2",
         "\xEF\xBB\xBF[A]\r\na=1\r\nb=2\r\n"},
        {"binary junk kept", "\0\xFF\xFE junk\n[A]\nx\0y=1\n\xC3(\n"s, "A", "k", "v",
         "\0\xFF\xFE junk\n[A]\nx\0y=1\nk=v\r\n\xC3(\n"s},
        {"overlong lines kept", "[B]\n" + longLine + "\n[A]\nk=" + longLine + "\n", "A", "k", "1",
         "[B]\n" + longLine + "\n[A]\nk=1\n"},
        {"overlong value written whole", "[A]\r\n", "A", "k", longLine, "[A]\r\nk=" + longLine + "\r\n"},
    };
    TempDir dir;
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Removing f.ini first lets the nullopt cases start with no file.
        std::filesystem::remove(dir / "f.ini");
        if (c.before) WriteFileBytes(dir / "f.ini", *c.before);
        EXPECT_TRUE(WritePrivateProfileString(c.section, c.key, c.value, dir / "f.ini"));
        EXPECT_EQ(ReadFileBytes(dir / "f.ini"), c.after);
    }
}

TEST(ProfileTest, ManyKeysInOneWriteEqualSingleWrites) {
    // The entries repeat keys in another case and with blanks. A batch write must apply them in
    // order exactly as successive single writes do.
    const std::vector<std::pair<std::string, std::string>> entries = {
        {"b", "1"}, {"NEW", "2"}, {" a ", "3"}, {"new", "4"}, {"c", "-5"}, {"b", "6"}};
    // The starting files cover no file, an empty file, a file with only another section, repeated
    // P/p sections, and an unended file with junk bytes.
    const std::vector<std::optional<std::string>> files = {
        std::nullopt,
        "",
        "[Other]\r\nb=0\r\n",
        "; c\n[P]\na=0\n\n[Q]\nb=0\n[p]\nc=0\n",
        "\0junk\xFF\n[P]\r\nB = x\r\nz=9"s,
    };
    TempDir dir;
    for (const auto& before : files) {
        std::filesystem::remove(dir / "one.ini");
        std::filesystem::remove(dir / "many.ini");
        if (before) {
            WriteFileBytes(dir / "one.ini", *before);
            WriteFileBytes(dir / "many.ini", *before);
        }
        for (const auto& [key, value] : entries)
            ASSERT_TRUE(WritePrivateProfileString("P", key, value, dir / "one.ini"));
        ASSERT_TRUE(WritePrivateProfileStrings("P", entries, dir / "many.ini"));
        // Byte equality, not just equal values, is required between the batch file and the file
        // built by single writes.
        EXPECT_EQ(ReadFileBytes(dir / "many.ini"), ReadFileBytes(dir / "one.ini"));
        // A new file's bytes are known without writing one.
        if (!before) {
            EXPECT_EQ(NewProfileText("P", entries), ReadFileBytes(dir / "many.ini"));
        }

        // Reads go through the lower-case section name "p". "gone" was never written, so it reads
        // as the default "0".
        const std::vector<std::string> keys = {"a", "b", "c", "new", "z", "gone"};
        std::vector<std::string> single;
        for (const auto& key : keys)
            single.push_back(GetPrivateProfileString("p", key, "0", dir / "many.ini"));
        EXPECT_EQ(GetPrivateProfileStrings("p", keys, "0", dir / "many.ini"), single);
        // Index 1 is "b" and index 3 is "new": the last of each repeated entry wins.
        EXPECT_EQ(single[1], "6");
        EXPECT_EQ(single[3], "4");
    }
}

TEST(ProfileTest, DeletesEveryLineOfTheSection) {
    struct DeleteCase {
        const char* name;
        std::string before;
        std::string section;
        std::string after;
    };
    // Deletion removes a header and everything up to the next header, blank lines included. It
    // does this for each section whose trimmed name matches without regard to case. A missing
    // section leaves the file byte for byte.
    const std::vector<DeleteCase> cases = {
        {"middle section with its blank lines", "[A]\r\na=1\r\n\r\n[B]\r\nb=1\r\n\r\n[C]\r\nc=1\r\n", "b",
         "[A]\r\na=1\r\n\r\n[C]\r\nc=1\r\n"},
        {"every repeat, any case", "[COM5]\nd=x\n[k]\n[com5 ]\nd=y\n", "COM5", "[k]\n"},
        {"last section without ending", "[A]\na=1\n[B]\nb=1", "B", "[A]\na=1\n"},
        {"missing section", "; c\n[A]\na=1", "B", "; c\n[A]\na=1"},
    };
    TempDir dir;
    for (const DeleteCase& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFileBytes(dir / "f.ini", c.before);
        EXPECT_TRUE(DeletePrivateProfileSection(c.section, dir / "f.ini"));
        EXPECT_EQ(ReadFileBytes(dir / "f.ini"), c.after);
        EXPECT_EQ(GetPrivateProfileString(c.section, "d", "gone", dir / "f.ini"), "gone");
    }
    // Deleting from a file that does not exist succeeds and does not create it.
    EXPECT_TRUE(DeletePrivateProfileSection("A", dir / "none.ini"));
    EXPECT_FALSE(std::filesystem::exists(dir / "none.ini"));
}

TEST(ProfileTest, RefusesNamesAndValuesThatWouldBreakTheLines) {
    struct RefusedCase {
        std::string section;
        std::string key;
        std::string value;
    };
    // Each case would put a line break, NUL, '=', ';' or '[' where it changes how the file parses,
    // or gives an empty or blank name.
    const std::vector<RefusedCase> cases = {
        {"A", "k", "1\r\n[Evil]\r\nx=1"},
        {"A", "k", "a\nb"},
        {"A", "k", "a\0b"s},
        {"A", "k=j", "1"},
        {"A", "k\n", "1"},
        {"A", "", "1"},
        {"A", "  ", "1"},
        {"A", ";k", "1"},
        {"A", "[k]", "1"},
        {"A]\r\n[B", "k", "1"},
        {"", "k", "1"},
        {"A\n", "k", "1"},
    };
    TempDir dir;
    const std::string before = "[A]\r\nk=0\r\n";
    WriteFileBytes(dir / "f.ini", before);
    for (const RefusedCase& c : cases) {
        EXPECT_FALSE(WritePrivateProfileString(c.section, c.key, c.value, dir / "f.ini")) << c.key << c.value;
        // A batch with one bad entry fails as a whole, and NewProfileText returns an empty string
        // for it, so the valid "ok" entry is not written either.
        EXPECT_FALSE(WritePrivateProfileStrings(c.section, {{"ok", "1"}, {c.key, c.value}}, dir / "f.ini"));
        EXPECT_EQ(NewProfileText(c.section, {{"ok", "1"}, {c.key, c.value}}), "");
    }
    EXPECT_FALSE(DeletePrivateProfileSection("A\r\n", dir / "f.ini"));
    // After all the refusals, including a delete of a section name with a line break, the file
    // still has its original bytes.
    EXPECT_EQ(ReadFileBytes(dir / "f.ini"), before);
}

TEST(ProfileTest, FailedWriteReturnsFalseAndKeepsTheOldFile) {
    TempDir dir;
    std::filesystem::create_directory(dir / "folder.ini");
    // A directory with an .ini name cannot be replaced, and a path in a missing folder cannot be
    // created. Both writes fail.
    EXPECT_FALSE(WritePrivateProfileString("A", "k", "1", dir / "folder.ini"));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "folder.ini"));
    EXPECT_FALSE(WritePrivateProfileString("A", "k", "1", dir / "no" / "such.ini"));
    EXPECT_FALSE(DeletePrivateProfileSection("A", dir / "folder.ini"));
    // The folder holds nothing beside folder.ini, so the failed writes left no temporary or lock
    // file.
    EXPECT_EQ(FolderEntries(dir.Path()), (std::vector<std::string>{"folder.ini"}));
}

// A full disk, simulated with a file-size limit: works for any user, root included.
TEST(ProfileTest, FullDiskLeavesTheOldFileAndNoTemporary) {
    TempDir dir;
    const std::string before = "[A]\r\nk=0\r\n";
    WriteFileBytes(dir / "f.ini", before);
    // The old limit is saved and put back right after the write, before any expectation runs.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    small.rlim_cur = 64;
    // Ignoring SIGXFSZ makes a write past the 64-byte limit fail instead of killing the test
    // process. A 200-byte value cannot fit.
    const auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool written = WritePrivateProfileString("A", "k", std::string(200, 'v'), dir / "f.ini");
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(written);
    EXPECT_EQ(ReadFileBytes(dir / "f.ini"), before);
    // Only f.ini is in the folder, so no partial temporary was left behind.
    EXPECT_EQ(FolderEntries(dir.Path()), (std::vector<std::string>{"f.ini"}));
}

// The permission bits of the file and its folder decide, as they would for the user: a file the user
// may not write is refused even where the folder would take a replacement, and a writable file in
// a folder that takes no new name is written in place.
TEST(ProfileTest, WritesWhatTheUserMayWriteAndNothingElse) {
    struct PermissionCase {
        const char* name;
        std::optional<std::filesystem::perms> file;  // no file when empty
        std::filesystem::perms folder;
        bool written;
    };
    using std::filesystem::perms;
    const perms readOnly = perms::owner_read | perms::group_read | perms::others_read;
    const perms writable = readOnly | perms::owner_write;
    const perms openFolder = perms::owner_all | perms::group_read | perms::group_exec;
    // closedFolder lets the owner list and enter the folder but not create names in it. Any
    // successful write there must go into the existing file.
    const perms closedFolder = perms::owner_read | perms::owner_exec;
    const std::vector<PermissionCase> cases = {
        {"writable file, writable folder", writable, openFolder, true},
        {"read-only file, writable folder", readOnly, openFolder, false},
        {"writable file, read-only folder", writable, closedFolder, true},
        {"read-only file, read-only folder", readOnly, closedFolder, false},
        {"no file, read-only folder", std::nullopt, closedFolder, false},
    };
    const std::string before = "; keep\r\n[A]\r\nk=0\r\n";
    TempDir dir;
    GiveToOrdinaryUser(dir.Path());
    for (size_t i = 0; i < cases.size(); ++i) {
        const PermissionCase& c = cases[i];
        SCOPED_TRACE(c.name);
        const std::filesystem::path folder = dir / std::to_string(i);
        const std::filesystem::path file = folder / "Setting.ini";
        std::filesystem::create_directory(folder);
        if (c.file) WriteFileBytes(file, before);
        GiveToOrdinaryUser(folder);
        if (c.file) std::filesystem::permissions(file, *c.file);
        std::filesystem::permissions(folder, c.folder);
        struct stat old {};
        stat(file.c_str(), &old);

        // The result is compared as 1 for written and 0 for refused.
        const int written = RunAsOrdinaryUser([&] { return WritePrivateProfileString("A", "k", "1", file); });

        EXPECT_EQ(written, c.written ? 1 : 0);
        if (c.file) {
            EXPECT_EQ(ReadFileBytes(file), c.written ? "; keep\r\n[A]\r\nk=1\r\n" : before);
            struct stat now {};
            ASSERT_EQ(stat(file.c_str(), &now), 0);
            // Mode bits and owner of the file are kept whether or not it was rewritten.
            EXPECT_EQ(now.st_mode & 07777, static_cast<unsigned>(*c.file));
            EXPECT_EQ(now.st_uid, OrdinaryUid());
            // Where the write was refused, or the folder takes no new names, the inode is
            // unchanged: the same file, not a replacement.
            if (!c.written || c.folder == closedFolder) {
                EXPECT_EQ(now.st_ino, old.st_ino);
            }
        }
        EXPECT_EQ(FolderEntries(folder),
                  c.file ? std::vector<std::string>{"Setting.ini"} : std::vector<std::string>{})
            << "no temporary or lock file is left";
        // Gives the owner full access again before the next case.
        std::filesystem::permissions(folder, perms::owner_all);
    }
}

// Without a folder to put a temporary in, a failed write in place puts the old bytes back.
TEST(ProfileTest, FailedWriteInPlaceKeepsTheOldFile) {
    TempDir dir;
    const std::string before = "[A]\r\nk=0\r\n";
    WriteFileBytes(dir / "f.ini", before);
    GiveToOrdinaryUser(dir.Path());
    std::filesystem::permissions(dir.Path(),
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    // Inside the ordinary user's run, the size limit is lowered and SIGXFSZ ignored there. The
    // value 2 marks a failed setrlimit, distinct from the write's 0 or 1.
    const int written = RunAsOrdinaryUser([&] {
        signal(SIGXFSZ, SIG_IGN);
        const rlimit small{64, 64};
        if (setrlimit(RLIMIT_FSIZE, &small) != 0) return 2;
        return WritePrivateProfileString("A", "k", std::string(200, 'v'), dir / "f.ini") ? 1 : 0;
    });
    std::filesystem::permissions(dir.Path(), std::filesystem::perms::owner_all);
    EXPECT_EQ(written, 0);
    // The old bytes are back although the write had to be made in place.
    EXPECT_EQ(ReadFileBytes(dir / "f.ini"), before);
}

TEST(ProfileTest, RewriteKeepsPermissionsAndWritesThroughLinks) {
    TempDir dir;
    WriteFileBytes(dir / "real.ini", "[A]\r\nk=0\r\n");
    std::filesystem::permissions(dir / "real.ini", std::filesystem::perms::owner_read |
                                                       std::filesystem::perms::owner_write |
                                                       std::filesystem::perms::group_read);
    // The link target is relative, so it resolves against the link's own folder. The write must
    // follow it, leave link.ini a link, and keep real.ini at mode 0640.
    std::filesystem::create_symlink("real.ini", dir / "link.ini");
    ASSERT_TRUE(WritePrivateProfileString("A", "k", "1", dir / "link.ini"));
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.ini"));
    EXPECT_EQ(ReadFileBytes(dir / "real.ini"), "[A]\r\nk=1\r\n");
    struct stat info {};
    ASSERT_EQ(stat((dir / "real.ini").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
}

TEST(ProfileTest, WritesFromManyThreadsAreNotLost) {
    TempDir dir;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // Four threads each add 25 distinct keys to one file that does not exist at first. None
        // may be lost, so concurrent read-modify-write cycles must not overwrite each other.
        threads.emplace_back([&, t] {
            for (int i = 0; i < 25; ++i) {
                WritePrivateProfileString("S", "k" + std::to_string(t) + "_" + std::to_string(i), "1",
                                          dir / "f.ini");
            }
        });
    }
    for (auto& thread : threads) thread.join();
    for (int t = 0; t < 4; ++t) {
        for (int i = 0; i < 25; ++i) {
            EXPECT_EQ(GetPrivateProfileString("S", "k" + std::to_string(t) + "_" + std::to_string(i), "0",
                                              dir / "f.ini"),
                      "1");
        }
    }
}

// The two configurators share Setting.ini and may close at the same moment: every write holds the
// file's lock from reading to renaming, so neither drops the other's keys.
TEST(ProfileTest, WritesFromTwoProcessesAreNotLost) {
    constexpr int kWrites = 150;
    TempDir dir;
    WriteFileBytes(dir / "Setting.ini", "[Settings]\r\nCOM_NUM=0\r\n");
    std::vector<std::function<int()>> programs;
    for (int p = 0; p < 2; ++p) {
        programs.push_back([&, p] {
            for (int i = 0; i < kWrites; ++i) {
                const std::string key = "p" + std::to_string(p) + "_" + std::to_string(i);
                if (!WritePrivateProfileString("Settings", key, "1", dir / "Setting.ini")) return 1;
            }
            return 0;
        });
    }
    // Both children write at once under a 60-second limit. Each returns 0 only if all of its
    // writes succeeded.
    const std::vector<int> results = RunInChildren(programs, std::chrono::seconds(60));
    EXPECT_EQ(results, (std::vector<int>{0, 0}));
    int lost = 0;
    for (int p = 0; p < 2; ++p) {
        for (int i = 0; i < kWrites; ++i) {
            const std::string key = "p" + std::to_string(p) + "_" + std::to_string(i);
            if (GetPrivateProfileString("Settings", key, "0", dir / "Setting.ini") != "1") ++lost;
        }
    }
    EXPECT_EQ(lost, 0);
    // The key present before the run survives both processes' rewrites.
    EXPECT_EQ(GetPrivateProfileString("Settings", "COM_NUM", "", dir / "Setting.ini"), "0");
    EXPECT_EQ(FolderEntries(dir.Path()), (std::vector<std::string>{"Setting.ini"}));
}

// Random bytes, rich in the characters the format cares about, as an INI file.
TEST(ProfileTest, RandomFilesNeverBreakReadingOrWriting) {
    // The alphabet has CR LF twice to make line breaks frequent, and includes NUL and high bytes.
    // The fixed seed makes each run use the same files.
    const std::string alphabet = "[]=;# \t\r\n\r\nabkAB\0\x80\xC3\xE4\xEF\xBB\xBF\xF0\xFF\""s;
    std::mt19937 random(20240611);
    TempDir dir;
    for (int round = 0; round < 300; ++round) {
        // Each file is 0 to 399 bytes long.
        std::string bytes(random() % 400, '\0');
        for (char& c : bytes) c = alphabet[random() % alphabet.size()];
        WriteFileBytes(dir / "f.ini", bytes);
        const std::string section = round % 2 ? "a" : "B";
        // Key b of the same section and key k of an unrelated section are recorded first; the
        // write must change neither.
        const std::string before = GetPrivateProfileString(section, "b", "none", dir / "f.ini");
        const std::string other = GetPrivateProfileString("zz", "k", "none", dir / "f.ini");
        ASSERT_TRUE(WritePrivateProfileString(section, "k", "v" + std::to_string(round), dir / "f.ini"));
        EXPECT_EQ(GetPrivateProfileString(section, "k", "none", dir / "f.ini"), "v" + std::to_string(round));
        EXPECT_EQ(GetPrivateProfileString(section, "b", "none", dir / "f.ini"), before) << round;
        EXPECT_EQ(GetPrivateProfileString("zz", "k", "none", dir / "f.ini"), other);
        // Deleting the section must then remove the key just written, whatever the random bytes
        // were.
        ASSERT_TRUE(DeletePrivateProfileSection(section, dir / "f.ini"));
        EXPECT_EQ(GetPrivateProfileString(section, "k", "none", dir / "f.ini"), "none");
    }
}

}  // namespace

}  // namespace kivrel::platform::profile
