#pragma once

#include <cstdint>

namespace tf {

/// The game's one seedable random generator. The same seed gives the same draws on every machine.
class Random {
  public:
    /// Restarts the sequence from `seed`.
    static void InitState(std::uint32_t seed);
    /// A uniform integer in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    /// A uniform float in [minInclusive, maxInclusive], both ends included.
    static float Range(float minInclusive, float maxInclusive);
    /// A uniform float in [0, 1], both ends included.
    static float value();
};

}  // namespace tf
