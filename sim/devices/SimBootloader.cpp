/*
 * Emulates a serial bootloader as a byte-driven state machine. Receive takes the lock and feeds
 * each byte to Take. Take handles the sync, the command and its complement, then collects argument
 * bytes until Expected() is met and calls the matching End step. Flash starts erased to 0xFF and
 * writes can only clear bits, while RAM is overwritten. A Go returns the machine to waiting for a
 * sync and calls the registered handler after the lock is released.
 */
#include "sim/devices/SimBootloader.h"

#include <algorithm>

namespace kivrel::sim::devices {

namespace {

constexpr uint8_t kGet = 0x00;
constexpr uint8_t kGetVersion = 0x01;
constexpr uint8_t kGetId = 0x02;
constexpr uint8_t kReadMemory = 0x11;
constexpr uint8_t kGo = 0x21;
constexpr uint8_t kWriteMemory = 0x31;
constexpr uint8_t kErase = 0x43;
constexpr uint8_t kExtendedErase = 0x44;

// XOR of all the bytes, e.g. {0x12, 0x34} gives 0x26.
uint8_t XorOf(const uint8_t* bytes, size_t count) {
    uint8_t sum = 0;
    for (size_t i = 0; i < count; ++i) sum ^= bytes[i];
    return sum;
}

// The last byte must equal the XOR of the ones before it; an empty frame fails.
bool ChecksumHolds(const std::vector<uint8_t>& bytes) {
    return !bytes.empty() && XorOf(bytes.data(), bytes.size() - 1) == bytes.back();
}

// Big-endian, e.g. {0x01, 0x02} gives 0x0102.
uint16_t Be16(const uint8_t* bytes) { return static_cast<uint16_t>(bytes[0] << 8 | bytes[1]); }

}  // namespace

// Flash is filled with 0xFF as if erased; RAM starts at zero.
SimBootloader::SimBootloader(const SimBootOptions& options)
    : m_options(options), m_flash(options.flashBytes, 0xFF), m_ram(kRamBytes, 0x00) {}

void SimBootloader::Receive(const uint8_t* bytes, size_t count, std::vector<uint8_t>& out) {
    std::function<void(uint32_t, const std::vector<uint8_t>&)> handler;
    std::vector<uint8_t> flash;
    uint32_t address = 0;
    {
        std::lock_guard lock(m_mutex);
        for (size_t i = 0; i < count; ++i) {
            ++m_received;
            // Bytes past silentAfter are still counted but get no reply. With silentAfter 10, byte
            // 11 and everything after it, in this call and in later ones, is dropped.
            if (m_options.silentAfter && m_received > *m_options.silentAfter) break;
            Take(bytes[i], out);
            if (m_wentNow) {
                // The rest of the chunk goes to the restarted bootloader, which waits for a sync.
                m_wentNow = false;
                handler = m_goHandler;
                // The copy lets the handler see the flash as it was at the Go without holding the
                // lock.
                if (handler) flash = m_flash;
                address = m_lastGo;
            }
        }
    }
    // Outside the lock: the handler may read the bootloader again.
    if (handler) handler(address, flash);
}

void SimBootloader::Take(uint8_t byte, std::vector<uint8_t>& out) {
    switch (m_state) {
        case State::AwaitSync:
            // A real bootloader measures the baud rate on 0x7F and ignores anything before it.
            if (byte == kSync) {
                out.push_back(kAck);
                m_state = State::Command;
            }
            return;
        case State::Command:
            m_command = byte;
            m_state = State::Complement;
            return;
        case State::Complement:
            m_state = State::Command;
            // ~0x11 is 0xEE, so Read Memory must arrive as 11 EE. A mismatch is NACKed and the
            // state stays at Command, so the host can resend.
            if (byte != static_cast<uint8_t>(~m_command)) {
                out.push_back(kNack);
                return;
            }
            StartCommand(out);
            return;
        default:
            break;
    }
    m_bytes.push_back(byte);
    if (m_bytes.size() < Expected()) return;
    // The state goes back to Command before the End step runs, so that step can choose the next
    // state; after a NACK the bootloader waits for a new command.
    const State step = m_state;
    m_state = State::Command;
    switch (step) {
        case State::Address:
            EndAddress(out);
            break;
        case State::ReadCount:
            EndRead(out);
            break;
        case State::WriteData:
            EndWrite(out);
            break;
        case State::ErasePages:
            EndErase(out);
            break;
        case State::ExtendedErasePages:
            EndExtendedErase(out);
            break;
        default:
            break;
    }
    m_bytes.clear();
}

// Bytes the current phase needs; for the variable-length phases the first byte or bytes set the
// total.
size_t SimBootloader::Expected() const {
    switch (m_state) {
        case State::Address:
            return 5;
        case State::ReadCount:
            return 2;
        case State::WriteData:
            // N, then N+1 data bytes, then the checksum: N=3 needs 6 bytes.
            return m_bytes.empty() ? 1 : 1 + (m_bytes[0] + 1u) + 1;
        case State::ErasePages:
            if (m_bytes.empty()) return 1;
            // A global erase is just 0xFF 0x00.
            return m_bytes[0] == 0xFF ? 2 : 1 + (m_bytes[0] + 1u) + 1;
        case State::ExtendedErasePages: {
            if (m_bytes.size() < 2) return 2;
            const uint16_t count = Be16(m_bytes.data());
            // Codes 0xFFF0 and above take the two count bytes plus a checksum. Otherwise count+1
            // two-byte page numbers follow, so count 1 needs 2+4+1 = 7 bytes.
            return count >= 0xFFF0 ? 3 : 2 + 2 * (count + 1u) + 1;
        }
        default:
            return 0;
    }
}

void SimBootloader::StartCommand(std::vector<uint8_t>& out) {
    m_bytes.clear();
    switch (m_command) {
        case kGet:
            // The count byte 7 is one less than the eight bytes after it: the version and seven
            // command codes.
            out.insert(out.end(), {kAck, 7, kVersion, kGet, kGetVersion, kGetId, kReadMemory, kGo,
                                   kWriteMemory, EraseCommand(), kAck});
            return;
        case kGetVersion:
            // Version, then the two option bytes a version 2 bootloader reports: no read protection.
            out.insert(out.end(), {kAck, kVersion, 0x00, 0x00, kAck});
            return;
        case kGetId:
            // Count 1 means two id bytes follow, high byte first: chipId 0x410 is sent as 04 10.
            out.insert(out.end(), {kAck, 1, static_cast<uint8_t>(m_options.chipId >> 8),
                                   static_cast<uint8_t>(m_options.chipId), kAck});
            return;
        case kReadMemory:
        case kGo:
            out.push_back(kAck);
            m_state = State::Address;
            return;
        case kWriteMemory:
            // Counted when the command is accepted, so in EndWrite nackWrite 2 refuses the second
            // Write Memory after its data has arrived.
            ++m_writes;
            out.push_back(kAck);
            m_state = State::Address;
            return;
        case kErase:
        case kExtendedErase:
            // Only the erase variant that EraseCommand() names is accepted; the other one falls
            // through to the NACK.
            if (m_command != EraseCommand()) break;
            out.push_back(kAck);
            m_state = m_command == kErase ? State::ErasePages : State::ExtendedErasePages;
            return;
        default:
            break;
    }
    out.push_back(kNack);
}

void SimBootloader::EndAddress(std::vector<uint8_t>& out) {
    // Four address bytes, most significant first, then the checksum in byte 4. A count of 1 checks
    // only that the start lies in flash or RAM; the length is checked later.
    m_address = static_cast<uint32_t>(m_bytes[0]) << 24 | static_cast<uint32_t>(m_bytes[1]) << 16 |
                static_cast<uint32_t>(m_bytes[2]) << 8 | m_bytes[3];
    uint32_t offset = 0;
    if (!ChecksumHolds(m_bytes) || Region(m_address, 1, offset) == nullptr) {
        out.push_back(kNack);
        return;
    }
    out.push_back(kAck);
    // Go sets m_wentNow so that Receive runs the handler after unlocking, and waits for a new
    // sync.
    if (m_command == kGo) {
        ++m_goCount;
        m_lastGo = m_address;
        m_wentNow = true;
        m_state = State::AwaitSync;
    } else {
        m_state = m_command == kReadMemory ? State::ReadCount : State::WriteData;
    }
}

void SimBootloader::EndRead(std::vector<uint8_t>& out) {
    // N from 0 to 255 asks for 1 to 256 bytes; the second byte must be ~N.
    const uint32_t count = m_bytes[0] + 1u;
    uint32_t offset = 0;
    const std::vector<uint8_t>* memory = Region(m_address, count, offset);
    if (m_bytes[1] != static_cast<uint8_t>(~m_bytes[0]) || memory == nullptr) {
        out.push_back(kNack);
        return;
    }
    out.push_back(kAck);
    const size_t first = out.size();
    out.insert(out.end(), memory->begin() + offset, memory->begin() + offset + count);
    // Only the lowest bit of the first data byte is flipped.
    if (m_options.badReadback) out[first] ^= 0x01;
}

void SimBootloader::EndWrite(std::vector<uint8_t>& out) {
    const uint32_t count = m_bytes[0] + 1u;
    uint32_t offset = 0;
    std::vector<uint8_t>* memory = Region(m_address, count, offset);
    const bool refused = m_options.nackWrite && *m_options.nackWrite == m_writes;
    if (!ChecksumHolds(m_bytes) || memory == nullptr || refused) {
        out.push_back(kNack);
        return;
    }
    const uint8_t* data = m_bytes.data() + 1;
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t& cell = (*memory)[offset + i];
        // Flash takes the AND of old and new, so writing 0x3C over 0xF0 leaves 0x30; RAM is simply
        // overwritten.
        cell = memory == &m_flash ? static_cast<uint8_t>(cell & data[i]) : data[i];
    }
    out.push_back(kAck);
}

