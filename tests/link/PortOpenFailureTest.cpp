// The causes named when a port cannot be opened, with the programs' own port opening run as an
// ordinary user (the tests run as root, which no permission bit or exclusive lock stops).
#include <errno.h>
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "configurator/core/PortOpenDiagnosis.h"
#include "link/CRvkSerialPort.h"
#include "platform/ports/SerialPortDiscovery.h"
#include "tests/support/EnglishTexts.h"
#include "tests/support/PtyPair.h"
#include "tests/support/TestPortMap.h"

namespace kivrel::link {

using namespace kivrel::tests::support;

namespace {

constexpr uid_t kNobody = 65534;
constexpr int kCom = 21;

// Reads fd to its end.
std::string ReadAll(int fd) {
    std::string text;
    char buffer[512];
    ssize_t got = 0;
    while ((got = read(fd, buffer, sizeof buffer)) > 0 || (got < 0 && errno == EINTR)) {
        if (got > 0) text.append(buffer, static_cast<size_t>(got));
    }
    return text;
}

// Drops to the user nobody with exactly groups; false when the system refuses.
bool BecomeNobody(const std::vector<gid_t>& groups) {
    return setgroups(groups.size(), groups.data()) == 0 && setgid(kNobody) == 0 && setuid(kNobody) == 0;
}

// Runs body in a child process as nobody with groups and returns what body returned.
std::string RunAsNobody(const std::vector<gid_t>& groups, const std::function<std::string()>& body) {
    int out[2];
    if (pipe(out) != 0) return "pipe failed";
    const pid_t child = fork();
    if (child == 0) {
        close(out[0]);
        const std::string result = BecomeNobody(groups) ? body() : "could not become nobody";
        [[maybe_unused]] const ssize_t written = write(out[1], result.data(), result.size());
        _exit(0);
    }
    close(out[1]);
    std::string result = ReadAll(out[0]);
    close(out[0]);
    waitpid(child, nullptr, 0);
    return result;
}

// The port opening of both programs on COM<kCom>, then the diagnosis of its failure.
configurator::core::PortOpenDiagnosis OpenPort(const configurator::core::PortOpenContext& context,
                                               bool& opened) {
    CRvkSerialPort port;
    opened = port.Open(kCom);
    return configurator::core::DiagnosePortOpenFailure(
        {kCom, platform::ports::DevicePathOfComPort(kCom), "", "", port.LastOpenError()}, context);
}

std::string OpenPortAndDiagnose() {
    bool opened = false;
    const configurator::core::PortOpenDiagnosis diagnosis = OpenPort({}, opened);
    if (opened) return "opened";
    return std::to_string(static_cast<int>(diagnosis.m_cause)) + "|" + diagnosis.m_strText;
}

// What the user is told to do after the failure, and whether it is a cause they can fix.
std::function<std::string()> OpenPortAndAdvise(const configurator::core::PortOpenContext& context) {
    return [context] {
        bool opened = false;
        const configurator::core::PortOpenDiagnosis diagnosis = OpenPort(context, opened);
        if (opened) return std::string("opened");
        return diagnosis.m_strRemedy + "|" + (diagnosis.m_bUserCanFix ? "fix" : "no");
    };
}

const std::string kInstallRules =
    "kivrel 软件包的设备规则 (60-kivrel.rules) 让在本机登录的用户使用这个转换器, 并让 ModemManager 不碰它: "
    "安装它们, 然后重新插入设备";
const std::string kRulesInstalled =
    "设备规则已安装: 在本机登录时重新插入设备即可; 远程登录时运行 sudo usermod -aG dialout $USER, "
    "然后重新登录";
const std::string kRemoveBrltty = "不用盲文显示器时运行 sudo apt remove brltty, 然后重新插入设备";

std::string Expected(configurator::core::PortOpenCause cause, const std::string& text) {
    return std::to_string(static_cast<int>(cause)) + "|" + text;
}

class PortOpenFailureTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (geteuid() != 0) GTEST_SKIP() << "needs root to run the opening as another user";
        m_map.Register(kCom, m_pty.SlavePath());
        // The ordinary user must read the port map to find the device.
        std::filesystem::permissions(
            m_map.Path().parent_path(),
            std::filesystem::perms::others_read | std::filesystem::perms::others_exec,
            std::filesystem::perm_options::add);
    }
    void SetDevice(uid_t owner, gid_t group, mode_t mode) {
        ASSERT_EQ(chown(m_pty.SlavePath().c_str(), owner, group), 0);
        ASSERT_EQ(chmod(m_pty.SlavePath().c_str(), mode), 0);
    }
    std::string Head() const { return "COM21 (" + m_pty.SlavePath() + "): "; }

