#pragma once
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <utility>

#include "base/core/BaseLinkEngine.h"
#include "configurator/core/HeadlessMessageLoop.h"
#include "tests/base/core/RecordingBaseView.h"
#include "tests/support/FakeUsbBackend.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestFrames.h"
#include "tests/support/TestOwnerWindow.h"

namespace kivrel::base::core {

// An engine on a recording window whose Setting.ini lies in a fresh folder. The test thread is
// the window thread.
class BaseEngineHarness {
protected:
    ~BaseEngineHarness() { DestroyEngine(); }

    /// A new engine, started as the window starts it.
    void StartEngine() {
        DestroyEngine();
        engine = std::make_unique<BaseLinkEngine>(view, owner, loop, IniPath(), usb);
        owner.Attach(engine.get());
        engine->Start();
    }
    void DestroyEngine() {
        owner.Detach();
        engine.reset();
    }

    std::filesystem::path IniPath() const { return dir / "Setting.ini"; }

    /// A sealed reply handed to the engine; payload pairs are (payload offset, byte), the rest is 0.
    void Reply(uint8_t result, uint8_t echo, std::initializer_list<std::pair<size_t, uint8_t>> payload = {}) {
        std::array<uint8_t, 48> bytes{};
        for (const auto& [offset, byte] : payload) bytes.at(offset) = byte;
        engine->OnLinkFrame(tests::support::test_frames::SealedBaseReply(result, echo, bytes));
    }
    /// The four download pages with all-zero payloads, answered in turn.
    void CompleteDownload() {
        for (uint8_t page : {0x11, 0x12, 0x13, 0x14}) Reply(0x00, page);
    }

    tests::support::TempDir dir;
    RecordingBaseView view;
    configurator::core::HeadlessMessageLoop loop;
    tests::support::TestOwnerWindow owner{loop};
    tests::support::FakeUsbBackend usb;  // the gamepad: attached, its interface free
    std::unique_ptr<BaseLinkEngine> engine;
};

class BaseEngineTest : public ::testing::Test, public BaseEngineHarness {};

// The same, started before each test.
class StartedBaseEngineTest : public BaseEngineTest {
protected:
    void SetUp() override { StartEngine(); }
};

}  // namespace kivrel::base::core
