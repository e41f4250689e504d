#pragma once
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "sim/devices/SimBootOptions.h"
#include "sim/devices/SimPortLogic.h"

namespace kivrel::sim::devices {

// The USART bootloader of an STM32 (ST's AN3155) as pure logic: bytes in, bytes out, the memory
// as vectors. It waits for the sync byte 0x7F, answers ACK 0x79, then takes commands (byte and
// complement, else NACK 0x1F): Get, Get Version, Get ID, Read Memory, Go, Write Memory and Erase
// or Extended Erase. Flash lies at 0x08000000 and RAM (20 KB) at 0x20000000; Read, Write and Go
// accept both. A write to flash ANDs into what is there, as flash cells only lose bits, so a
// client that writes without erasing gets garbage as on a real chip; a write to RAM stores.
// After Go it waits for the sync byte again, as the unit that resets into its bootloader would.
// Thread-safe: the runner feeds bytes while tests and the owner read the memory.
class SimBootloader : public SimPortLogic {
public:
    static constexpr uint8_t kSync = 0x7F;
    static constexpr uint8_t kAck = 0x79;
    static constexpr uint8_t kNack = 0x1F;
    static constexpr uint8_t kVersion = 0x22;  // bootloader protocol version 2.2
    static constexpr uint32_t kFlashBase = 0x08000000;
    static constexpr uint32_t kRamBase = 0x20000000;
    static constexpr uint32_t kRamBytes = 20 * 1024;

    explicit SimBootloader(const SimBootOptions& options = {});

    /// Runner thread (any thread). Feeds received bytes; the answers go to out.
    void Receive(const uint8_t* bytes, size_t count, std::vector<uint8_t>& out) override;

    /// Any thread: whether the bootloader waits for the sync byte (before the first one and after Go).
    bool AwaitsSync() const;
    /// Any thread: a copy of the whole flash.
    std::vector<uint8_t> Flash() const;
    /// Any thread: replaces flash bytes from offset on (as a factory image); bytes beyond the end are
    /// dropped.
    void LoadFlash(uint32_t offset, const std::vector<uint8_t>& bytes);
    /// Any thread: how many Go commands were carried out, and the last one's address.
    uint32_t GoCount() const;
    uint32_t LastGoAddress() const;
    /// Owner's thread, before bytes arrive: called on the receiving thread after each Go has been
    /// acknowledged, with the address and a copy of the flash.
    void SetGoHandler(std::function<void(uint32_t address, const std::vector<uint8_t>& flash)> handler);

    const SimBootOptions& Options() const { return m_options; }

private:
    enum class State {
        AwaitSync,
        Command,
        Complement,
        Address,             // 4 address bytes and their checksum, for m_command
        ReadCount,           // count and its complement
        WriteData,           // count, the data and their checksum
        ErasePages,          // 0xFF 0x00, or count, page numbers and checksum
        ExtendedErasePages,  // 16-bit count or special code, page numbers and checksum
    };

    /// With m_mutex held. Each takes one byte in its state.
    void Take(uint8_t byte, std::vector<uint8_t>& out);
    void StartCommand(std::vector<uint8_t>& out);
    /// How many bytes the present step takes, known from the ones collected so far.
    size_t Expected() const;
    void EndAddress(std::vector<uint8_t>& out);
    void EndRead(std::vector<uint8_t>& out);
    void EndWrite(std::vector<uint8_t>& out);
    void EndErase(std::vector<uint8_t>& out);
    void EndExtendedErase(std::vector<uint8_t>& out);
    /// The memory that holds count bytes from address, or null.
    std::vector<uint8_t>* Region(uint32_t address, uint32_t count, uint32_t& offset);
    bool ErasePages(const std::vector<uint32_t>& pages);
    uint32_t PageCount() const { return m_options.flashBytes / m_options.pageBytes; }
    uint8_t EraseCommand() const { return m_options.extendedErase ? 0x44 : 0x43; }

    const SimBootOptions m_options;
    mutable std::mutex m_mutex;
    std::vector<uint8_t> m_flash;
    std::vector<uint8_t> m_ram;
    State m_state = State::AwaitSync;
    uint8_t m_command = 0;
    std::vector<uint8_t> m_bytes;  // what the present step has collected
    uint32_t m_address = 0;
    uint64_t m_received = 0;
    uint32_t m_writes = 0;
    uint32_t m_goCount = 0;
    uint32_t m_lastGo = 0;
    bool m_wentNow = false;  // a Go was carried out in the present Receive
    std::function<void(uint32_t, const std::vector<uint8_t>&)> m_goHandler;
};

}  // namespace kivrel::sim::devices