    PtyPair m_pty;
    TestPortMap m_map;
};

TEST_F(PortOpenFailureTest, PermissionDeniedNamesOwnerGroupModeAndMembership) {
    const group* dialout = getgrnam("dialout");
    if (dialout == nullptr) GTEST_SKIP() << "no dialout group here";
    const gid_t gid = dialout->gr_gid;
    SetDevice(0, gid, 0660);
    EXPECT_EQ(RunAsNobody({}, OpenPortAndDiagnose),
              Expected(configurator::core::PortOpenCause::PermissionDenied,
                       Head() + "无权访问: 所有者 root, 组 dialout, 权限 crw-rw----; 你不在组 dialout 中: "
                                "运行 sudo usermod -aG dialout $USER, 然后重新登录"));
    // The same user with the group in the session gets the port: the refusal was the group's.
    EXPECT_EQ(RunAsNobody({gid}, OpenPortAndDiagnose), "opened");
    // With the group but a mode that gives the group only writing (as for a terminal's tty group).
    SetDevice(0, gid, 0620);
    EXPECT_EQ(RunAsNobody({gid}, OpenPortAndDiagnose),
              Expected(configurator::core::PortOpenCause::PermissionDenied,
                       Head() + "无权访问: 所有者 root, 组 dialout, 权限 crw--w----; 你在组 dialout 中, "
                                "但该组不能读写它"));
}

// The status line reads as a cable problem; the box of a refused port names what to do: the
// package's rules for the controller's converters, else the group that the text names already.
TEST_F(PortOpenFailureTest, PermissionRemedyFollowsTheDeviceRules) {
    const group* dialout = getgrnam("dialout");
    if (dialout == nullptr) GTEST_SKIP() << "no dialout group here";
    SetDevice(0, dialout->gr_gid, 0660);
    const struct {
        configurator::core::PortOpenContext context;
        std::string advice;
    } cases[] = {
        {{"0403", "6015", {}, false}, kInstallRules + "|fix"},
        {{"10c4", "ea60", {}, true}, kRulesInstalled + "|fix"},
        {{"1a86", "7523", {}, false}, "|fix"},  // the text says: sudo usermod -aG dialout
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.context.m_strDeviceVid);
        EXPECT_EQ(RunAsNobody({}, OpenPortAndAdvise(c.context)), c.advice);
    }
}

