// The base window without widgets, as a tool drives the engine on it.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "base/core/BaseLinkEngine.h"
#include "base/core/BaseParamValidation.h"
#include "base/core/HeadlessBaseView.h"
#include "configurator/core/HeadlessMessageLoop.h"
#include "configurator/core/HeadlessOwnerWindow.h"
#include "tests/support/FakeUsbBackend.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestParamSets.h"
#include "tests/support/TestPortMap.h"

namespace kivrel::base::core {

using namespace kivrel::tests::support;

namespace {

// Splits captured output at each newline. getline drops the newline itself but keeps a last line
// that has none, so an empty capture gives no lines.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return lines;
}

// What the engine reads back through the window's validating exchange and collection.
struct Collected {
    std::optional<ValidationFailure> failure;
    int32_t voltCalib = 0;
    BaseParamSet set;
};

// Reads back in the engine's order. ValidateBaseEdits parses the edit texts into voltCalib and the
// set and returns any failure. CollectParamSet then fills the set from the view's other controls.
Collected Collect(const HeadlessBaseView& view) {
    Collected collected;
    collected.failure = ValidateBaseEdits(view.EditTexts(), collected.voltCalib, collected.set);
    view.CollectParamSet(collected.set);
    return collected;
}

// Round trip: whatever ShowParamSet puts on screen, for example a calibration of 9500, must come
// back unchanged through Collect.
TEST(HeadlessBaseViewTest, GivesBackTheSetItShows) {
    HeadlessBaseView view(nullptr);
    // As created: the captions the engine reads, every edit 0 and 1181 at 12000.
    EXPECT_EQ(view.ControlText(1002), "连接设备");
    EXPECT_EQ(view.ControlText(1003), "查看游戏手柄数据");
    EXPECT_EQ(view.ControlText(1032), "开始升级");
    const Collected fresh = Collect(view);
    EXPECT_FALSE(fresh.failure.has_value());
    EXPECT_EQ(fresh.voltCalib, 12000);
    EXPECT_EQ(fresh.set, BaseParamSet{});

    const BaseParamSet shown = test_sets::DistinctBaseParamSet();
    view.ShowParamSet(shown, 9500);
    const Collected back = Collect(view);
    EXPECT_FALSE(back.failure.has_value());
    EXPECT_EQ(back.voltCalib, 9500);
    EXPECT_EQ(back.set, shown);
}

TEST(HeadlessBaseViewTest, AnEngineRunSaysWhatFailedOnStderrOnce) {
    TempDir dir;
    TestPortMap ports;  // no port at all
    FakeUsbBackend usb;
    configurator::core::HeadlessMessageLoop loop;
    // Capture starts before the owner and view are built on stderr, so every line they write is
    // caught.
    testing::internal::CaptureStderr();
    configurator::core::HeadlessOwnerWindow owner(loop, stderr);
    HeadlessBaseView view(stderr);
    {
        BaseLinkEngine engine(view, owner, loop, dir / "Setting.ini", usb);
        loop.Attach(engine);
        EXPECT_TRUE(engine.Start());
        engine.OnButtonClicked(1002);
        // A non-integer in row 4's trim edit, id 1217, makes the Enter key's validation fail on
        // that edit alone.
        view.editTexts.trimPct[4] = "x";
        engine.OnEnterKey();
        engine.OnWindowClosing(configurator::core::WindowCloseKind::Escape);
        // Clears the loop's receiver before the engine leaves scope at the closing brace.
        loop.SetReceiver(nullptr);
    }
    // The capture ends only after the engine is destroyed, so anything written during teardown
    // also counts towards the three lines.
    const std::vector<std::string> lines = Lines(testing::internal::GetCapturedStderr());

    // The status line, its cause (written by the diagnosis, not again as the tooltip), the refusal.
    ASSERT_EQ(lines.size(), 3u) << testing::PrintToString(lines);
    EXPECT_EQ(lines[0], "串口打开失败!请确认已连接USB。");
    EXPECT_EQ(lines[1], "串口未打开: " + view.statusToolTip);
    EXPECT_NE(lines[1].find("0403:6015"), std::string::npos) << lines[1];
    EXPECT_EQ(lines[2], "edit 1217: Enter an integer.");
    ASSERT_EQ(view.validationFailures.size(), 1u);
    EXPECT_EQ(view.validationFailures[0].focusId, 1217);
}

}  // namespace

}  // namespace kivrel::base::core
