// The box of the first port that a user could make open.
#include <gtest/gtest.h>

#include "configurator/core/PortAccessNotice.h"
#include "tests/support/EnglishTexts.h"
#include "tests/support/TestOwnerWindow.h"

namespace kivrel::configurator::core {

using namespace kivrel::tests::support;

namespace {

// A diagnosis whose last field is false, like the cable case, shows no box. After the first box, a
// notice shows none for a repeat or for another cause.
TEST(PortAccessNoticeTest, OnceARunForACauseTheUserCanFix) {
    TestOwnerWindow owner;
    PortAccessNotice notice(owner);
    const PortOpenDiagnosis cable{PortOpenCause::NoPortWithIds, "没有 USB ID 为 0403:6015 的串口", "", false};
    const PortOpenDiagnosis permission{PortOpenCause::PermissionDenied, "COM3 (/dev/ttyUSB0): 无权访问",
                                       "运行 sudo usermod -aG dialout $USER, 然后重新登录", true};
    const PortOpenDiagnosis busy{PortOpenCause::Busy, "COM3 (/dev/ttyUSB0): 已被另一个程序打开", "", true};

    notice.OnOpenFailed(cable);
    EXPECT_TRUE(owner.ErrorBoxes().empty());
    notice.OnOpenFailed(permission);
    notice.OnOpenFailed(permission);
    notice.OnOpenFailed(busy);
    ASSERT_EQ(owner.ErrorBoxes().size(), 1u);
    EXPECT_EQ(owner.ErrorBoxes()[0].caption, "无法打开串口");
    // The box text is the diagnosis's description, a newline, then its remedy.
    EXPECT_EQ(owner.ErrorBoxes()[0].text,
              "COM3 (/dev/ttyUSB0): 无权访问\n运行 sudo usermod -aG dialout $USER, 然后重新登录");

    // A fresh notice, as in a new run, shows a box again.
    PortAccessNotice nextRun(owner);
    nextRun.OnOpenFailed(busy);
    ASSERT_EQ(owner.ErrorBoxes().size(), 2u);
    EXPECT_EQ(owner.ErrorBoxes()[1].text, "COM3 (/dev/ttyUSB0): 已被另一个程序打开");  // no remedy line

    // While this EnglishTexts lives, the caption is taken in English.
    const EnglishTexts english;
    PortAccessNotice englishRun(owner);
    englishRun.OnOpenFailed(busy);
    ASSERT_EQ(owner.ErrorBoxes().size(), 3u);
    EXPECT_EQ(owner.ErrorBoxes()[2].caption, "Cannot open the serial port");
}

}  // namespace

}  // namespace kivrel::configurator::core
