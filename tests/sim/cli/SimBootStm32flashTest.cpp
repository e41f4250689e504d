// kivrel-sim boot against Debian's stm32flash, an independent client of the STM32 serial
// bootloader: if the simulator only understood our own client, these would fail.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include "platform/profile/Profile.h"
#include "tests/sim/cli/Stm32flashRun.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestPortMap.h"

namespace kivrel::sim::cli {

using namespace kivrel::tests::support;

namespace {

constexpr size_t kFlashBytes = 128 * 1024;

class SimBootStm32flash : public testing::Test {
protected:
    void SetUp() override {
        if (!Stm32flashInstalled()) GTEST_SKIP() << "stm32flash is not installed (scripts/setup.sh)";
        // The simulator gets a runtime folder of its own.
        if (const char* previous = getenv("XDG_RUNTIME_DIR")) m_previousRuntime = previous;
        setenv("XDG_RUNTIME_DIR", (m_dir / "").c_str(), 1);
    }
    void TearDown() override {
        if (m_previousRuntime.empty()) {
            unsetenv("XDG_RUNTIME_DIR");
        } else {
            setenv("XDG_RUNTIME_DIR", m_previousRuntime.c_str(), 1);
        }
    }

    /// Starts kivrel-sim boot with the dump file and extra switches; gives its pty path.
    std::string StartSim(const std::vector<std::string>& extra) {
        std::vector<std::string> argv = {KIVREL_SIM_PROGRAM, "boot", "--dump", Dump().string()};
        argv.insert(argv.end(), extra.begin(), extra.end());
        m_sim = std::make_unique<ChildProcess>();
        if (!m_sim->Start(argv)) return "";
        return m_sim->ReadLine(10000);
    }
    /// Sends signal to the simulator: its exit status, -1 when it has not ended within 10 s.
    int StopSim(int signal) {
        m_sim->Signal(signal);
        return m_sim->Wait(10000);
    }
    /// stm32flash on port, expected to succeed.
    std::optional<int> Stm32flash(const std::vector<std::string>& args, const std::string& port) {
        return RunStm32flashToSuccess(args, port, m_flashOutput);
    }
    std::string Portmap(const std::string& key) {
        return platform::profile::GetPrivateProfileString("COM20", key, "<none>", m_map.Path());
    }
    std::filesystem::path Dump() const { return m_dir / "flash.bin"; }
    std::filesystem::path WriteImage(const std::string& name, const std::string& bytes) {
        WriteFileBytes(m_dir / name, bytes);
        return m_dir / name;
    }
    /// The dump holds image at the start of the flash and nothing but erased bytes after it.
    void ExpectFlashHolds(const std::string& image) {
        const std::string dump = ReadFileBytes(Dump());
        ASSERT_EQ(dump.size(), kFlashBytes);
        EXPECT_TRUE(dump.compare(0, image.size(), image) == 0) << "the image as written";
        EXPECT_EQ(dump.find_first_not_of('\xFF', image.size()), std::string::npos)
            << "erased after the image";
    }

    TempDir m_dir;
    TestPortMap m_map;
    std::string m_previousRuntime;
    std::unique_ptr<ChildProcess> m_sim;
    std::string m_flashOutput;
};

}  // namespace

TEST_F(SimBootStm32flash, WritesVerifiesAndGoesWithEitherErase) {
    for (const bool extended : {false, true}) {
        SCOPED_TRACE(extended ? "Extended Erase" : "Erase");
        const std::string image = RandomImage(5000 + (extended ? 1234 : 0), extended ? 2 : 1);
        const std::filesystem::path file = WriteImage("image.bin", image);
        const std::string port =
            StartSim(extended ? std::vector<std::string>{"--extended"} : std::vector<std::string>{});
        ASSERT_EQ(port.rfind("/dev/pts/", 0), 0u) << m_sim->Output();
        EXPECT_EQ(Portmap("device"), port) << "registered like a device";

        EXPECT_EQ(Stm32flash({"-w", file.string(), "-v", "-g", "0x0"}, port), 0) << m_flashOutput;
        // The dump of the Go is there while the simulator still runs.
        ExpectFlashHolds(image);

        EXPECT_EQ(StopSim(SIGTERM), 0) << m_sim->Output();
        ExpectFlashHolds(image);
        EXPECT_EQ(Portmap("device"), "<none>") << "the entry goes at the end";
    }
}

TEST_F(SimBootStm32flash, SecondImageOverAFirstNeedsItsErase) {
    // Flash cells only lose bits: the second image reads back right only when its pages were
    // erased, and the second session starts on a bootloader that is already synchronised.
    const std::string first = RandomImage(5000, 3);
    const std::string second = RandomImage(2100, 4);
    const std::string port = StartSim({});
    ASSERT_FALSE(port.empty()) << m_sim->Output();
    EXPECT_EQ(Stm32flash({"-w", WriteImage("first.bin", first).string(), "-v"}, port), 0) << m_flashOutput;
    EXPECT_EQ(Stm32flash({"-w", WriteImage("second.bin", second).string(), "-v"}, port), 0) << m_flashOutput;
    EXPECT_EQ(StopSim(SIGINT), 0) << m_sim->Output();

    std::string expected = second;
    // stm32flash erases the pages the second image covers (1 KB each); the rest of the first stays.
    const size_t erasedTo = (second.size() + 1023) / 1024 * 1024;
    expected.resize(erasedTo, '\xFF');
    expected += first.substr(erasedTo);
    ExpectFlashHolds(expected);
}

TEST_F(SimBootStm32flash, EachFaultSwitchFailsTheClient) {
    // A client must see each of these as a failure, not report success.
    const std::vector<std::vector<std::string>> faults = {
        {"--bad-readback"}, {"--nack-write", "3"}, {"--silent-after", "300"}, {"--chip", "0x999"}};
    const std::filesystem::path file = WriteImage("image.bin", RandomImage(2000, 5));
    for (const auto& fault : faults) {
        SCOPED_TRACE(fault.front());
        const std::string port = StartSim(fault);
        ASSERT_FALSE(port.empty()) << m_sim->Output();
        const auto code = RunStm32flash({"-w", file.string(), "-v"}, port, m_flashOutput);
        ASSERT_TRUE(code.has_value()) << m_flashOutput;
        EXPECT_NE(*code, 0) << m_flashOutput;
        EXPECT_EQ(StopSim(SIGTERM), 0) << m_sim->Output();
    }
}

}  // namespace kivrel::sim::cli
