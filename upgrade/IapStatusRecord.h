#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "link/FrameBytes.h"

namespace kivrel::upgrade {

// The status record that the upgrade library posts to its window as WM_IAP_STATUS: a 32-bit code
// at byte 0 and a 32-bit percentage at byte 24 (read with code 11 only), little-endian.
namespace iap {

inline constexpr int32_t kStatusPortOpenFailed = 4;
inline constexpr int32_t kStatusUpgrading = 11;
inline constexpr int32_t kStatusSucceeded = 27;
inline constexpr int32_t kStatusWrongDevice = 31;
inline constexpr int32_t kStatusStepFailed = 32;

inline constexpr size_t kStatusRecordSize = 32;
inline constexpr size_t kStatusCodeOffset = 0;
inline constexpr size_t kStatusPercentOffset = 24;

struct Status {
    int32_t code = 0;
    int32_t percent = 0;
};

inline std::vector<uint8_t> MakeStatusRecord(int32_t code, int32_t percent) {
    std::vector<uint8_t> record(kStatusRecordSize, 0);
    link::frame_bytes::PutLe32(record.data() + kStatusCodeOffset, static_cast<uint32_t>(code));
    link::frame_bytes::PutLe32(record.data() + kStatusPercentOffset, static_cast<uint32_t>(percent));
    return record;
}

/// Nothing for a block too short to hold both fields.
inline std::optional<Status> ReadStatusRecord(const std::vector<uint8_t>& record) {
    if (record.size() < kStatusPercentOffset + 4) return std::nullopt;
    return Status{static_cast<int32_t>(link::frame_bytes::GetLe32(record.data() + kStatusCodeOffset)),
                  static_cast<int32_t>(link::frame_bytes::GetLe32(record.data() + kStatusPercentOffset))};
}

}  // namespace iap

}  // namespace kivrel::upgrade
