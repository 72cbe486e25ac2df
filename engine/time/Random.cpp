/*
 * Draws integers and floats from one shared generator, so each draw shifts the sequence for later
 * callers.
 */
#include "engine/time/Random.h"

#include <random>

namespace tf {
namespace {
// The standard distributions differ between library versions; only the raw engine is portable.
std::mt19937& Engine() {
    static std::mt19937 engine(5489u);
    return engine;
}
}  // namespace

void Random::InitState(std::uint32_t seed) {
    Engine().seed(seed);
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    const std::uint64_t span = std::uint64_t(std::int64_t(maxExclusive) - std::int64_t(minInclusive));
    // Largest multiple of span within 2^32; redrawing at or above it avoids modulo bias. For span
    // 10 it is 4294967290, so the top six values are rejected.
    const std::uint64_t limit = (std::uint64_t(1) << 32) / span * span;
    std::uint64_t x;
    do {
        x = Engine()();
    } while (x >= limit);
    return static_cast<int>(std::int64_t(minInclusive) + std::int64_t(x % span));
}

float Random::Range(float minInclusive, float maxInclusive) {
    // Dividing by the largest draw lets u reach exactly 1.
    const double u = double(Engine()()) / 4294967295.0;
    return static_cast<float>(double(minInclusive) + (double(maxInclusive) - double(minInclusive)) * u);
}

float Random::value() {
    return Range(0.0f, 1.0f);
}

}  // namespace tf
