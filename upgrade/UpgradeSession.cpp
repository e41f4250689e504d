#include "upgrade/UpgradeSession.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/os/ThreadPriority.h"
#include "platform/ports/SerialPortDiscovery.h"
#include "upgrade/EntryLineSequence.h"
#include "upgrade/FirmwareCheck.h"
#include "upgrade/HexText.h"
#include "upgrade/IapStatusRecord.h"

namespace kivrel::upgrade {

namespace {

using Result = BootloaderClient::Result;

// One sync attempt waits this long for the answer; a bootloader answers within a byte time.
constexpr std::chrono::milliseconds kSyncAttemptWait{200};
// After a failed attempt, what the device still sends (the end of an abandoned reply) is dropped
// until it has been quiet this long.
constexpr std::chrono::milliseconds kSyncQuiet{20};
// Pages per Erase command, so that the erase moves the progress too.
constexpr size_t kErasePagesPerCommand = 8;
// The last page Erase (0x43) can name; beyond it only Extended Erase (0x44) can.
constexpr uint32_t kLastErasePage = 0xFF;
// A page erase takes up to 40 ms on these chips; the rest is margin.
constexpr std::chrono::milliseconds kEraseBaseWait{1000};
constexpr std::chrono::milliseconds kErasePageWait{100};

const char* ResultText(Result result) {
    switch (result) {
        case Result::Ok:
            return "ok";
        case Result::Nack:
            return "NACK";
        case Result::Timeout:
            return "no answer in time";
        case Result::Stopped:
            return "stopped";
        case Result::PortFailed:
            return "the port failed";
        case Result::BadReply:
            return "unexpected reply";
    }
    return "?";
}

bool IsBlank(const std::vector<uint8_t>& block) {
    return std::all_of(block.begin(), block.end(), [](uint8_t byte) { return byte == 0xFF; });
}

}  // namespace

UpgradeSession::UpgradeSession(Request request, const platform::os::Event& stop, Sinks sinks)
    : m_request(std::move(request)),
      m_stop(stop),
      m_sinks(std::move(sinks)),
      m_progress([this](int32_t percent) { m_sinks.report(iap::kStatusUpgrading, percent); }) {}

std::optional<int32_t> UpgradeSession::Run() {
    // Each block is several round trips, and a late wake-up of this thread adds to every one of
    // them: like the link threads, ask for time-critical scheduling and carry on without it.
    platform::os::RaiseCurrentThreadPriority();
    std::string error;
    if (const int32_t code = CheckFirmwareForUpgrade(m_request.firmwarePath, m_request.target, m_file, error);
        code != 0) {
        Log("file: " + error);
        return code;
    }
    const auto steps = ParseEntryLineSequence(m_request.entryLines, error);
    if (!steps) {
        Log("settings: IAP_ENTRY_LINES: " + error);
        return iap::kStatusStepFailed;
    }
    if (const int32_t code = OpenPort(); code != 0) return code;
    BootloaderClient client(m_device, m_stop);
    int32_t code = 0;
    if (const int error_number = PlayEntryLineSequence(*steps, m_device, m_stop); error_number == ECANCELED) {
        code = kStopped;
    } else if (error_number != 0) {
        Log(std::string("entry lines: ") + std::strerror(error_number));
        code = iap::kStatusStepFailed;
    }
    for (auto step : {&UpgradeSession::EnterBootloader, &UpgradeSession::Identify, &UpgradeSession::Erase,
                      &UpgradeSession::Write, &UpgradeSession::Verify, &UpgradeSession::Start}) {
        if (code != 0) break;
        code = (this->*step)(client);
    }
    m_stats.bytesSent = client.BytesSent();
    m_stats.bytesReceived = client.BytesReceived();
    m_device.Close();
    if (code == kStopped || client.StopRequested()) return std::nullopt;
    return code == 0 ? iap::kStatusSucceeded : code;
}

int32_t UpgradeSession::OpenPort() {
    const std::string path = platform::ports::DevicePathOfComPort(m_request.comNumber);
    if (path.empty()) {
        Log("port: COM" + std::to_string(m_request.comNumber) + " is not in the port map");
        return iap::kStatusPortOpenFailed;
    }
    const auto failed = [&](const char* step, int error) {
        Log("port: " + path + ": " + step + ": " + std::strerror(error));
        m_device.Close();
        return iap::kStatusPortOpenFailed;
    };
    if (const int error = m_device.Open(path)) return failed("open", error);
    if (const int error = m_device.CheckTerminal()) return failed("not a terminal", error);
    if (const int error = m_device.SetExclusive()) return failed("in use", error);
    // The bootloader's line: 8 data bits, even parity. A pseudo-terminal drops the parity bit, and
    // glibc reports that as EINVAL when nothing else changed: such a line has no parity to set.
    int error = m_device.Configure({115200, platform::os::SerialParity::Even});
    if (error == EINVAL) error = m_device.Configure({115200, platform::os::SerialParity::None});
    if (error != 0) return failed("line settings", error);
    m_device.RequestLowLatency();
    if ((error = m_device.Flush()) != 0) return failed("flush", error);
    return 0;
}

int32_t UpgradeSession::EnterBootloader(BootloaderClient& client) {
    m_progress.Begin();
    Step(UpgradeStep::Phase::Sync, 0, 0);
    const auto deadline = std::chrono::steady_clock::now() + kSyncTime;
    Result last = Result::Timeout;
    for (auto now = std::chrono::steady_clock::now(); now < deadline;
         now = std::chrono::steady_clock::now()) {
        last = client.Sync(std::min<std::chrono::milliseconds>(
            kSyncAttemptWait, std::chrono::ceil<std::chrono::milliseconds>(deadline - now)));
        // Get both confirms the sync and says which erase command the device has.
        if (last == Result::Ok) last = client.Get(m_commands);
        if (last == Result::Ok) break;
        if (last == Result::Stopped || last == Result::PortFailed) return Failed(last, "sync");
        // A device that never falls quiet times out here, at the end of the sync time.
        if (const Result drained = client.DrainUntilQuiet(kSyncQuiet, deadline);
            drained == Result::Stopped || drained == Result::PortFailed) {
            return Failed(drained, "sync");
        }
    }
    if (last != Result::Ok) {
        Log("sync: no bootloader answered within " + std::to_string(kSyncTime.count()) + " s (" +
            ResultText(last) + ")");
        return iap::kStatusStepFailed;
    }
    if (!m_commands.getId || !m_commands.read || !m_commands.write || !m_commands.go ||
        !(m_commands.erase || m_commands.extendedErase)) {
        Log("get: the bootloader lacks a command the upgrade needs");
        return iap::kStatusStepFailed;
    }
    return 0;
}

int32_t UpgradeSession::Identify(BootloaderClient& client) {
    uint16_t productId = 0;
    if (const Result result = client.GetId(productId); result != Result::Ok) return Failed(result, "get id");
    if (std::find(m_file.chipIds.begin(), m_file.chipIds.end(), productId) == m_file.chipIds.end()) {
        Log("get id: the device is chip " + HexText(productId, 3) + ", the file is for " +
            ChipListText(m_file.chipIds));
        return iap::kStatusWrongDevice;
    }
    // The file check found every chip the file names in the table.
    m_chip = *FindChipInfo(productId);
    m_progress.SetTotal(TotalWork());
    return 0;
}

int32_t UpgradeSession::Erase(BootloaderClient& client) {
    const bool extended = m_commands.extendedErase;
    // Erase names pages in one byte. Found before the first page goes: a device half erased for an
    // upgrade that cannot finish would be left without its firmware for nothing.
    if (!extended && LastPage() > kLastErasePage) {
        Log("erase: page " + std::to_string(std::max(FirstPage(), kLastErasePage + 1)) +
            " needs Extended Erase, which the bootloader lacks");
        return iap::kStatusStepFailed;
    }
    const uint64_t eraseBytes = uint64_t{LastPage() - FirstPage() + 1} * m_chip.pageSize;
    uint64_t erased = 0;
    Step(UpgradeStep::Phase::Erase, erased, eraseBytes);
    std::vector<uint16_t> pages;
    for (uint32_t page = FirstPage(); page <= LastPage(); ++page) {
        pages.push_back(static_cast<uint16_t>(page));
        if (pages.size() < kErasePagesPerCommand && page != LastPage()) continue;
        const auto wait = kEraseBaseWait + kErasePageWait * static_cast<int>(pages.size());
        if (const Result result = client.ErasePages(pages, extended, wait); result != Result::Ok) {
            return Failed(
                result, "erase pages " + std::to_string(pages.front()) + ".." + std::to_string(pages.back()));
        }
        m_progress.Advance(pages.size());
        erased += pages.size() * uint64_t{m_chip.pageSize};
        Step(UpgradeStep::Phase::Erase, erased, eraseBytes);
        pages.clear();
    }
    return 0;
}

int32_t UpgradeSession::Write(BootloaderClient& client) {
    for (size_t offset = 0; offset < m_file.image.size(); offset += BootloaderClient::kMaxBlock) {
        const std::vector<uint8_t> block = Block(offset);
        const uint32_t address = m_file.loadAddress + static_cast<uint32_t>(offset);
        const uint64_t done = std::min(offset + BootloaderClient::kMaxBlock, m_file.image.size());
        if (IsBlank(block)) {
            ++m_stats.blocksSkipped;
            Step(UpgradeStep::Phase::Write, done, m_file.image.size());
            continue;
        }
        if (const Result result = client.WriteMemory(address, block.data(), block.size());
            result != Result::Ok) {
            return Failed(result, "write at " + HexText(address, 8));
        }
        ++m_stats.blocksWritten;
        m_progress.Advance(1);
        Step(UpgradeStep::Phase::Write, done, m_file.image.size());
    }
    return 0;
}

int32_t UpgradeSession::Verify(BootloaderClient& client) {
    std::vector<uint8_t> readBack(BootloaderClient::kMaxBlock);
    for (size_t offset = 0; offset < m_file.image.size(); offset += BootloaderClient::kMaxBlock) {
        const std::vector<uint8_t> block = Block(offset);
        const uint32_t address = m_file.loadAddress + static_cast<uint32_t>(offset);
        if (const Result result = client.ReadMemory(address, readBack.data(), block.size());
            result != Result::Ok) {
            return Failed(result, "verify: read at " + HexText(address, 8));
        }
        if (!std::equal(block.begin(), block.end(), readBack.begin())) {
            Log("verify at " + HexText(address, 8) + ": the flash differs from the image");
            return iap::kStatusStepFailed;
        }
        ++m_stats.blocksVerified;
        m_progress.Advance(1);
        Step(UpgradeStep::Phase::Verify, std::min(offset + BootloaderClient::kMaxBlock, m_file.image.size()),
             m_file.image.size());
    }
    return 0;
}

int32_t UpgradeSession::Start(BootloaderClient& client) {
    if (const Result result = client.Go(m_file.loadAddress); result != Result::Ok) {
        return Failed(result, "go to " + HexText(m_file.loadAddress, 8));
    }
    return 0;
}

int32_t UpgradeSession::Failed(Result result, const std::string& step) {
    if (result == Result::Stopped) return kStopped;
    Log(step + ": " + ResultText(result));
    return iap::kStatusStepFailed;
}

void UpgradeSession::Log(const std::string& line) const {
    if (m_sinks.log) m_sinks.log(line);
}

void UpgradeSession::Step(UpgradeStep::Phase phase, uint64_t bytesDone, uint64_t bytesTotal) const {
    if (m_sinks.step) m_sinks.step({phase, bytesDone, bytesTotal, m_progress.Fraction()});
}

uint64_t UpgradeSession::TotalWork() const {
    // One unit per page erased, per block written and per block verified: each is about one
    // block's time on the line.
    uint64_t blocks = 0;
    uint64_t written = 0;
    for (size_t offset = 0; offset < m_file.image.size(); offset += BootloaderClient::kMaxBlock) {
        ++blocks;
        if (!IsBlank(Block(offset))) ++written;
    }
    return (LastPage() - FirstPage() + 1) + written + blocks;
}

std::vector<uint8_t> UpgradeSession::Block(size_t offset) const {
    const size_t count = std::min(BootloaderClient::kMaxBlock, m_file.image.size() - offset);
    std::vector<uint8_t> block(m_file.image.begin() + offset, m_file.image.begin() + offset + count);
    block.resize((count + 3) / 4 * 4, 0xFF);
    return block;
}

uint32_t UpgradeSession::FirstPage() const {
    return (m_file.loadAddress - m_chip.flashBase) / m_chip.pageSize;
}

uint32_t UpgradeSession::LastPage() const {
    return (m_file.loadAddress + static_cast<uint32_t>(m_file.image.size()) - 1 - m_chip.flashBase) /
           m_chip.pageSize;
}

}  // namespace kivrel::upgrade
