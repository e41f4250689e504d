#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/os/Event.h"
#include "platform/os/SerialDevice.h"

namespace kivrel::upgrade {

// The host side of the STM32 USART system bootloader (ST AN3155): each command byte followed by
// its complement, addresses most significant byte first with an XOR checksum, replies ACK 0x79 or
// NACK 0x1F. Runs on the upgrade worker thread.
// Stopping: a device left in the middle of a command (waiting for an address or 256 data bytes)
// would take the next session's sync bytes as that data. So when the stop event is set during a
// command, the command is finished if the device keeps answering within kStopGrace (one block
// round trip at 115200 baud is about 25 ms), and no further command is begun: later calls return
// Stopped.
class BootloaderClient {
public:
    enum class Result { Ok, Nack, Timeout, Stopped, PortFailed, BadReply };

    static constexpr uint8_t kAck = 0x79;
    static constexpr uint8_t kNack = 0x1F;
    static constexpr size_t kMaxBlock = 256;

    // The commands a Get reply offers that the upgrade uses.
    struct Commands {
        uint8_t version = 0;
        bool get = false, getId = false, read = false, write = false, go = false;
        bool erase = false, extendedErase = false;
    };

    BootloaderClient(platform::os::SerialDevice& device, const platform::os::Event& stop);

    /// One sync attempt: drops what the device sent before, sends 0x7F and waits for a reply, all
    /// within wait. NACK counts as Ok: a device already synced reads 0x7F as a command and refuses it.
    Result Sync(std::chrono::milliseconds wait);
    Result Get(Commands& commands);
    Result GetId(uint16_t& productId);
    /// count bytes (1..256) from address into out.
    Result ReadMemory(uint32_t address, uint8_t* out, size_t count);
    /// count bytes (1..256, a multiple of 4) to address.
    Result WriteMemory(uint32_t address, const uint8_t* data, size_t count);
    /// Erases pages (at most 256 per call; page numbers below 256 unless extended) with Erase
    /// (0x43) or Extended Erase (0x44), waiting up to wait for the device to finish.
    Result ErasePages(const std::vector<uint16_t>& pages, bool extended, std::chrono::milliseconds wait);
    Result Go(uint32_t address);

    /// Waits until the device has sent nothing for quiet, dropping what it sends meanwhile (quiet 0:
    /// drops what is queued now); Timeout when the device is still sending at deadline.
    Result DrainUntilQuiet(std::chrono::milliseconds quiet, std::chrono::steady_clock::time_point deadline);

    /// Whether the stop event was seen: the session is over whatever the last call returned.
    bool StopRequested() const { return m_stopDeadline.has_value(); }
    uint64_t BytesSent() const { return m_sent; }
    uint64_t BytesReceived() const { return m_received; }
    /// The reply time-out of every command but Erase.
    static constexpr std::chrono::milliseconds kReplyTimeout{1000};
    /// How long a command begun before a stop may still take.
    static constexpr std::chrono::milliseconds kStopGrace{100};

private:
    using Clock = std::chrono::steady_clock;

    Result Command(uint8_t command);
    /// A command whose answer is ACK, a count N, N + 1 bytes and ACK (Get, Get ID).
    Result CountedReply(uint8_t command, std::vector<uint8_t>& reply);
    Result SendAddress(uint32_t address);
    Result Send(const uint8_t* bytes, size_t count);
    Result Send(const std::vector<uint8_t>& bytes) { return Send(bytes.data(), bytes.size()); }
    Result Receive(uint8_t* out, size_t count, Clock::time_point deadline);
    Result ReceiveAck(std::chrono::milliseconds wait);

    platform::os::SerialDevice& m_device;
    const platform::os::Event& m_stop;
    std::optional<Clock::time_point> m_stopDeadline;  // set once the stop event was seen
    uint8_t m_buffer[512] = {};
    size_t m_bufferStart = 0;
    size_t m_bufferEnd = 0;
    uint64_t m_sent = 0;
    uint64_t m_received = 0;
};

}  // namespace kivrel::upgrade
