#pragma once
#include <cstdint>
#include <vector>

// The envelope shared by every frame of both protocols: CRC-16 over all bytes but the last two,
// stored high byte first in those two.

/// Any thread. Writes the CRC of frame into its last two bytes (frame holds at least two bytes).
void SealFrame(std::vector<uint8_t>& frame);

/// Any thread. True when the last two bytes hold the CRC of the bytes before them.
bool FrameCrcOk(const std::vector<uint8_t>& frame);