void SimBootloader::EndErase(std::vector<uint8_t>& out) {
    bool done = false;
    // The two bytes 0xFF 0x00 carry no separate checksum; the empty list means the whole flash.
    if (m_bytes[0] == 0xFF) {
        done = m_bytes[1] == 0x00 && ErasePages({});
    } else if (ChecksumHolds(m_bytes)) {
        // The page numbers are bytes 1 to N+1; the checksum is left out.
        done = ErasePages(std::vector<uint32_t>(m_bytes.begin() + 1, m_bytes.end() - 1));
    }
    out.push_back(done ? kAck : kNack);
}

void SimBootloader::EndExtendedErase(std::vector<uint8_t>& out) {
    bool done = false;
    const uint16_t count = Be16(m_bytes.data());
    if (!ChecksumHolds(m_bytes)) {
        done = false;
    } else if (count == 0xFFFF) {
        done = ErasePages({});
    } else if (count == 0xFFFE || count == 0xFFFD) {
        // Bank 1 or bank 2: the lower or the upper half of the flash.
        const uint32_t half = PageCount() / 2;
        std::vector<uint32_t> pages;
        for (uint32_t page = 0; page < half; ++page) pages.push_back(count == 0xFFFE ? page : half + page);
        // The empty check matters because ErasePages treats an empty list as a full erase. With
        // PageCount() 128, 0xFFFE erases pages 0-63 and 0xFFFD erases pages 64-127.
        done = !pages.empty() && ErasePages(pages);
    } else if (count < 0xFFF0) {
        std::vector<uint32_t> pages;
        // Two big-endian bytes per page, from index 2 up to but not including the checksum.
        for (size_t i = 2; i + 1 < m_bytes.size(); i += 2) pages.push_back(Be16(&m_bytes[i]));
        done = ErasePages(pages);
    }
    out.push_back(done ? kAck : kNack);
}

