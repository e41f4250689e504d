// The rover program's logic fed sealed replies, broken frames and user events in any order, on a
// recording window with no port: no crash, no hang, and the link state always one the rover knows.
#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "fuzz/FuzzCheck.h"
#include "fuzz/FuzzFolder.h"
#include "platform/QueuedFramePoster.h"
#include "rover/core/RoverControlIds.h"
#include "rover/core/RoverLinkEngine.h"
#include "tests/rover_engine/RecordingRoverView.h"
#include "tests/support/TestFrames.h"
#include "tests/support/TestOwnerWindow.h"
#include "tests/support/TestPortMap.h"

namespace {

constexpr std::array<int, 5> kButtons = {rover_id::kConnect, rover_id::kResetVideo, rover_id::kResetParams,
                                         rover_id::kOpenParamFile, rover_id::kSaveParamFile};
constexpr std::array<uint8_t, 3> kPages = {ROVER_PAGE_WRITE_PARAMS, ROVER_PAGE_READ_PARAMS,
                                           ROVER_PAGE_STATUS};
constexpr std::array<uint8_t, 4> kResults = {ROVER_CMD_NONE, ROVER_CMD_RESET_PARAMS, ROVER_CMD_FAILED,
                                             ROVER_CMD_FAILED | ROVER_CMD_RESET_VIDEO};

uint8_t AnyOrPicked(FuzzedDataProvider& input, const auto& known) {
    return input.ConsumeBool() ? input.PickValueInArray(known) : input.ConsumeIntegral<uint8_t>();
}

void ChangeWindow(FuzzedDataProvider& input, RecordingRoverView& view) {
    switch (input.ConsumeIntegralInRange(0, 3)) {
        case 0:
            view.paramControls.m_combo_radio_type = input.ConsumeIntegralInRange(-1, 3);
            break;
        case 1:
            view.paramControls.m_self_ip_addr = input.ConsumeIntegral<uint32_t>();
            break;
        case 2:
            view.selectedPort = input.ConsumeIntegralInRange(-1, 3);
            break;
        default:
            view.answerYes = input.ConsumeBool();
            break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    static TestPortMap ports;  // no port exists, and no device of the machine is ever opened
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    const std::filesystem::path ini = FuzzFolder() / "Setting.ini";
    const std::filesystem::path paramFile = FuzzFolder() / "rover.kvlr";
    std::filesystem::remove(ini);  // every input starts from a fresh install
    std::filesystem::remove(paramFile);

    RecordingRoverView view;
    view.openFileAnswer = paramFile;
    view.saveFileAnswer = paramFile;
    QueuedFramePoster poster;
    TestOwnerWindow owner{poster};
    {
        RoverLinkEngine engine(view, owner, poster, ini);
        owner.Attach(&engine);
        engine.Start();
        for (int step = 0; step < 64 && input.remaining_bytes() > 0; ++step) {
            switch (input.ConsumeIntegralInRange(0, 6)) {
                case 0: {
                    std::array<uint8_t, 9> payload{};
                    input.ConsumeData(payload.data(), payload.size());
                    const uint8_t result = AnyOrPicked(input, kResults);
                    engine.OnLinkFrame(
                        test_frames::SealedRoverReply(result, AnyOrPicked(input, kPages), payload));
                    break;
                }
                case 1: {
                    std::vector<uint8_t> frame(kRoverFrameLength);  // as cut by the link, CRC mostly wrong
                    input.ConsumeData(frame.data(), frame.size());
                    engine.OnLinkFrame(std::move(frame));
                    break;
                }
                case 2:
                    engine.OnButtonClicked(input.PickValueInArray(kButtons));
                    break;
                case 3:
                    input.ConsumeBool() ? engine.OnRadioTypeChanged() : engine.StartParamUpload();
                    break;
                case 4:
                    input.ConsumeBool() ? engine.OnPortDropDown() : engine.OnPortSelectionChanged();
                    break;
                case 5:
                    input.ConsumeBool() ? engine.OnEnterKey() : (void)engine.ErrorTooltipText();
                    break;
                default:
                    ChangeWindow(input, view);
                    break;
            }
            const uint8_t page = engine.Page();
            FUZZ_CHECK(page == ROVER_PAGE_WRITE_PARAMS || page == ROVER_PAGE_READ_PARAMS ||
                       page == ROVER_PAGE_STATUS);
            FUZZ_CHECK(engine.Command() <= ROVER_CMD_RESET_VIDEO);
            FUZZ_CHECK(!engine.IsPortOpen());
        }
        engine.OnWindowClosing(input.ConsumeBool());
    }
    owner.Detach();
    return 0;
}