TEST_F(PortOpenFailureTest, BusyWhenAnotherProgramHoldsThePortExclusively) {
    SetDevice(kNobody, kNobody, 0600);
    // Held by a program of another user (root here): /proc does not show who.
    const int held = open(m_pty.SlavePath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(ioctl(held, TIOCEXCL), 0);
    EXPECT_EQ(RunAsNobody({}, OpenPortAndDiagnose),
              Expected(configurator::core::PortOpenCause::Busy,
                       Head() + "已被另一个程序打开 (/proc 中看不到是哪个程序, 不是你的程序; "
                                "设备规则未排除它时, ModemManager 会这样做)"));
    EXPECT_EQ(RunAsNobody({}, OpenPortAndAdvise({})), "|no");
    // A holder hidden from the user while a service that takes serial ports runs: the service.
    const auto busyText = [&](const configurator::core::PortOpenContext& context) {
        return [context] {
            bool opened = false;
            return OpenPort(context, opened).m_strText;
        };
    };
    EXPECT_EQ(RunAsNobody({}, busyText({"", "", {"ModemManager", "brltty"}, false})),
              Head() +
                  "已被另一个程序打开 (/proc 中看不到是哪个程序, 不是你的程序; 正在运行的 ModemManager, "
                  "brltty 会这样做)");
    {
        const tests::support::EnglishTexts english;
        EXPECT_EQ(RunAsNobody({}, busyText({"", "", {"ModemManager", "brltty"}, false})),
                  Head() +
                      "already opened by another program (/proc does not show which: not one of yours; "
                      "running here and known to do this: ModemManager, brltty)");
    }
    const struct {
        configurator::core::PortOpenContext context;
        std::string advice;
    } cases[] = {
        {{"0403", "6015", {"ModemManager"}, false}, kInstallRules + "|fix"},
        {{"0403", "6015", {"ModemManager"}, true}, kRulesInstalled + "|fix"},
        {{"1a86", "7523", {"ModemManager"}, false},
         "让 ModemManager 不碰这个转换器 (见 /usr/share/doc/kivrel/device-access.md), 或运行 sudo systemctl "
         "stop ModemManager|fix"},
        {{"10c4", "ea60", {"brltty"}, false}, kRemoveBrltty + "|fix"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.advice);
        EXPECT_EQ(RunAsNobody({}, OpenPortAndAdvise(c.context)), c.advice);
    }
    ioctl(held, TIOCNXCL);
    close(held);
}

TEST_F(PortOpenFailureTest, BusyNamesTheHolderOfTheSameUser) {
    SetDevice(kNobody, kNobody, 0600);
    int ready[2];
    int release[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(release), 0);
    const pid_t holder = fork();
    if (holder == 0) {
        close(ready[0]);
        close(release[1]);
        // A terminal program of the same user, e.g. a serial console left open.
        prctl(PR_SET_NAME, "porthog");
        const bool ok = BecomeNobody({});
        // Changing the user makes a process undumpable, which would hide its descriptors in /proc.
        prctl(PR_SET_DUMPABLE, 1);
        const int fd = ok ? open(m_pty.SlavePath().c_str(), O_RDWR | O_NOCTTY) : -1;
        const char state = fd >= 0 && ioctl(fd, TIOCEXCL) == 0 ? 'y' : 'n';
        [[maybe_unused]] const ssize_t written = write(ready[1], &state, 1);
        char byte;
        [[maybe_unused]] const ssize_t got = read(release[0], &byte, 1);
        if (fd >= 0) ioctl(fd, TIOCNXCL);
        _exit(0);
    }
    close(ready[1]);
    close(release[0]);
    char state = 0;
    EXPECT_EQ(read(ready[0], &state, 1), 1);
    EXPECT_EQ(state, 'y');
    EXPECT_EQ(RunAsNobody({}, OpenPortAndDiagnose),
              Expected(configurator::core::PortOpenCause::Busy,
                       Head() + "已被另一个程序打开: porthog (pid " + std::to_string(holder) + ")"));
    close(release[1]);
    close(ready[0]);
    waitpid(holder, nullptr, 0);
}

TEST_F(PortOpenFailureTest, DeviceGoneAfterUnplugging) {
    // A closed pty's node comes back at once as the next pty opened beside this test; the device's
    // link, which udev removes at the unplug, does not.
    const std::filesystem::path link = m_map.Path().parent_path() / "usb-serial-if00-port0";
    std::filesystem::create_symlink(m_pty.SlavePath(), link);
    m_map.Register(kCom, link.string());
    m_pty.CloseMaster();
    std::filesystem::remove(link);
    EXPECT_EQ(OpenPortAndDiagnose(), Expected(configurator::core::PortOpenCause::DeviceGone,
                                              "COM21 (" + link.string() + "): 设备已不在 (已拔出?)"));
}

TEST(PortOpenDiagnosisTest, PortsThatAreNotThere) {
    EXPECT_EQ(configurator::core::DiagnosePortOpenFailure({-1, "", "403", "6015", 0}).m_strText,
              "没有 USB ID 为 0403:6015 的串口 (Setting.ini 中的 MAIN_VID/MAIN_PID); 用 kivrel-ports "
              "可列出现有的串口");
    EXPECT_EQ(configurator::core::DiagnosePortOpenFailure({-1, "", "0403", "6015", 0}).m_cause,
              configurator::core::PortOpenCause::NoPortWithIds);
    EXPECT_EQ(configurator::core::DiagnosePortOpenFailure({7, "", "", "", 0}).m_strText,
              "COM7: 没有这个串口; 用 kivrel-ports 可列出现有的串口");
    EXPECT_EQ(configurator::core::DiagnosePortOpenFailure({7, "", "", "", 0}).m_cause,
              configurator::core::PortOpenCause::NoSuchPort);
    EXPECT_EQ(configurator::core::DiagnosePortOpenFailure({0, "", "", "", 0}).m_strText,
              "未选择串口; 用 kivrel-ports 可列出现有的串口");

    const tests::support::EnglishTexts english;
    EXPECT_EQ(
        configurator::core::DiagnosePortOpenFailure({-1, "", "403", "6015", 0}).m_strText,
        "no serial port with the USB ids 0403:6015 (MAIN_VID/MAIN_PID in Setting.ini); kivrel-ports lists "
        "the serial ports there are");
    EXPECT_EQ(configurator::core::DiagnosePortOpenFailure({7, "", "", "", 0}).m_strText,
              "COM7: no such serial port; kivrel-ports lists the serial ports there are");
}

// brltty takes CP210x converters (the slave MCU's) for braille displays and their port disappears:
// a port of those ids, or of unknown ids, that is not there names it while it runs.
TEST(PortOpenDiagnosisTest, PortsThatBrlttyTook) {
    const configurator::core::PortOpenContext brltty{"", "", {"brltty"}, false};
    const std::string named =
        "; brltty (盲文显示器服务) 正在运行, 它会占用 CP210x 转换器 (10C4:EA60), 串口随之消失";
    const struct {
        configurator::core::PortOpenAttempt attempt;
        configurator::core::PortOpenContext context;
        std::string text;
        bool userCanFix;
    } cases[] = {
        {{-1, "", "10C4", "EA60", 0},
         brltty,
         "没有 USB ID 为 10c4:ea60 的串口 (Setting.ini 中的 MAIN_VID/MAIN_PID); 用 kivrel-ports "
         "可列出现有的串口" +
             named,
         true},
        {{7, "", "", "", 0}, brltty, "COM7: 没有这个串口; 用 kivrel-ports 可列出现有的串口" + named, true},
        {{-1, "", "0403", "6015", 0},
         brltty,
         "没有 USB ID 为 0403:6015 的串口 (Setting.ini 中的 MAIN_VID/MAIN_PID); 用 kivrel-ports "
         "可列出现有的串口",
         false},
        {{7, "", "", "", 0}, {}, "COM7: 没有这个串口; 用 kivrel-ports 可列出现有的串口", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const configurator::core::PortOpenDiagnosis diagnosis =
            configurator::core::DiagnosePortOpenFailure(c.attempt, c.context);
        EXPECT_EQ(diagnosis.m_strText, c.text);
        EXPECT_EQ(diagnosis.m_bUserCanFix, c.userCanFix);
        EXPECT_EQ(diagnosis.m_strRemedy, c.userCanFix ? kRemoveBrltty : "");
    }

    const tests::support::EnglishTexts english;
    const configurator::core::PortOpenDiagnosis diagnosis =
        configurator::core::DiagnosePortOpenFailure({7, "", "", "", 0}, brltty);
    EXPECT_EQ(diagnosis.m_strText,
              "COM7: no such serial port; kivrel-ports lists the serial ports there are; brltty (the braille "
              "display service) runs, and it takes CP210x converters (10C4:EA60), whose serial port then "
              "disappears");
    EXPECT_EQ(diagnosis.m_strRemedy,
              "without a braille display, run sudo apt remove brltty, then plug the device in again");
}

}  // namespace

}  // namespace kivrel::link
