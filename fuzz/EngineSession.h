#pragma once
#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "configurator/core/HeadlessMessageLoop.h"
#include "configurator/core/HeadlessOwnerWindow.h"
#include "configurator/core/WindowCloseKind.h"
#include "fuzz/FuzzCheck.h"
#include "fuzz/FuzzFolder.h"
#include "tests/support/FakeUsbBackend.h"

namespace kivrel::fuzz {

// One run of a program's engine on its silent headless window, with no port, driven by the fuzz
// input: sealed replies, frames with (mostly) wrong CRCs, button clicks, Enter and tooltips in any
// order, and whatever else Program::OtherEvent does. After every event the engine's link state
// must be one the device knows (Program::KnownState). Program names the engine, the view, the
// reply frame and the ids; every input starts from a fresh install (no settings, no parameter file).
template <class Program>
void RunEngineSession(FuzzedDataProvider& input) {
    const std::filesystem::path ini = FuzzFolder() / "Setting.ini";
    const std::filesystem::path paramFile = FuzzFolder() / Program::kParamFileName;
    std::filesystem::remove(ini);
    std::filesystem::remove(paramFile);

    typename Program::View view{nullptr};
    view.openFileAnswer = paramFile;
    view.saveFileAnswer = paramFile;
    configurator::core::HeadlessMessageLoop loop;
    configurator::core::HeadlessOwnerWindow owner{loop, nullptr};
    tests::support::FakeUsbBackend usb;
    {
        auto enginePtr = Program::MakeEngine(view, owner, loop, ini, usb);
        typename Program::Engine& engine = *enginePtr;
        loop.Attach(engine);
        FUZZ_CHECK(engine.Start());
        for (int step = 0; step < 64 && input.remaining_bytes() > 0; ++step) {
            switch (input.ConsumeIntegralInRange(0, 5)) {
                case 0: {
                    std::array<uint8_t, Program::kPayloadLength> payload{};
                    input.ConsumeData(payload.data(), payload.size());
                    const uint8_t result = input.ConsumeBool() ? input.PickValueInArray(Program::kResults)
                                                               : input.ConsumeIntegral<uint8_t>();
                    const uint8_t echo = input.ConsumeBool() ? input.PickValueInArray(Program::kPages)
                                                             : input.ConsumeIntegral<uint8_t>();
                    engine.OnLinkFrame(Program::SealedReply(result, echo, payload));
                    break;
                }
                case 1: {
                    std::vector<uint8_t> frame(Program::kFrameLength);  // as the link cuts it
                    input.ConsumeData(frame.data(), frame.size());
                    engine.OnLinkFrame(std::move(frame));
                    break;
                }
                case 2:
                    engine.OnButtonClicked(input.PickValueInArray(Program::kButtons));
                    break;
                case 3:
                    input.ConsumeBool() ? engine.OnEnterKey() : (void)engine.ErrorTooltipText();
                    break;
                case 4:
                    view.yesNoAnswers.push_back(input.ConsumeBool());
                    break;
                default:
                    Program::OtherEvent(input, engine, view);
                    break;
            }
            FUZZ_CHECK(Program::KnownState(engine));
        }
        engine.OnWindowClosing(input.ConsumeBool() ? configurator::core::WindowCloseKind::CloseBox
                                                   : configurator::core::WindowCloseKind::Escape);
        loop.SetReceiver(nullptr);  // the engine goes
    }
}

}  // namespace kivrel::fuzz
