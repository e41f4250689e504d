#pragma once
#include <random>

namespace kivrel::sim::devices {

// True with the given probability; fractions at or below 0 (or NaN) never, at or above 1 always.
inline bool SimChance(std::mt19937& random, double fraction) {
    if (!(fraction > 0.0)) return false;
    if (fraction >= 1.0) return true;
    return std::bernoulli_distribution(fraction)(random);
}

}  // namespace kivrel::sim::devices
