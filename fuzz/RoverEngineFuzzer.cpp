// The rover program's logic fed sealed replies, broken frames and user events in any order.
#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>

#include "fuzz/EngineFuzzerMain.h"
#include "fuzz/EngineSession.h"
#include "rover/core/HeadlessRoverView.h"
#include "rover/core/RoverControlIds.h"
#include "rover/core/RoverLinkEngine.h"
#include "tests/support/TestFrames.h"

namespace kivrel::fuzz {

namespace {

namespace rover_id = rover::core::rover_id;

// The Program argument of RunEngineSession for the rover. It has the same members as the base's,
// with rover ids, rover pages and port events.
struct RoverProgram {
    using Engine = rover::core::RoverLinkEngine;
    using View = rover::core::HeadlessRoverView;
    static constexpr const char* kParamFileName = "params.kvlr";
    static std::unique_ptr<Engine> MakeEngine(View& view, platform::window::IOwnerWindow& owner,
                                              platform::window::IMessagePoster& poster,
                                              const std::filesystem::path& ini, platform::usb::UsbBackend&) {
        // The rover engine takes no USB backend; the session's one is ignored.
        return std::make_unique<Engine>(view, owner, poster, ini);
    }
    // The payload length of the array that SealedRoverReply seals, filled from the input by case 0
    // of the session.
    static constexpr size_t kPayloadLength = 9;
    static constexpr size_t kFrameLength = rover::core::kRoverFrameLength;
    // The rover has fewer buttons than the base: connect, the two resets, and the parameter file's
    // open and save.
    static constexpr std::array<int, 5> kButtons = {rover_id::kConnect, rover_id::kResetVideo,
                                                    rover_id::kResetParams, rover_id::kOpenParamFile,
                                                    rover_id::kSaveParamFile};
    // The three pages the engine may be on. Case 0 of the session picks one of them as the echo
    // half the time, and KnownState accepts only these.
    static constexpr std::array<uint8_t, 3> kPages = {rover::core::ROVER_PAGE_WRITE_PARAMS,
                                                      rover::core::ROVER_PAGE_READ_PARAMS,
                                                      rover::core::ROVER_PAGE_STATUS};
    // Includes ROVER_CMD_FAILED on its own and combined with ROVER_CMD_RESET_VIDEO.
    static constexpr std::array<uint8_t, 4> kResults = {
        rover::core::ROVER_CMD_NONE, rover::core::ROVER_CMD_RESET_PARAMS, rover::core::ROVER_CMD_FAILED,
        rover::core::ROVER_CMD_FAILED | rover::core::ROVER_CMD_RESET_VIDEO};

    static std::vector<uint8_t> SealedReply(uint8_t result, uint8_t echo,
                                            const std::array<uint8_t, kPayloadLength>& payload) {
        return tests::support::test_frames::SealedRoverReply(result, echo, payload);
    }

    // The radio type, the addresses and the port box as the user changes them.
    static void OtherEvent(FuzzedDataProvider& input, Engine& engine, View& view) {
        // Cases 0 to 2 only change the view. Cases 3 to 5 call the engine handlers that read it,
        // so the order the input chooses decides what each handler sees.
        switch (input.ConsumeIntegralInRange(0, 5)) {
            case 0:
                // The range starts at -1, so the engine also meets a radio type index below zero.
                view.paramControls.m_combo_radio_type = input.ConsumeIntegralInRange(-1, 3);
                break;
            case 1:
                // Any 32-bit value as the rover's own address, with no check on its form.
                view.paramControls.m_self_ip_addr = input.ConsumeIntegral<uint32_t>();
                break;
            case 2:
                // The session runs with no port, so a selection from -1 to 3 never names a port
                // that exists.
                view.selectedPort = input.ConsumeIntegralInRange(-1, 3);
                break;
            case 3:
                // Makes the engine react to whatever radio type case 0 last left in the view.
                engine.OnRadioTypeChanged();
                break;
            case 4:
                // Makes the engine list ports while none exist.
                engine.OnPortDropDown();
                break;
            default:
                // Makes the engine act on the selection that case 2 last left in the view.
                engine.OnPortSelectionChanged();
                break;
        }
    }

    // Checked after every step: the page is one of the three, the command is no greater than
    // ROVER_CMD_RESET_VIDEO, and the port is closed, since the session has no port that could
    // open.
    static bool KnownState(const Engine& engine) {
        const uint8_t page = engine.Page();
        return (page == rover::core::ROVER_PAGE_WRITE_PARAMS || page == rover::core::ROVER_PAGE_READ_PARAMS ||
                page == rover::core::ROVER_PAGE_STATUS) &&
               engine.Command() <= rover::core::ROVER_CMD_RESET_VIDEO && !engine.IsPortOpen();
    }
};

}  // namespace

// Defines the hook that EngineFuzzerMain's entry point calls, so this binary runs one rover
// session per input.
void FuzzOneEngineSession(FuzzedDataProvider& input) { RunEngineSession<RoverProgram>(input); }

}  // namespace kivrel::fuzz
