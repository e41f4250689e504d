// A serial device held exclusively by one program: a second program, root included, stays out.
#include <errno.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <termios.h>

#include "platform/os/SerialDevice.h"
#include "tests/support/PtyPair.h"

namespace kivrel::platform::os {

using namespace kivrel::tests::support;

namespace {

int ExclusiveFlag(const SerialDevice& device) {
    int flag = -1;
    if (ioctl(device.NativeDescriptor(), TIOCGEXCL, &flag) != 0) return -1;
    return flag;
}

TEST(SerialDeviceExclusiveTest, ASecondOpenFailsBusyAndLeavesTheHoldersFlag) {
    PtyPair pty;
    SerialDevice holder;
    ASSERT_EQ(holder.Open(pty.SlavePath()), 0);
    ASSERT_EQ(holder.SetExclusive(), 0);

    // An ordinary user is refused by the open itself; root gets a descriptor from the kernel and
    // must be refused by the exclusive step, before it writes a byte.
    SerialDevice second;
    const int opened = second.Open(pty.SlavePath());
    if (opened == 0) {
        EXPECT_EQ(second.SetExclusive(), EBUSY);
        EXPECT_EQ(second.Close(), 0);
    } else {
        EXPECT_EQ(opened, EBUSY);
    }
    EXPECT_EQ(ExclusiveFlag(holder), 1);

    // The holder's own close releases the port for the next program.
    ASSERT_EQ(holder.Close(), 0);
    SerialDevice next;
    ASSERT_EQ(next.Open(pty.SlavePath()), 0);
    EXPECT_EQ(next.SetExclusive(), 0);
    EXPECT_EQ(ExclusiveFlag(next), 1);
}

}  // namespace

}  // namespace kivrel::platform::os
