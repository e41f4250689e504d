#include "sim/devices/SimBaseDevice.h"

#include <algorithm>

#include "base/core/BaseProtocol.h"
#include "link/FrameBytes.h"

namespace kivrel::sim::devices {

namespace {

constexpr size_t kRequestPayload = 6;
constexpr size_t kReplyPayload = 4;

// Bytes of each parameter page that belong to it; the rest of the 48 is not stored.
constexpr size_t kPageBytes[4] = {45, 48, 48, 9};

bool IsParamPage(int n) { return n >= 1 && n <= 4; }

}  // namespace

SimBaseDevice::SimBaseDevice(uint32_t seed)
    : SimDeviceLogic(
          {base::core::kBaseRequestSync1, base::core::kBaseRequestSync2, base::core::kBaseRequestLength,
           base::core::kBaseReplySync1, base::core::kBaseReplySync2, base::core::kBaseReplyLength, 5},
          seed),
      m_motion(seed) {
    ResetParams();
}

SimBaseDevice::Page SimBaseDevice::DefaultParamPage(int n) {
    Page page{};
    switch (n) {
        case 1:
            page[0] = 0;  // main port: transparent
            page[1] = 0;  // other ports: CDC <=> RAD
            page[2] = 2;  // stick mode USA (index 1, sent as index + 1)
            page[3] = 0;  // USB network adapter off
            page[4] = 1;  // USB gamepad on
            link::frame_bytes::PutLe32(&page[5], 115200);
            link::frame_bytes::PutLe32(&page[9], 115200);
            for (uint8_t ch = 0; ch < 16; ++ch) page[13 + ch] = ch;  // channel i driven by source i
            break;
        case 2:
            for (size_t ch = 0; ch < 16; ++ch) {
                page[ch] = 100;
                page[16 + ch] = 100;
            }
            break;
        case 3:
            // The four stick channels hold their failsafe; throttle (channel 1, LY) goes to -100.
            for (size_t ch = 0; ch < 4; ++ch) page[ch] = 1;
            page[16 + 2 * 1] = 0x9C;
            page[16 + 2 * 1 + 1] = 0xFF;
            break;
        case 4:
            page[0] = 0;                                       // LC6600
            link::frame_bytes::PutLe32(&page[1], 0xC0A8010A);  // 192.168.1.10
            link::frame_bytes::PutLe32(&page[5], 0xC0A80114);  // 192.168.1.20
            break;
        default:
            break;
    }
    return page;
}

SimBaseDevice::Page SimBaseDevice::ParamPage(int n) const {
    std::lock_guard lock(m_mutex);
    return IsParamPage(n) ? m_pages[static_cast<size_t>(n - 1)] : Page{};
}

void SimBaseDevice::SetParamPage(int n, const Page& page) {
    if (!IsParamPage(n)) return;
    std::lock_guard lock(m_mutex);
    StorePage(n, page.data());
}

void SimBaseDevice::StorePage(int n, const uint8_t* bytes) {
    Page& stored = m_pages[static_cast<size_t>(n - 1)];
    stored = Page{};
    std::copy_n(bytes, kPageBytes[n - 1], stored.begin());
}

SimBaseStatus SimBaseDevice::Status() const {
    std::lock_guard lock(m_mutex);
    return m_status;
}

void SimBaseDevice::SetStatus(const SimBaseStatus& status) {
    std::lock_guard lock(m_mutex);
    m_status = status;
}

void SimBaseDevice::SetMasterFirmware(uint8_t version) {
    std::lock_guard lock(m_mutex);
    m_status.masterFirmware = version;
}

void SimBaseDevice::SetSlaveFirmware(uint8_t version) {
    std::lock_guard lock(m_mutex);
    m_status.slaveFirmware = version;
}

void SimBaseDevice::SetAnimated(bool animated) {
    std::lock_guard lock(m_mutex);
    m_animated = animated;
}

uint16_t SimBaseDevice::VoltageCalibration() const {
    std::lock_guard lock(m_mutex);
    return m_voltageCalibration;
}

bool SimBaseDevice::TravelCalibrationRunning() const {
    std::lock_guard lock(m_mutex);
    return m_travelRunning;
}

void SimBaseDevice::ResetParams() {
    for (int n = 1; n <= 4; ++n) m_pages[static_cast<size_t>(n - 1)] = DefaultParamPage(n);
}

uint8_t SimBaseDevice::Command(uint8_t command, uint16_t argument) {
    switch (command) {
        case base::core::BASE_CMD_RESET_PARAMS:
            return RunCommand(command, [&] {
                ResetParams();
                return true;
            });
        case base::core::BASE_CMD_RESET_VIDEO:
        case base::core::BASE_CMD_STICK_ZERO:
            return RunCommand(command, [] { return true; });
        case base::core::BASE_CMD_CALIB_VOLTAGE:
            // The controller takes the given voltage as the battery's present value; it refuses
            // one outside the range its window allows.
            return RunCommand(command, [&] {
                if (argument < kCalibMin || argument > kCalibMax) return false;
                m_voltageCalibration = argument;
                m_status.batteryMillivolts = argument;
                return true;
            });
        case base::core::BASE_CMD_TRAVEL_START:
            return RunCommand(command, [&] {
                m_travelRunning = true;
                return true;
            });
        case base::core::BASE_CMD_TRAVEL_STOP:
            // Also succeeds when no calibration runs: the program repeats the command until it
            // sees a result, so a repeat after a lost reply must not turn into a failure.
            return RunCommand(command, [&] {
                m_travelRunning = false;
                return true;
            });
        default:
            return 0;  // no command, or one this controller does not know: no result
    }
}

void SimBaseDevice::BuildReply(const std::vector<uint8_t>& request, std::vector<uint8_t>& reply) {
    const uint8_t command = request[2];
    const uint16_t argument = link::frame_bytes::GetLe16(&request[3]);
    const uint8_t page = request[5];

    // The command runs first, so a download page asked for together with a reset carries the
    // factory values.
    reply[2] = Command(command, argument);
    reply[3] = page;

    Page payload{};
    if (IsParamPage(page)) {
        StorePage(page, request.data() + kRequestPayload);
        payload = m_pages[page - 1u];
    } else if (page >= base::core::BASE_PAGE_READ_GENERAL && page <= base::core::BASE_PAGE_READ_VIDEO) {
        payload = m_pages[page - base::core::BASE_PAGE_READ_GENERAL];
    } else if (page == base::core::BASE_PAGE_STATUS1) {
        if (m_animated) m_motion.Advance(m_status);
        payload = EncodeSimStatusPage1(m_status);
    } else if (page == base::core::BASE_PAGE_STATUS2) {
        payload = EncodeSimStatusPage2(m_status);
    }
    // Any other page is echoed with an empty payload.
    std::copy(payload.begin(), payload.end(), reply.begin() + kReplyPayload);
}

}  // namespace kivrel::sim::devices
