// The base program's logic fed sealed replies, broken frames and user events in any order.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>

#include "base/core/BaseControlIds.h"
#include "base/core/BaseLinkEngine.h"
#include "base/core/HeadlessBaseView.h"
#include "fuzz/EngineFuzzerMain.h"
#include "fuzz/EngineSession.h"
#include "tests/support/TestFrames.h"

namespace kivrel::fuzz {

namespace {

namespace base_id = base::core::base_id;

// The Program argument of RunEngineSession for the base. It supplies the engine factory, the frame
// sizes, the value pools the session draws from, the extra events, and the state check run after
// every step.
struct BaseProgram {
    using Engine = base::core::BaseLinkEngine;
    using View = base::core::HeadlessBaseView;
    static constexpr const char* kParamFileName = "params.kvlm";
    static std::unique_ptr<Engine> MakeEngine(View& view, platform::window::IOwnerWindow& owner,
                                              platform::window::IMessagePoster& poster,
                                              const std::filesystem::path& ini,
                                              platform::usb::UsbBackend& usb) {
        // The base engine is built with the session's fake USB backend.
        return std::make_unique<Engine>(view, owner, poster, ini, usb);
    }
    // SealedReply wraps a payload of exactly this length, so case 0 of the session fills an array
    // of this size from the input.
    static constexpr size_t kPayloadLength = base::core::kBasePayloadLength;
    static constexpr size_t kFrameLength = base::core::kBaseReplyLength;
    // Case 2 of the session clicks one of these. The open and save buttons reach the parameter
    // file in the fuzz folder through the view's file answers.
    static constexpr std::array<int, 9> kButtons = {
        base_id::kConnect,     base_id::kStickZero,     base_id::kTravelStart,
        base_id::kTravelStop,  base_id::kCalibVoltage,  base_id::kResetVideo,
        base_id::kResetParams, base_id::kOpenParamFile, base_id::kSaveParamFile};
    // Case 0 of the session picks one of these echoes half the time, so replies often answer a
    // page the engine asked for. KnownState accepts the same set.
    static constexpr std::array<uint8_t, 10> kPages = {0x01, 0x02, 0x03, 0x04, 0x11,
                                                       0x12, 0x13, 0x14, 0x21, 0x22};
    // Includes BASE_CMD_FAILED on its own and combined with a command bit, so both failure forms
    // reach the engine.
    static constexpr std::array<uint8_t, 5> kResults = {
        base::core::BASE_CMD_NONE, base::core::BASE_CMD_RESET_PARAMS, base::core::BASE_CMD_STICK_ZERO,
        base::core::BASE_CMD_FAILED, base::core::BASE_CMD_FAILED | base::core::BASE_CMD_CALIB_VOLTAGE};
    // One member of each indexed family (SourceCombo(0), kReverseCheck[3], kFailsafeCheck[15])
    // stands for that family.
    static constexpr std::array<int, 8> kParamControls = {
        base_id::kJoystickMode,    base_id::kMainComMode,      base_id::kOtherComMode,
        base_id::kRadioType,       base_id::SourceCombo(0),    base_id::kNetcardSwitch,
        base_id::kReverseCheck[3], base_id::kFailsafeCheck[15]};

    static std::vector<uint8_t> SealedReply(uint8_t result, uint8_t echo,
                                            const std::array<uint8_t, kPayloadLength>& payload) {
        return tests::support::test_frames::SealedBaseReply(result, echo, payload);
    }

    // A changed parameter control, or what the user typed or chose before the next event.
    static void OtherEvent(FuzzedDataProvider& input, Engine& engine, View& view) {
        // The row is drawn before the case is chosen and is used by cases 1 and 2, with values
        // 0..15.
        const size_t row = input.ConsumeIntegralInRange<size_t>(0, 15);
        switch (input.ConsumeIntegralInRange(0, 4)) {
            case 0:
                // Text of up to 8 arbitrary bytes, so the engine must cope with input that is not
                // a number.
                view.editTexts.voltCalib = input.ConsumeRandomLengthString(8);
                break;
            case 1:
                view.editTexts.trimPct[row] = input.ConsumeRandomLengthString(8);
                break;
            case 2:
                // The range starts at -1, so the engine also meets an index below zero.
                view.controls.m_combo_sbus_ch_map[row] = input.ConsumeIntegralInRange(-1, 20);
                break;
            case 3:
                view.controls.m_combo_radio_type = input.ConsumeIntegralInRange(-1, 5);
                break;
            default:
                // Only this case tells the engine about a change. Cases 0 to 3 only alter the
                // view, and the engine sees that at whatever later event reads it.
                engine.OnParamControlChanged(input.PickValueInArray(kParamControls));
                break;
        }
    }

    // The page must be one of kPages, and the command must be no greater than
    // BASE_CMD_TRAVEL_STOP.
    static bool KnownState(const Engine& engine) {
        return std::find(kPages.begin(), kPages.end(), engine.Page()) != kPages.end() &&
               engine.Command() <= base::core::BASE_CMD_TRAVEL_STOP;
    }
};

}  // namespace

// Defines the hook that EngineFuzzerMain's entry point calls, so this binary runs one base session
// per input.
void FuzzOneEngineSession(FuzzedDataProvider& input) { RunEngineSession<BaseProgram>(input); }

}  // namespace kivrel::fuzz
