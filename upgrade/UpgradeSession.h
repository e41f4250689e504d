#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/os/Event.h"
#include "platform/os/SerialDevice.h"
#include "upgrade/BootloaderClient.h"
#include "upgrade/ChipInfo.h"
#include "upgrade/FirmwareFile.h"
#include "upgrade/UpgradeProgress.h"
#include "upgrade/UpgradeStep.h"

namespace kivrel::upgrade {

// One whole firmware upgrade, step by step: check the file, open the port, enter the bootloader,
// identify the chip, erase the pages the image needs, write it in 256-byte blocks (blank ones are
// already blank after the erase), read every block back and compare, start it with Go. Runs on the
// upgrade worker thread.
class UpgradeSession {
public:
    struct Request {
        int32_t comNumber = -1;
        FirmwareTarget target = FirmwareTarget::Master;  // the MCU the caller flashes
        std::string firmwarePath;
        std::string entryLines;  // the DTR/RTS sequence (upgrade/EntryLineSequence.h), may be empty
    };
    struct Sinks {
        std::function<void(int32_t code, int32_t percent)> report;  // each status record
        std::function<void(const std::string& line)> log;           // why a step failed
        std::function<void(const UpgradeStep& step)> step;          // where it is; may be empty
    };
    struct Stats {
        uint64_t bytesSent = 0;
        uint64_t bytesReceived = 0;
        int blocksWritten = 0;
        int blocksSkipped = 0;  // blank blocks that needed no write
        int blocksVerified = 0;
    };

    /// How long the bootloader may take to answer the sync.
    static constexpr std::chrono::seconds kSyncTime{10};

    UpgradeSession(Request request, const platform::os::Event& stop, Sinks sinks);

    /// Runs the upgrade. Reports 11 with the progress as it goes and returns the end code (4, 27,
    /// 31 or 32) without reporting it; nothing when the stop event ended it. The port is closed
    /// on return.
    std::optional<int32_t> Run();
    const Stats& GetStats() const { return m_stats; }

private:
    static constexpr int32_t kStopped = -1;

    int32_t OpenPort();
    int32_t EnterBootloader(BootloaderClient& client);
    int32_t Identify(BootloaderClient& client);
    int32_t Erase(BootloaderClient& client);
    int32_t Write(BootloaderClient& client);
    int32_t Verify(BootloaderClient& client);
    int32_t Start(BootloaderClient& client);

    /// The code for a failed exchange: kStopped when stopped, else 32 with step named in the log.
    int32_t Failed(BootloaderClient::Result result, const std::string& step);
    void Log(const std::string& line) const;
    void Step(UpgradeStep::Phase phase, uint64_t bytesDone, uint64_t bytesTotal) const;
    uint64_t TotalWork() const;
    /// The image block at offset, padded with 0xFF to a multiple of 4 bytes as Write Memory needs.
    std::vector<uint8_t> Block(size_t offset) const;
    uint32_t FirstPage() const;
    uint32_t LastPage() const;

    Request m_request;
    const platform::os::Event& m_stop;
    Sinks m_sinks;
    Stats m_stats;
    FirmwareFile m_file;
    ChipInfo m_chip;
    platform::os::SerialDevice m_device;
    BootloaderClient::Commands m_commands;
    UpgradeProgress m_progress;
};

}  // namespace kivrel::upgrade
