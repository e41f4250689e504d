// The base program's logic fed sealed replies, broken frames and user events in any order.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <array>
#include <cstdint>

#include "base/core/BaseControlIds.h"
#include "base/core/BaseLinkEngine.h"
#include "fuzz/EngineFuzzerMain.h"
#include "fuzz/EngineSession.h"
#include "tests/base/core/RecordingBaseView.h"
#include "tests/support/TestFrames.h"

namespace {

struct BaseProgram {
    using Engine = BaseLinkEngine;
    using View = RecordingBaseView;
    static constexpr const char* kParamFileName = "params.kvlm";
    static constexpr size_t kPayloadLength = kBasePayloadLength;
    static constexpr size_t kFrameLength = kBaseReplyLength;
    static constexpr std::array<int, 9> kButtons = {
        base_id::kConnect,     base_id::kStickZero,     base_id::kTravelStart,
        base_id::kTravelStop,  base_id::kCalibVoltage,  base_id::kResetVideo,
        base_id::kResetParams, base_id::kOpenParamFile, base_id::kSaveParamFile};
    static constexpr std::array<uint8_t, 10> kPages = {0x01, 0x02, 0x03, 0x04, 0x11,
                                                       0x12, 0x13, 0x14, 0x21, 0x22};
    static constexpr std::array<uint8_t, 5> kResults = {BASE_CMD_NONE, BASE_CMD_RESET_PARAMS,
                                                        BASE_CMD_STICK_ZERO, BASE_CMD_FAILED,
                                                        BASE_CMD_FAILED | BASE_CMD_CALIB_VOLTAGE};
    static constexpr std::array<int, 8> kParamControls = {
        base_id::kJoystickMode,    base_id::kMainComMode,      base_id::kOtherComMode,
        base_id::kRadioType,       base_id::SourceCombo(0),    base_id::kNetcardSwitch,
        base_id::kReverseCheck[3], base_id::kFailsafeCheck[15]};

    static std::vector<uint8_t> SealedReply(uint8_t result, uint8_t echo,
                                            const std::array<uint8_t, kPayloadLength>& payload) {
        return test_frames::SealedBaseReply(result, echo, payload);
    }

    // A changed parameter control, or what the user typed or chose before the next event.
    static void OtherEvent(FuzzedDataProvider& input, Engine& engine, View& view) {
        const size_t row = input.ConsumeIntegralInRange<size_t>(0, 15);
        switch (input.ConsumeIntegralInRange(0, 4)) {
            case 0:
                view.editTexts.voltCalib = input.ConsumeRandomLengthString(8);
                break;
            case 1:
                view.editTexts.trimPct[row] = input.ConsumeRandomLengthString(8);
                break;
            case 2:
                view.controls.m_combo_sbus_ch_map[row] = input.ConsumeIntegralInRange(-1, 20);
                break;
            case 3:
                view.controls.m_combo_radio_type = input.ConsumeIntegralInRange(-1, 5);
                break;
            default:
                engine.OnParamControlChanged(input.PickValueInArray(kParamControls));
                break;
        }
    }

    static bool KnownState(const Engine& engine) {
        return std::find(kPages.begin(), kPages.end(), engine.Page()) != kPages.end() &&
               engine.Command() <= BASE_CMD_TRAVEL_STOP;
    }
};

}  // namespace

void FuzzOneEngineSession(FuzzedDataProvider& input) { RunEngineSession<BaseProgram>(input); }
