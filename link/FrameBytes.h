#pragma once
#include <cstddef>
#include <cstdint>

#include "link/FrameCrc16.h"

namespace kivrel::link {

// Byte-level helpers of the frames: payload fields are little-endian, only the CRC is stored high
// byte first. Pure functions: any thread.
namespace frame_bytes {

inline void PutLe16(uint8_t* at, uint16_t value) {
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
}

inline void PutLe32(uint8_t* at, uint32_t value) {
    PutLe16(at, static_cast<uint16_t>(value));
    PutLe16(at + 2, static_cast<uint16_t>(value >> 16));
}

inline uint16_t GetLe16(const uint8_t* at) { return static_cast<uint16_t>(at[0] | (at[1] << 8)); }

inline uint32_t GetLe32(const uint8_t* at) {
    return static_cast<uint32_t>(GetLe16(at)) | (static_cast<uint32_t>(GetLe16(at + 2)) << 16);
}

/// Stores the CRC of every byte before the last two in the last two, high byte first.
inline void SealFrame(uint8_t* frame, size_t length) {
    const uint16_t crc = FrameCrc16(frame, length - 2);
    frame[length - 2] = static_cast<uint8_t>(crc >> 8);
    frame[length - 1] = static_cast<uint8_t>(crc);
}

/// A received frame is good when the CRC over all of it, CRC bytes included, is 0.
inline bool FrameCrcIsGood(const uint8_t* frame, size_t length) { return FrameCrc16(frame, length) == 0; }

}  // namespace frame_bytes

}  // namespace kivrel::link
