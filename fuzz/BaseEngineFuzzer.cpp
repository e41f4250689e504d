// The base program's logic fed sealed replies, broken frames and user events in any order, on a
// recording window with no port: no crash, no hang, and the link state always one the controller
// knows.
#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "base/core/BaseControlIds.h"
#include "base/core/BaseLinkEngine.h"
#include "fuzz/FuzzCheck.h"
#include "fuzz/FuzzFolder.h"
#include "platform/QueuedFramePoster.h"
#include "tests/base_engine/RecordingBaseView.h"
#include "tests/support/TestFrames.h"
#include "tests/support/TestOwnerWindow.h"
#include "tests/support/TestPortMap.h"

namespace {

constexpr std::array<int, 9> kButtons = {
    base_id::kConnect,     base_id::kStickZero,     base_id::kTravelStart,
    base_id::kTravelStop,  base_id::kCalibVoltage,  base_id::kResetVideo,
    base_id::kResetParams, base_id::kOpenParamFile, base_id::kSaveParamFile};
constexpr std::array<int, 8> kParamControls = {
    base_id::kJoystickMode,  base_id::kMainComMode,   base_id::kOtherComMode,    base_id::kRadioType,
    base_id::SourceCombo(0), base_id::kNetcardSwitch, base_id::kReverseCheck[3], base_id::kFailsafeCheck[15]};
constexpr std::array<uint8_t, 10> kPages = {0x01, 0x02, 0x03, 0x04, 0x11, 0x12, 0x13, 0x14, 0x21, 0x22};
constexpr std::array<uint8_t, 5> kResults = {BASE_CMD_NONE, BASE_CMD_RESET_PARAMS, BASE_CMD_STICK_ZERO,
                                             BASE_CMD_FAILED, BASE_CMD_FAILED | BASE_CMD_CALIB_VOLTAGE};

uint8_t AnyOrPicked(FuzzedDataProvider& input, const auto& known) {
    return input.ConsumeBool() ? input.PickValueInArray(known) : input.ConsumeIntegral<uint8_t>();
}

void ChangeWindow(FuzzedDataProvider& input, RecordingBaseView& view) {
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
            view.yesNoAnswers.push_back(input.ConsumeBool());
            break;
    }
}

bool KnownPage(uint8_t page) {
    for (uint8_t known : kPages) {
        if (page == known) return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    static TestPortMap ports;  // no port exists, and no device of the machine is ever opened
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    const std::filesystem::path ini = FuzzFolder() / "Setting.ini";
    const std::filesystem::path paramFile = FuzzFolder() / "base.kvlb";
    std::filesystem::remove(ini);  // every input starts from a fresh install
    std::filesystem::remove(paramFile);

    RecordingBaseView view;
    view.openDialogAnswer = paramFile;
    view.saveDialogAnswer = paramFile;
    QueuedFramePoster poster;
    TestOwnerWindow owner{poster};
    {
        BaseLinkEngine engine(view, owner, poster, ini);
        owner.Attach(&engine);
        engine.Start();
        for (int step = 0; step < 64 && input.remaining_bytes() > 0; ++step) {
            switch (input.ConsumeIntegralInRange(0, 5)) {
                case 0: {
                    std::array<uint8_t, kBasePayloadLength> payload{};
                    input.ConsumeData(payload.data(), payload.size());
                    const uint8_t result = AnyOrPicked(input, kResults);
                    engine.OnLinkFrame(
                        test_frames::SealedBaseReply(result, AnyOrPicked(input, kPages), payload));
                    break;
                }
                case 1: {
                    std::vector<uint8_t> frame(kBaseReplyLength);  // as cut by the link, CRC mostly wrong
                    input.ConsumeData(frame.data(), frame.size());
                    engine.OnLinkFrame(std::move(frame));
                    break;
                }
                case 2:
                    engine.OnButtonClicked(input.PickValueInArray(kButtons));
                    break;
                case 3:
                    engine.OnParamControlChanged(input.PickValueInArray(kParamControls));
                    break;
                case 4:
                    input.ConsumeBool() ? engine.OnEnterKey() : (void)engine.ErrorTooltipText();
                    break;
                default:
                    ChangeWindow(input, view);
                    break;
            }
            FUZZ_CHECK(KnownPage(engine.Page()));
            FUZZ_CHECK(engine.Command() <= BASE_CMD_TRAVEL_STOP);
        }
        engine.OnWindowClosing(input.ConsumeBool());
    }
    owner.Detach();
    return 0;
}
