/*
 * Tests SimPortRegistration against a real map file in a temporary folder. Each test starts from a
 * map holding a [Ports] section and a COM3 device, registers one or more simulated ports, and
 * reads the written sections back through the profile functions. The cases cover how the COM
 * number is chosen: upward from 20 by default, downward from 255 when asked, or a given number.
 * They also check that taken numbers and foreign entries stay untouched, that an entry whose
 * sim_pid names an ended process is reused, that refused texts leave the file byte for byte as it
 * was, and that threads registering at once get distinct numbers.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <set>
#include <thread>

#include "platform/profile/Profile.h"
#include "sim/serve/SimPortRegistration.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TempDir.h"

namespace kivrel::sim::serve {

using namespace kivrel::tests::support;

namespace {

std::string Key(const std::string& section, const std::string& key, const std::filesystem::path& file) {
    return platform::profile::GetPrivateProfileString(section, key, "<none>", file);
}

// The pid of a process that has ended.
int EndedPid() {
    // The child is reaped before its pid is returned, so a sim_pid holding it looks like a
    // simulator that no longer runs.
    const pid_t child = fork();
    // _exit, not exit, so the forked copy runs none of the parent's atexit handlers or static
    // destructors.
    if (child == 0) _exit(0);
    waitpid(child, nullptr, 0);
    return child;
}

class SimPortRegistrationTest : public testing::Test {
protected:
    SimPortRegistrationTest() {
        // The COM3 entry stands for a real device; registrations must never overwrite or remove
        // it.
        WriteFileBytes(m_map, "[Ports]\nAutomatic=0\n[COM3]\ndevice=/dev/ttyUSB0\nvid=10c4\npid=ea60\n");
    }
    TempDir m_dir;
    // Members are initialised in declaration order, so m_dir must be declared above m_map, which
    // is built from it.
    std::filesystem::path m_map = m_dir / "ports.ini";
};

}  // namespace

TEST_F(SimPortRegistrationTest, RegistersFromCom20AndRemovesOnlyItsOwnSection) {
    SimPortRegistration registration(m_map);
    std::string error;
    // Number 0 asks for the next free number; the result shows numbering starts at 20, above the
    // existing COM3.
    ASSERT_TRUE(
        registration.Register({0, "/dev/pts/9", "0403", "6015", "Kivrel simulated remote controller"}, error))
        << error;
    EXPECT_EQ(registration.ComNumber(), 20);
    EXPECT_EQ(Key("COM20", "device", m_map), "/dev/pts/9");
    EXPECT_EQ(Key("COM20", "vid", m_map), "0403");
    EXPECT_EQ(Key("COM20", "pid", m_map), "6015");
    EXPECT_EQ(Key("COM20", "description", m_map), "Kivrel simulated remote controller");

    // Unregister removes only COM20 and resets ComNumber to 0, so the file returns to exactly the
    // fixture's bytes.
    registration.Unregister();
    EXPECT_EQ(registration.ComNumber(), 0);
    EXPECT_EQ(Key("COM20", "device", m_map), "<none>");
    EXPECT_EQ(ReadFileBytes(m_map),
              "[Ports]\nAutomatic=0\n[COM3]\ndevice=/dev/ttyUSB0\nvid=10c4\npid=ea60\n");
    // Nothing else is left beside the map, no lock file either.
    std::vector<std::string> files;
    // Only the map may remain, so any lock or temporary file used while writing must be gone.
    for (const auto& file : std::filesystem::directory_iterator(m_dir.Path())) {
        files.push_back(file.path().filename().string());
    }
    EXPECT_EQ(files, std::vector<std::string>{"ports.ini"});
}

TEST_F(SimPortRegistrationTest, TakesTheHighestFreeNumberWhenAsked) {
    SimPortRegistration first(m_map);
    SimPortRegistration second(m_map);
    std::string error;
    ASSERT_TRUE(first.Register({SimPortRegistration::kHighestFree, "/dev/pts/7", "", "", "x"}, error))
        << error;
    ASSERT_TRUE(second.Register({SimPortRegistration::kHighestFree, "/dev/pts/8", "", "", "x"}, error))
        << error;
    // kHighestFree counts down: the first takes 255, and the second finds 255 taken and takes 254.
    EXPECT_EQ(first.ComNumber(), 255);
    EXPECT_EQ(second.ComNumber(), 254);
}

TEST_F(SimPortRegistrationTest, WritesNoIdsWhenNoneAreGiven) {
    SimPortRegistration registration(m_map);
    std::string error;
    ASSERT_TRUE(registration.Register({7, "/dev/pts/4", "", "", "Kivrel simulated rover"}, error)) << error;
    EXPECT_EQ(registration.ComNumber(), 7);
    EXPECT_EQ(Key("COM7", "device", m_map), "/dev/pts/4");
    // Empty vid and pid are not written as empty keys; they are left out, so the read falls back
    // to the default.
    EXPECT_EQ(Key("COM7", "vid", m_map), "<none>");
    EXPECT_EQ(Key("COM7", "pid", m_map), "<none>");
}

TEST_F(SimPortRegistrationTest, TakesTheNextFreeNumberAndNeverATakenOne) {
    SimPortRegistration first(m_map);
    SimPortRegistration second(m_map);
    SimPortRegistration third(m_map);
    std::string error;
    ASSERT_TRUE(first.Register({0, "/dev/pts/1", "", "", "one"}, error)) << error;
    // A section named COM021 still occupies number 21, so the next default registration skips it:
    // first has 20, 21 is taken, second gets 22.
    platform::profile::WritePrivateProfileString("COM021", "device", "/dev/ttyS5",
                                                 m_map);  // 21 spelt another way
    ASSERT_TRUE(second.Register({0, "/dev/pts/2", "", "", "two"}, error)) << error;
    EXPECT_EQ(first.ComNumber(), 20);
    EXPECT_EQ(second.ComNumber(), 22);

    // Number 3 belongs to the existing device; the refusal names the section in error.
    EXPECT_FALSE(third.Register({3, "/dev/pts/3", "", "", "three"}, error));
    EXPECT_NE(error.find("COM3"), std::string::npos) << error;
    EXPECT_EQ(Key("COM3", "device", m_map), "/dev/ttyUSB0") << "the existing entry is untouched";
    // 20 is held by the live registration first, which is not stale.
    EXPECT_FALSE(third.Register({20, "/dev/pts/3", "", "", "three"}, error));
}

TEST_F(SimPortRegistrationTest, ReclaimsTheEntryOfASimulatorThatNoLongerRuns) {
    platform::profile::WritePrivateProfileStrings(
        "COM20", {{"device", "/dev/pts/77"}, {"sim_pid", std::to_string(EndedPid())}}, m_map);
    SimPortRegistration registration(m_map);
    std::string error;
    ASSERT_TRUE(registration.Register({0, "/dev/pts/5", "", "", "again"}, error)) << error;
    EXPECT_EQ(registration.ComNumber(), 20);
    EXPECT_EQ(Key("COM20", "device", m_map), "/dev/pts/5");
}

TEST_F(SimPortRegistrationTest, RefusesTextsThatWouldBreakTheFile) {
    struct Case {
        SimPortRegistration::Entry entry;
        const char* why;
    };
    // Each case breaks one rule. A line break could smuggle a new section into the file. The
    // device is required. Ids must be hex and given as a pair. 256 and -2 lie outside the accepted
    // numbers.
    const Case cases[] = {
        {{0, "/dev/pts/1", "", "", "two\n[COM1]\ndevice=/dev/sda"}, "line break in the description"},
        {{0, "/dev/pts/1\r", "", "", "x"}, "control character in the device"},
        {{0, "", "", "", "x"}, "no device"},
        {{0, "/dev/pts/1", "xyz", "6015", "x"}, "vid not hex"},
        {{0, "/dev/pts/1", "0403", "", "x"}, "pid missing"},
        {{256, "/dev/pts/1", "", "", "x"}, "number too large"},
        {{-2, "/dev/pts/1", "", "", "x"}, "negative number"},
    };
    // The bytes before all cases, compared at the end to show that no refused case wrote anything.
    const std::string before = ReadFileBytes(m_map);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        SimPortRegistration registration(m_map);
        std::string error;
        EXPECT_FALSE(registration.Register(c.entry, error));
        EXPECT_FALSE(error.empty());
        // A refused Register leaves the object unregistered.
        EXPECT_EQ(registration.ComNumber(), 0);
    }
    EXPECT_EQ(ReadFileBytes(m_map), before);
}

TEST_F(SimPortRegistrationTest, CreatesAMissingMapFileAndFolder) {
    // Neither the config nor the kivrel folder exists yet; Register must create both as well as
    // the file.
    const std::filesystem::path map = m_dir / "config" / "kivrel" / "ports.ini";
    SimPortRegistration registration(map);
    std::string error;
    ASSERT_TRUE(registration.Register({0, "/dev/pts/6", "0403", "6015", "x"}, error)) << error;
    EXPECT_EQ(Key("COM20", "device", map), "/dev/pts/6");
}

TEST_F(SimPortRegistrationTest, SimulatorsStartedTogetherGetDifferentNumbers) {
    constexpr int kCount = 8;
    std::vector<std::unique_ptr<SimPortRegistration>> registrations;
    std::vector<std::thread> threads;
    // Every object is made before any thread starts, so the vector is never resized while threads
    // index into it.
    for (int i = 0; i < kCount; ++i) registrations.push_back(std::make_unique<SimPortRegistration>(m_map));
    for (int i = 0; i < kCount; ++i) {
        threads.emplace_back([&, i] {
            std::string error;
            EXPECT_TRUE(registrations[static_cast<size_t>(i)]->Register(
                {0, "/dev/pts/" + std::to_string(100 + i), "", "", "x"}, error))
                << error;
        });
    }
    for (auto& thread : threads) thread.join();
    std::set<int> numbers;
    for (const auto& registration : registrations) {
        numbers.insert(registration->ComNumber());
        // rfind(prefix, 0) == 0 is a prefix test: each section's device must be one of the
        // /dev/pts/100 to /dev/pts/107 paths written here.
        EXPECT_EQ(
            Key("COM" + std::to_string(registration->ComNumber()), "device", m_map).rfind("/dev/pts/1", 0),
            0u);
    }
    // Eight distinct numbers filling 20 to 27 show that no two threads took the same number and
    // none was skipped.
    EXPECT_EQ(numbers, (std::set<int>{20, 21, 22, 23, 24, 25, 26, 27}));
}

}  // namespace kivrel::sim::serve
