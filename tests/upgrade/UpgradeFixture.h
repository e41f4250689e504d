#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/window/QueuedMessagePoster.h"
#include "tests/support/PtyPair.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestPortMap.h"
#include "upgrade/CSkarnelIAPLibExp.h"
#include "upgrade/FirmwareFile.h"
#include "upgrade/IapStatusRecord.h"

namespace kivrel::upgrade {

// The upgrade library as a window uses it, on a pty registered as COM7 in a port map of the
// test's own; the test plays the device or starts the simulated one.
class UpgradeFixture : public testing::Test {
protected:
    static constexpr int kCom = 7;

    UpgradeFixture() {
        ports.Register(kCom, pty.SlavePath());
        library.Init(&window);
    }

    /// A firmware file in the test folder.
    std::string WriteFirmware(const std::string& name, const FirmwareFile& file) const;
    /// A master file for chip 0x410 at 0x08000000 with image.
    static FirmwareFile MasterFile(std::vector<uint8_t> image);

    /// The status records posted until an end code (not 11) arrives or timeout passes.
    std::vector<iap::Status> ReportsUntilEnd(std::chrono::milliseconds timeout = std::chrono::seconds(20));
    /// The records posted within wait.
    std::vector<iap::Status> ReportsWithin(std::chrono::milliseconds wait);
    /// Bytes the library sent to the device within wait.
    std::vector<uint8_t> BytesSentWithin(std::chrono::milliseconds wait) {
        return pty.ReadFromProgram(1 << 16, wait);
    }

    tests::support::TempDir folder;
    tests::support::TestPortMap ports;
    tests::support::PtyPair pty;
    platform::window::QueuedMessagePoster window;
    CSkarnelIAPLibExp library;
};

/// The codes of records, in order.
std::vector<int32_t> Codes(const std::vector<iap::Status>& records);

}  // namespace kivrel::upgrade
