#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <condition_variable>
#include <cstring>
#include <fstream>
#include <future>
#include <mutex>
#include <numeric>
#include <thread>
#include <vector>

#include "link/CRvkSerialPort.h"
#include "tests/support/EnvironmentGuard.h"
#include "tests/support/PtyPair.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestOwnerWindow.h"
#include "tests/support/TestPortMap.h"
#include "tests/support/WaitUntil.h"

namespace kivrel::link {

using namespace kivrel::tests::support;

using namespace std::chrono_literals;

namespace {

// Collects what the port's reader hands over, chunk by chunk.
class Receiver {
public:
    static void Callback(void* context, const uint8_t* bytes, uint32_t count) {
        static_cast<Receiver*>(context)->Take(bytes, count);
    }
    bool WaitForBytes(size_t count, std::chrono::milliseconds timeout = 5s) {
        std::unique_lock lock(m_mutex);
        return m_arrived.wait_for(lock, timeout, [&] { return m_bytes.size() >= count; });
    }
    std::vector<uint8_t> Bytes() {
        std::lock_guard lock(m_mutex);
        return m_bytes;
    }
    std::vector<uint32_t> Chunks() {
        std::lock_guard lock(m_mutex);
        return m_chunks;
    }

    std::function<void()> onChunk;  // runs on the reader thread before the chunk is kept

private:
    void Take(const uint8_t* bytes, uint32_t count) {
        if (onChunk) onChunk();
        std::lock_guard lock(m_mutex);
        m_bytes.insert(m_bytes.end(), bytes, bytes + count);
        m_chunks.push_back(count);
        m_arrived.notify_all();
    }

    std::mutex m_mutex;
    std::condition_variable m_arrived;
    std::vector<uint8_t> m_bytes;
    std::vector<uint32_t> m_chunks;
};

class SerialPortTest : public ::testing::Test {
protected:
    static constexpr int kPort = 7;

    void SetUp() override {
        map.Register(kPort, pty.SlavePath());
        port.SetReceiveCallback(&Receiver::Callback, &receiver);
        port.SetOwner(&owner);
    }

    bool SendToPort(const std::vector<uint8_t>& bytes) {
        return pty.WriteToProgram(bytes.data(), bytes.size());
    }

