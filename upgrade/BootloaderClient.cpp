/*
 * Implements the host side of the bootloader protocol over a serial device. Each public command
 * goes through Command, which sends the byte and its complement and waits for ACK. It then passes
 * through SendAddress or its own payload, both ending in an XOR checksum, and closes with
 * ReceiveAck. Receive and DrainUntilQuiet share the 512-byte buffer: Receive keeps unread bytes
 * there for the next call, and DrainUntilQuiet empties it. The stop state in m_stopDeadline is
 * shared too. Once it is set, Sync and Command refuse at once, and Receive waits only for the
 * device until the grace ends. Send, Receive and DrainUntilQuiet keep the byte counters.
 */
#include "upgrade/BootloaderClient.h"

#include <errno.h>

#include <algorithm>
#include <thread>

namespace kivrel::upgrade {

namespace {

constexpr uint8_t kSync = 0x7F;
constexpr uint8_t kCmdGet = 0x00;
constexpr uint8_t kCmdGetId = 0x02;
constexpr uint8_t kCmdRead = 0x11;
constexpr uint8_t kCmdGo = 0x21;
constexpr uint8_t kCmdWrite = 0x31;
constexpr uint8_t kCmdErase = 0x43;
constexpr uint8_t kCmdExtendedErase = 0x44;

// XOR of the bytes from first to the end; with the default of 0 it covers the whole message. For
// example, address 0x08000000 gives 08 00 00 00 and checksum 0x08.
uint8_t Xor(const std::vector<uint8_t>& bytes, size_t first = 0) {
    uint8_t sum = 0;
    for (size_t i = first; i < bytes.size(); ++i) sum ^= bytes[i];
    return sum;
}

}  // namespace

BootloaderClient::BootloaderClient(platform::os::SerialDevice& device, const platform::os::Event& stop)
    : m_device(device), m_stop(stop) {}

BootloaderClient::Result BootloaderClient::Sync(std::chrono::milliseconds wait) {
    // Once a stop was seen, not even the sync byte goes out.
    if (m_stopDeadline) return Result::Stopped;
    const Clock::time_point deadline = Clock::now() + wait;
    // Whatever is queued is a late answer to an earlier session or line noise.
    if (const Result dropped = DrainUntilQuiet(std::chrono::milliseconds(0), deadline); dropped != Result::Ok)
        return dropped;
    if (const Result sent = Send(&kSync, 1); sent != Result::Ok) return sent;
    uint8_t reply = 0;
    if (const Result received = Receive(&reply, 1, deadline); received != Result::Ok) return received;
    // Any byte other than ACK or NACK means the line is not speaking this protocol.
    return reply == kAck || reply == kNack ? Result::Ok : Result::BadReply;
}

BootloaderClient::Result BootloaderClient::Get(Commands& commands) {
    std::vector<uint8_t> reply;
    // CountedReply always yields at least one byte, so reply[0] is safe to read.
    if (const Result result = CountedReply(kCmdGet, reply); result != Result::Ok) return result;
    // Reset so flags from an earlier Get do not persist; command codes not listed below are
    // ignored.
    commands = Commands{};
    commands.version = reply[0];
    for (size_t i = 1; i < reply.size(); ++i) {
        switch (reply[i]) {
            case kCmdGet:
                commands.get = true;
                break;
            case kCmdGetId:
                commands.getId = true;
                break;
            case kCmdRead:
                commands.read = true;
                break;
            case kCmdGo:
                commands.go = true;
                break;
            case kCmdWrite:
                commands.write = true;
                break;
            case kCmdErase:
                commands.erase = true;
                break;
            case kCmdExtendedErase:
                commands.extendedErase = true;
                break;
            default:
                break;
        }
    }
    return Result::Ok;
}

BootloaderClient::Result BootloaderClient::GetId(uint16_t& productId) {
    std::vector<uint8_t> reply;
    if (const Result result = CountedReply(kCmdGetId, reply); result != Result::Ok) return result;
    // The product ID is the first two bytes, most significant first: 0x04 0x10 gives 0x0410.
    if (reply.size() < 2) return Result::BadReply;
    productId = static_cast<uint16_t>(reply[0] << 8 | reply[1]);
    return Result::Ok;
}

BootloaderClient::Result BootloaderClient::ReadMemory(uint32_t address, uint8_t* out, size_t count) {
    // Out-of-range counts return BadReply without sending anything.
    if (count == 0 || count > kMaxBlock) return Result::BadReply;
    if (const Result result = Command(kCmdRead); result != Result::Ok) return result;
    if (const Result result = SendAddress(address); result != Result::Ok) return result;
    // The device takes the count minus one with its complement: 256 bytes go out as 0xFF 0x00.
    const uint8_t last = static_cast<uint8_t>(count - 1);
    if (const Result result = Send({last, static_cast<uint8_t>(~last)}); result != Result::Ok) return result;
    // The data only follows an ACK to the length.
    if (const Result result = ReceiveAck(kReplyTimeout); result != Result::Ok) return result;
    return Receive(out, count, Clock::now() + kReplyTimeout);
}

BootloaderClient::Result BootloaderClient::WriteMemory(uint32_t address, const uint8_t* data, size_t count) {
    if (count == 0 || count > kMaxBlock || count % 4 != 0) return Result::BadReply;
    if (const Result result = Command(kCmdWrite); result != Result::Ok) return result;
    if (const Result result = SendAddress(address); result != Result::Ok) return result;
    std::vector<uint8_t> message;
    message.reserve(count + 2);
    // Message is the length minus one, the data, then XOR over both. For example, 01 02 03 04
    // becomes 03 01 02 03 04 07.
    message.push_back(static_cast<uint8_t>(count - 1));
    message.insert(message.end(), data, data + count);
    message.push_back(Xor(message));
    if (const Result result = Send(message); result != Result::Ok) return result;
    return ReceiveAck(kReplyTimeout);
}

BootloaderClient::Result BootloaderClient::ErasePages(const std::vector<uint16_t>& pages, bool extended,
                                                      std::chrono::milliseconds wait) {
    if (pages.empty() || pages.size() > 256) return Result::BadReply;
    if (const Result result = Command(extended ? kCmdExtendedErase : kCmdErase); result != Result::Ok)
        return result;
    // The page count minus one goes out in two bytes for Extended Erase and in one byte otherwise.
    const uint16_t last = static_cast<uint16_t>(pages.size() - 1);
    std::vector<uint8_t> message;
    if (extended) {
        message = {static_cast<uint8_t>(last >> 8), static_cast<uint8_t>(last)};
        for (const uint16_t page : pages) {
            message.push_back(static_cast<uint8_t>(page >> 8));
            message.push_back(static_cast<uint8_t>(page));
        }
    } else {
        message = {static_cast<uint8_t>(last)};
        for (const uint16_t page : pages) {
            // Standard Erase numbers pages in one byte, so pages above 0xFF return BadReply.
            if (page > 0xFF) return Result::BadReply;
            message.push_back(static_cast<uint8_t>(page));
        }
    }
    message.push_back(Xor(message));
    if (const Result result = Send(message); result != Result::Ok) return result;
    // The erase reply gets the caller's wait rather than kReplyTimeout.
    return ReceiveAck(wait);
}

BootloaderClient::Result BootloaderClient::Go(uint32_t address) {
    if (const Result result = Command(kCmdGo); result != Result::Ok) return result;
    // Go is done once the address is ACKed; nothing further is read.
    return SendAddress(address);
}

BootloaderClient::Result BootloaderClient::DrainUntilQuiet(std::chrono::milliseconds quiet,
                                                           Clock::time_point deadline) {
    // Bytes buffered by an earlier Receive are dropped as well.
    m_bufferStart = m_bufferEnd = 0;
    for (;;) {
        // Rounded up, so a remainder below one millisecond still allows a wait.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) return Result::Timeout;
        // Silence that the deadline cuts short is no proof of quiet.
        const bool cutShort = left < quiet;
        // Index 0 is the stop event and index 1 the device.
        const int ready = platform::os::WaitForAny({&m_stop, &m_device}, cutShort ? left : quiet);
        if (ready == platform::os::kWaitTimeout) return cutShort ? Result::Timeout : Result::Ok;
        // A stop seen here gets no grace: the deadline is now, so a later Receive returns Stopped
        // at once.
        if (ready == 0) m_stopDeadline = Clock::now();
        if (ready != 1) return ready == 0 ? Result::Stopped : Result::PortFailed;
        // Readable with nothing to read is a hang-up.
        const long count = m_device.Read(m_buffer, sizeof m_buffer);
        // -EAGAIN falls through and the loop waits again.
        if (count == 0 || (count < 0 && count != -EAGAIN)) return Result::PortFailed;
        if (count > 0) m_received += static_cast<uint64_t>(count);
    }
}

BootloaderClient::Result BootloaderClient::Command(uint8_t command) {
    // No command is begun after a stop; one already begun is finished inside Receive.
    if (m_stopDeadline) return Result::Stopped;
    if (const Result result = Send({command, static_cast<uint8_t>(~command)}); result != Result::Ok)
        return result;
    return ReceiveAck(kReplyTimeout);
}

BootloaderClient::Result BootloaderClient::CountedReply(uint8_t command, std::vector<uint8_t>& reply) {
    if (const Result result = Command(command); result != Result::Ok) return result;
    uint8_t count = 0;
    // Count and body share one deadline; the closing ACK gets a fresh kReplyTimeout.
    const Clock::time_point deadline = Clock::now() + kReplyTimeout;
    if (const Result result = Receive(&count, 1, deadline); result != Result::Ok) return result;
    // The device sends count plus one bytes: a count of 0 reads 1 byte, and 255 reads 256.
    reply.resize(count + 1u);
    if (const Result result = Receive(reply.data(), reply.size(), deadline); result != Result::Ok)
        return result;
    return ReceiveAck(kReplyTimeout);
}

BootloaderClient::Result BootloaderClient::SendAddress(uint32_t address) {
    std::vector<uint8_t> message = {static_cast<uint8_t>(address >> 24), static_cast<uint8_t>(address >> 16),
                                    static_cast<uint8_t>(address >> 8), static_cast<uint8_t>(address)};
    message.push_back(Xor(message));
    if (const Result result = Send(message); result != Result::Ok) return result;
    return ReceiveAck(kReplyTimeout);
}

BootloaderClient::Result BootloaderClient::Send(const uint8_t* bytes, size_t count) {
    // Not cut short by the stop event: a message sent in part would leave the device waiting for
    // the rest, and one message takes at most a few tens of milliseconds on the line.
    const Clock::time_point deadline = Clock::now() + kReplyTimeout;
    while (count > 0) {
        const long written = m_device.Write(bytes, count);
        if (written > 0) {
            bytes += written;
            count -= static_cast<size_t>(written);
            m_sent += static_cast<uint64_t>(written);
        } else if (written == 0 || written == -EAGAIN) {
            if (Clock::now() >= deadline) return Result::Timeout;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        } else {
            return Result::PortFailed;
        }
    }
    return Result::Ok;
}

BootloaderClient::Result BootloaderClient::Receive(uint8_t* out, size_t count, Clock::time_point deadline) {
    while (count > 0) {
        // Bytes left over from an earlier read come first, such as data that arrived in the same
        // read as its ACK.
        if (m_bufferStart < m_bufferEnd) {
            const size_t taken = std::min(count, m_bufferEnd - m_bufferStart);
            std::copy(m_buffer + m_bufferStart, m_buffer + m_bufferStart + taken, out);
            m_bufferStart += taken;
            out += taken;
            count -= taken;
            continue;
        }
        // After a stop, waiting is bounded by the end of the grace as well as by the caller's
        // deadline.
        const Clock::time_point until = m_stopDeadline ? std::min(deadline, *m_stopDeadline) : deadline;
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now());
        if (left.count() <= 0) return m_stopDeadline ? Result::Stopped : Result::Timeout;
        // Once stopped, only the device is waited for, within the grace.
        const int ready = m_stopDeadline ? platform::os::WaitForAny({&m_device}, left)
                                         : platform::os::WaitForAny({&m_stop, &m_device}, left);
        // The device's index is 0 when only the device is waited for, and 1 otherwise.
        const bool deviceReady = ready == (m_stopDeadline ? 0 : 1);
        if (!m_stopDeadline && ready == 0) {
            // First sight of the stop: the command gets kStopGrace to finish, and the loop waits
            // again for the device only.
            m_stopDeadline = Clock::now() + kStopGrace;
            continue;
        }
        // A time-out after a stop is reported as Stopped, since the session is over anyway.
        if (ready == platform::os::kWaitTimeout) return m_stopDeadline ? Result::Stopped : Result::Timeout;
        if (!deviceReady) return Result::PortFailed;
        // Readable with nothing to read is a hang-up.
        const long got = m_device.Read(m_buffer, sizeof m_buffer);
        // A spurious wake-up; wait again.
        if (got == -EAGAIN) continue;
        if (got <= 0) return Result::PortFailed;
        m_bufferStart = 0;
        m_bufferEnd = static_cast<size_t>(got);
        m_received += static_cast<uint64_t>(got);
    }
    return Result::Ok;
}

BootloaderClient::Result BootloaderClient::ReceiveAck(std::chrono::milliseconds wait) {
    uint8_t reply = 0;
    if (const Result result = Receive(&reply, 1, Clock::now() + wait); result != Result::Ok) return result;
    if (reply == kAck) return Result::Ok;
    // Any byte other than ACK or NACK is BadReply.
    return reply == kNack ? Result::Nack : Result::BadReply;
}

}  // namespace kivrel::upgrade
