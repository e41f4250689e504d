#pragma once
#include <array>
#include <cstdint>

#include "base/core/BaseParamSet.h"
#include "base/core/BaseProtocol.h"

namespace kivrel::base::core {

/// Writes the fields of upload page 1-4 into payload (low 8/16/32 bits, no clamping); only the
/// bytes of that page are touched. Other pages do nothing.
void EncodeParamPage(uint8_t page, const BaseParamSet& set, uint8_t* payload);

/// Copies the fields of download page 0x11-0x14 from payload into set (no range checks; stick
/// mode stored as received value - 1). Other pages do nothing.
void DecodeParamPage(uint8_t page, const std::array<uint8_t, kBasePayloadLength>& payload, BaseParamSet& set);

}  // namespace kivrel::base::core
