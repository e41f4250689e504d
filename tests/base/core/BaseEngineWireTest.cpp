// The request bytes the engine puts on the wire, read on the device side of a pseudo-terminal
// and compared with frames written out here. The test plays the remote controller itself.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/base/core/BaseEngineFixture.h"
#include "tests/support/PtyPair.h"
#include "tests/support/TestFrames.h"
#include "tests/support/TestPortMap.h"

namespace kivrel::base::core {

using namespace kivrel::tests::support;

using test_frames::SealedBaseReply;

namespace {

class WireTest : public BaseEngineTest {
protected:
    void SetUp() override {
        portMap.Register(7, device.SlavePath(), "0403", "6015");
        StartEngine();
        engine->OnButtonClicked(1002);
        ASSERT_EQ(view.ControlText(1002), "断开设备");
    }
    void TearDown() override { DestroyEngine(); }

    std::vector<uint8_t> NextRequest() { return device.ReadFromProgram(56); }

    TestPortMap portMap;
    PtyPair device;
};

TEST_F(WireTest, StatusRequestAfterAnUploadCarriesTheLastVideoAndFailsafePageBytes) {
    // Nothing was ever uploaded: the payload of a download request is all zero.
    const std::vector<uint8_t> firstRequest = {
        0x7E, 0xC5, 0x00, 0x00, 0x00, 0x11,  // sync, command, argument, page
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // payload 0-11
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // 12-23
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // 24-35
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // 36-47
        0x09, 0x00};                                                             // CRC
    EXPECT_EQ(NextRequest(), firstRequest);

    view.controls.m_combo_radio_type = 1;
    view.controls.m_self_ip_addr = 0xC0A8010A;  // 192.168.1.10
    view.controls.m_dest_ip_addr = 0xC0A80101;  // 192.168.1.1
    view.controls.m_check_sbus_failsafe_flag[3] = 1;
    view.controls.m_check_sbus_failsafe_flag[9] = 1;
    view.controls.m_check_sbus_failsafe_flag[15] = 1;
    view.editTexts.minPct[0] = "55";
    view.editTexts.failsafePct[0] = "-150";
    view.editTexts.failsafePct[15] = "100";
    engine->OnEnterKey();

    // Answer each upload page with its echo until the engine asks for status page 1.
    std::vector<uint8_t> request;
    for (int frames = 0; frames < 500; ++frames) {
        request = NextRequest();
        ASSERT_EQ(request.size(), 56u);
        const uint8_t page = request[5];
        if (page == 0x21) break;
        if (page >= 0x01 && page <= 0x04) {
            const std::vector<uint8_t> reply = SealedBaseReply(0x00, page);
            ASSERT_TRUE(device.WriteToProgram(reply.data(), reply.size()));
            ASSERT_TRUE(owner.PumpUntil([&] { return engine->Page() != page; }));
        }
    }
    EXPECT_EQ(view.LastStatus().text, "参数上传成功");

    // clang-format off
    const std::vector<uint8_t> statusRequest = {
        0x7E, 0xC5, 0x00, 0x00, 0x00, 0x21,                    // sync, command, argument, page
        0x01, 0x0A, 0x01, 0xA8, 0xC0, 0x01, 0x01, 0xA8, 0xC0,  // video-link page: type, both addresses
        0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01,              // failsafe flags of channels 9-15
        0x6A, 0xFF,                                            // failsafe value of channel 0: -150
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // channels 1-7
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // channels 8-14
        0x64, 0x00,                                            // channel 15: 100
        0xB8, 0x75};                                           // CRC
    // clang-format on
    EXPECT_EQ(request, statusRequest);
}

// An upload asked for while disconnected must never reach the controller when connecting: the
// page turns to the download before the port opens, so even the first tick after the open asks for
// page 0x11. Many connects give a tick many chances to fall right after the open.
TEST_F(BaseEngineTest, FirstRequestAfterConnectingIsTheDownloadEvenWithAnUploadPending) {
    TestPortMap portMap;
    PtyPair device;
    portMap.Register(7, device.SlavePath(), "0403", "6015");
    StartEngine();
    for (int cycle = 0; cycle < 25; ++cycle) {
        SCOPED_TRACE(cycle);
        engine->OnEnterKey();
        ASSERT_EQ(engine->Page(), 0x01);
        engine->OnButtonClicked(1002);
        ASSERT_EQ(view.ControlText(1002), "断开设备");
        const std::vector<uint8_t> first = device.ReadFromProgram(56);
        ASSERT_EQ(first.size(), 56u);
        EXPECT_EQ(first[5], 0x11);
        engine->OnButtonClicked(1002);
        device.ReadFromProgram(1 << 16, std::chrono::milliseconds(60));  // what was sent before the close
    }
}

TEST_F(BaseEngineTest, FailedConnectKeepsThePendingUpload) {
    TestPortMap portMap;  // no port at all
    StartEngine();
    engine->OnEnterKey();
    engine->OnButtonClicked(1002);
    EXPECT_EQ(view.LastStatus().text, "串口打开失败!请确认已连接USB。");
    EXPECT_EQ(engine->Page(), 0x01);
}

}  // namespace

}  // namespace kivrel::base::core
