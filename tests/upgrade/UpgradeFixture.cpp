/*
 * Builds firmware files in the test folder and drains the status records the library posts to the
 * queued window. ReportsUntilEnd stops at the first end code, and ReportsWithin stops only at a
 * deadline.
 */
#include "tests/upgrade/UpgradeFixture.h"

#include "platform/window/WindowMessages.h"
#include "tests/support/FileBytes.h"

namespace kivrel::upgrade {

using namespace kivrel::tests::support;

std::string UpgradeFixture::WriteFirmware(const std::string& name, const FirmwareFile& file) const {
    std::string error;
    const std::vector<uint8_t> bytes = EncodeFirmwareFile(file, error);
    // An encoding error fails the test, but whatever bytes came back are still written.
    EXPECT_TRUE(error.empty()) << error;
    WriteFileBytes(folder / name, std::string(bytes.begin(), bytes.end()));
    return (folder / name).string();
}

FirmwareFile UpgradeFixture::MasterFile(std::vector<uint8_t> image) {
    FirmwareFile file;
    file.target = FirmwareTarget::Master;
    file.chipIds = {0x410};
    file.loadAddress = 0x08000000;
    file.versionMajor = 1;
    file.versionMinor = 0;
    file.image = std::move(image);
    return file;
}

std::vector<iap::Status> UpgradeFixture::ReportsUntilEnd(std::chrono::milliseconds timeout) {
    std::vector<iap::Status> reports;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // Each wait gets only the time left before the deadline, and a wait with no message ends the
    // loop.
    while (std::chrono::steady_clock::now() < deadline) {
        const auto posted = window.WaitMessage(std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now()));
        if (!posted) break;
        EXPECT_EQ(posted->message, platform::window::WM_IAP_STATUS);
        EXPECT_EQ(posted->block.size(), 32u);
        const auto status = iap::ReadStatusRecord(posted->block);
        // A block that is not a status record is skipped.
        if (!status) continue;
        reports.push_back(*status);
        // Any code but kStatusUpgrading ends the loop, so the last record returned is the end
        // report.
        if (status->code != iap::kStatusUpgrading) break;
    }
    return reports;
}

std::vector<iap::Status> UpgradeFixture::ReportsWithin(std::chrono::milliseconds wait) {
    std::vector<iap::Status> reports;
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // The cast can round the remaining time down to 0; stopping there avoids a zero or
        // negative wait.
        if (left.count() <= 0) break;
        const auto posted = window.WaitMessage(left);
        if (!posted) break;
        // No end code stops this loop, and the message type is not checked.
        if (const auto status = iap::ReadStatusRecord(posted->block)) reports.push_back(*status);
    }
    return reports;
}

std::vector<int32_t> Codes(const std::vector<iap::Status>& records) {
    std::vector<int32_t> codes;
    for (const iap::Status& record : records) codes.push_back(record.code);
    return codes;
}

}  // namespace kivrel::upgrade