    TestPortMap map;
    PtyPair pty;
    TestOwnerWindow owner;
    Receiver receiver;
    CRvkSerialPort port;  // declared last: closed before what its reader uses goes away
};

const std::vector<uint8_t> kFrame = {0xA5, 0x5A, 0x11, 0x00, 0x13, 0x0D, 0x0A, 0x03, 0xFF, 0x00};

TEST_F(SerialPortTest, OpenOfAbsentPortFailsWithoutBox) {
    map.Register(9, "/dev/kivrel-no-such-device");
    for (int number : {-1, 0, 8, 9}) {
        SCOPED_TRACE(number);
        EXPECT_FALSE(port.Open(number));
        EXPECT_FALSE(port.IsOpen());
        EXPECT_FALSE(port.ReaderAlive());
    }
    EXPECT_TRUE(owner.ErrorBoxes().empty());
}

TEST_F(SerialPortTest, DeviceThatIsNoTerminalFailsWithOneBoxNamingTheStep) {
    TempDir dir;
    const auto notATerminal = dir / "plain-file";
    std::ofstream(notATerminal) << "not a tty";
    map.Register(kPort, notATerminal.string());

    EXPECT_FALSE(port.Open(kPort));
    EXPECT_FALSE(port.IsOpen());
    EXPECT_FALSE(port.ReaderAlive());
    const auto boxes = owner.ErrorBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Application Error");
    EXPECT_EQ(boxes[0].text,
              "GetCommState() Failed with the following error:\r\nInappropriate ioctl for device");
    // The failed device did not spoil the port: a real one opens afterwards.
    map.Register(kPort, pty.SlavePath());
    EXPECT_TRUE(port.Open(kPort));
}

TEST_F(SerialPortTest, OpenSetsRaw115200EightNoneOne) {
    ASSERT_TRUE(port.Open(kPort));
    // The master side reports the line settings of its terminal.
    termios tio{};
    ASSERT_EQ(tcgetattr(pty.Master(), &tio), 0);
    EXPECT_EQ(cfgetospeed(&tio), B115200);
    EXPECT_EQ(cfgetispeed(&tio), B115200);
    EXPECT_EQ(tio.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(tio.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
    EXPECT_NE(tio.c_cflag & CLOCAL, 0u);
    EXPECT_NE(tio.c_cflag & CREAD, 0u);
    EXPECT_EQ(tio.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
    EXPECT_EQ(tio.c_iflag & (IXON | IXOFF | ICRNL | INLCR | IGNCR | ISTRIP), 0u);
    EXPECT_EQ(tio.c_oflag & OPOST, 0u);
}

TEST_F(SerialPortTest, BytesPassUnchangedBothWays) {
    ASSERT_TRUE(port.Open(kPort));
    // Bytes a cooked terminal would translate or swallow (CR, LF, XON, XOFF, Ctrl-C).
    const std::vector<uint8_t> bytes = {0x0D, 0x0A, 0x11, 0x13, 0x03, 0x7F, 0x00, 0xFF};
    ASSERT_TRUE(SendToPort(bytes));
    ASSERT_TRUE(receiver.WaitForBytes(bytes.size()));
    EXPECT_EQ(receiver.Bytes(), bytes);

    port.WriteFrame(kFrame.data(), kFrame.size());
    EXPECT_EQ(pty.ReadFromProgram(kFrame.size()), kFrame);
    EXPECT_TRUE(owner.ErrorBoxes().empty());
}

TEST_F(SerialPortTest, BurstBeyondBufferArrivesInOrderInChunksOfAtMost4096) {
    std::vector<uint8_t> burst(10000);
    for (size_t i = 0; i < burst.size(); ++i) burst[i] = static_cast<uint8_t>(i * 7 + i / 256);
    // Hold the reader in its first callback so that the rest piles up in the tty's queue.
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<int> calls{0};
    receiver.onChunk = [&] {
        if (calls++ == 0) released.wait();
    };
    ASSERT_TRUE(port.Open(kPort));
    ASSERT_TRUE(SendToPort({burst[0]}));
    ASSERT_TRUE(WaitUntil([&] { return calls.load() == 1; }));
    ASSERT_TRUE(pty.WriteToProgram(burst.data() + 1, burst.size() - 1));
    release.set_value();

    ASSERT_TRUE(receiver.WaitForBytes(burst.size()));
    EXPECT_EQ(receiver.Bytes(), burst);
    const std::vector<uint32_t> chunks = receiver.Chunks();
    EXPECT_EQ(std::accumulate(chunks.begin(), chunks.end(), size_t{0}), burst.size());
    for (uint32_t chunk : chunks) EXPECT_LE(chunk, 4096u);
    // The backlog was taken in large reads (a pty hands its queue on in steps of up to 2 KiB), not
    // byte by byte.
    EXPECT_GE(*std::max_element(chunks.begin(), chunks.end()), 1024u);
}

TEST_F(SerialPortTest, ReopenAndRepeatedCloseAreHarmless) {
    ASSERT_TRUE(port.Open(kPort));
    ASSERT_TRUE(port.Open(kPort));
    EXPECT_TRUE(port.IsOpen());
    EXPECT_TRUE(WaitUntil([&] { return port.ReaderAlive(); }));
    ASSERT_TRUE(SendToPort(kFrame));
    ASSERT_TRUE(receiver.WaitForBytes(kFrame.size()));
    EXPECT_EQ(receiver.Bytes(), kFrame);

    EXPECT_TRUE(port.Close());
    EXPECT_TRUE(port.Close());
    EXPECT_FALSE(port.IsOpen());
    EXPECT_FALSE(port.ReaderAlive());
    EXPECT_TRUE(owner.ErrorBoxes().empty());
}

// The tty's exclusive flag, read through a descriptor of the test's own (root may open it anyway).
int ExclusiveFlag(const std::string& path) {
    const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    int flag = -1;
    if (ioctl(fd, TIOCGEXCL, &flag) != 0) flag = -1;
    close(fd);
    return flag;
}

TEST_F(SerialPortTest, OpenHoldsThePortExclusivelyAndCloseReleasesIt) {
    ASSERT_TRUE(port.Open(kPort));
    EXPECT_EQ(ExclusiveFlag(pty.SlavePath()), 1);
    port.Close();
    // A pty outlives the program's descriptor; a flag left set would lock other users out.
    EXPECT_EQ(ExclusiveFlag(pty.SlavePath()), 0);
}

TEST_F(SerialPortTest, WriteWhileClosedSendsNothing) {
    port.WriteFrame(kFrame.data(), kFrame.size());  // never opened
    ASSERT_TRUE(port.Open(kPort));
    ASSERT_TRUE(port.Close());
    port.WriteFrame(kFrame.data(), kFrame.size());
    EXPECT_TRUE(pty.ReadFromProgram(1, 100ms).empty());
    EXPECT_TRUE(owner.ErrorBoxes().empty());
}

TEST_F(SerialPortTest, WriteThatWouldBlockIsSkippedWithoutError) {
    ASSERT_TRUE(port.Open(kPort));
    // Nobody reads the device side: the tty's output queue fills and writes would block.
    std::vector<uint8_t> big(4096, 0x55);
    for (int i = 0; i < 200; ++i) port.WriteFrame(big.data(), big.size());
    EXPECT_TRUE(port.IsOpen());
    EXPECT_TRUE(owner.ErrorBoxes().empty());
}

TEST_F(SerialPortTest, WriteAfterUnplugReportsOnceAndLeavesPortClosed) {
    // A desktop that asks for Chinese messages, set up as a Qt program does: the box stays English.
    EnvironmentGuard language({"LANGUAGE"});
    EnvironmentGuard::Set("LANGUAGE", "zh_CN");
    const std::string previousLocale = setlocale(LC_ALL, nullptr);
    setlocale(LC_ALL, "C.UTF-8");
    ASSERT_TRUE(port.Open(kPort));
    pty.CloseMaster();
    port.WriteFrame(kFrame.data(), kFrame.size());
    port.WriteFrame(kFrame.data(), kFrame.size());
    setlocale(LC_ALL, previousLocale.c_str());

    const auto boxes = owner.ErrorBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Application Error");
    EXPECT_EQ(boxes[0].text, "WriteFile() Failed with the following error:\r\nInput/output error");
    EXPECT_FALSE(port.IsOpen());
    EXPECT_FALSE(port.ReaderAlive());
}

TEST_F(SerialPortTest, WriteErrorBoxDoesNotHoldThePortLock) {
    ASSERT_TRUE(port.Open(kPort));
    pty.CloseMaster();
    // While the sender's box is up, the window thread must still be able to close the port.
    bool closedMeanwhile = false;
    owner.onBox = [&] {
        auto closing = std::async(std::launch::async, [&] { return port.Close(); });
        closedMeanwhile = closing.wait_for(5s) == std::future_status::ready;
    };
    std::thread sender([&] { port.WriteFrame(kFrame.data(), kFrame.size()); });
    sender.join();
    EXPECT_EQ(owner.ErrorBoxes().size(), 1u);
    EXPECT_TRUE(closedMeanwhile);
}

TEST_F(SerialPortTest, ReaderErrorEndsSilentlyAndReopenRestoresReception) {
    ASSERT_TRUE(port.Open(kPort));
    ASSERT_TRUE(WaitUntil([&] { return port.ReaderAlive(); }));
    pty.CloseMaster();
    EXPECT_TRUE(WaitUntil([&] { return !port.ReaderAlive(); }));
    EXPECT_TRUE(port.IsOpen());  // deaf, not closed
    EXPECT_TRUE(owner.ErrorBoxes().empty());

    // The device comes back under the same number; disconnect and connect restore reception.
    PtyPair replugged;
    map.Register(kPort, replugged.SlavePath());
    ASSERT_TRUE(port.Close());
    ASSERT_TRUE(port.Open(kPort));
    ASSERT_TRUE(replugged.WriteToProgram(kFrame.data(), kFrame.size()));
    ASSERT_TRUE(receiver.WaitForBytes(kFrame.size()));
    EXPECT_EQ(receiver.Bytes(), kFrame);
    EXPECT_TRUE(owner.ErrorBoxes().empty());
}

TEST_F(SerialPortTest, CloseOnWindowThreadDispatchesMessagesWhileTheReaderFinishes) {
    // The reader's callback waits for the window to handle a message, as a blocking post would.
    std::promise<void> handled;
    std::shared_future<void> handledFuture = handled.get_future().share();
    std::atomic<bool> inCallback{false};
    std::atomic<bool> releasedByDispatch{false};
    receiver.onChunk = [&] {
        inCallback = true;
        releasedByDispatch = handledFuture.wait_for(5s) == std::future_status::ready;
    };
    owner.onDispatch = [&, once = std::make_shared<std::once_flag>()] {
        std::call_once(*once, [&] { handled.set_value(); });
    };
    ASSERT_TRUE(port.Open(kPort));
    ASSERT_TRUE(SendToPort(kFrame));
    ASSERT_TRUE(WaitUntil([&] { return inCallback.load(); }));

    EXPECT_TRUE(port.Close());
    EXPECT_GT(owner.Dispatches(), 0);
    EXPECT_TRUE(releasedByDispatch);
    EXPECT_FALSE(port.ReaderAlive());
}

}  // namespace

}  // namespace kivrel::link