bool SimBootloader::ErasePages(const std::vector<uint32_t>& pages) {
    if (pages.empty()) {
        std::fill(m_flash.begin(), m_flash.end(), 0xFF);
        return true;
    }
    // All or nothing: a page number beyond the flash refuses the whole command.
    if (std::any_of(pages.begin(), pages.end(), [&](uint32_t page) { return page >= PageCount(); }))
        return false;
    for (uint32_t page : pages) {
        // Page 3 with 1024-byte pages covers bytes 3072 to 4095.
        std::fill_n(m_flash.begin() + page * m_options.pageBytes, m_options.pageBytes, 0xFF);
    }
    return true;
}

// Checks flash and then RAM. The whole span must fit, and it is compared as the remaining size so
// the sum cannot overflow: with 131072 bytes of flash, base+131070 with count 4 leaves only 2
// bytes and gives nullptr.
std::vector<uint8_t>* SimBootloader::Region(uint32_t address, uint32_t count, uint32_t& offset) {
    for (auto [base, memory] : {std::pair{kFlashBase, &m_flash}, std::pair{kRamBase, &m_ram}}) {
        if (address >= base && address - base < memory->size() &&
            memory->size() - (address - base) >= count) {
            offset = address - base;
            return memory;
        }
    }
    return nullptr;
}

// SimBootEntry checks this after each byte to leave bootloader mode after a Go.
bool SimBootloader::AwaitsSync() const {
    std::lock_guard lock(m_mutex);
    return m_state == State::AwaitSync;
}

std::vector<uint8_t> SimBootloader::Flash() const {
    std::lock_guard lock(m_mutex);
    return m_flash;
}

void SimBootloader::LoadFlash(uint32_t offset, const std::vector<uint8_t>& bytes) {
    std::lock_guard lock(m_mutex);
    // Bytes that would fall past the end are dropped. Unlike a Write Memory, these bytes replace
    // the cells rather than being ANDed into them.
    for (size_t i = 0; i < bytes.size() && offset + i < m_flash.size(); ++i) m_flash[offset + i] = bytes[i];
}

uint32_t SimBootloader::GoCount() const {
    std::lock_guard lock(m_mutex);
    return m_goCount;
}

uint32_t SimBootloader::LastGoAddress() const {
    std::lock_guard lock(m_mutex);
    return m_lastGo;
}

// The handler is called from Receive on the thread that delivered the Go, with the Go address and
// a copy of the flash.
void SimBootloader::SetGoHandler(std::function<void(uint32_t, const std::vector<uint8_t>&)> handler) {
    std::lock_guard lock(m_mutex);
    m_goHandler = std::move(handler);
}

}  // namespace kivrel::sim::devices
