#pragma once
#include <cstdint>
#include <optional>

namespace kivrel::sim::devices {

// What a simulated serial bootloader reports and which faults it shows.
struct SimBootOptions {
    uint16_t chipId = 0x410;              // product id of Get ID
    uint32_t flashBytes = 128 * 1024;     // at 0x08000000, erased = 0xFF
    uint32_t pageBytes = 1024;            // unit of Erase and Extended Erase
    bool extendedErase = false;           // Get offers Extended Erase 0x44 instead of Erase 0x43
    std::optional<uint32_t> nackWrite;    // the n-th Write Memory (from 1) is refused after its data
    std::optional<uint64_t> silentAfter;  // no answer to anything after this many received bytes
    bool badReadback = false;             // Read Memory gives bytes that differ from the memory
};

}  // namespace kivrel::sim::devices
