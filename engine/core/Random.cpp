/*
 * Draws random numbers from one PCG32 state shared by the whole program. InitState sets that state
 * from a seed, and each draw moves it on, so an added, dropped or reordered draw changes the
 * numbers that follow. The ranges are built on Next(), the integer one through NextBelow().
 */
#include "engine/core/Random.h"

namespace engine {
namespace {
// PCG32: small, fast, statistically sound and identical on every platform.
struct Pcg32 {
    uint64_t state = 0x853c49e6748fea9bULL;
    uint64_t inc = 0xda3e39cb94b95bdbULL;
    uint64_t seed = 0;
};
Pcg32 g_rng;
}  // namespace

void Random::InitState(uint64_t seed) {
    g_rng.seed = seed;
    g_rng.state = 0;
    // The increment has to be odd for the generator to run through its full period of 2^64 states.
    g_rng.inc = (seed << 1u) | 1u;
    Next();
    g_rng.state += 0x853c49e6748fea9bULL ^ seed;
    Next();
}

uint64_t Random::Seed() {
    return g_rng.seed;
}

uint32_t Random::Next() {
    uint64_t old = g_rng.state;
    g_rng.state = old * 6364136223846793005ULL + g_rng.inc;
    auto xorshifted = uint32_t(((old >> 18u) ^ old) >> 27u);
    auto rot = uint32_t(old >> 59u);
    // The mask keeps the left shift below 32 when rot is 0; a shift by 32 would be undefined.
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

uint32_t Random::NextBelow(uint32_t bound) {
    // Rejection keeps the draw uniform for any bound.
    uint32_t threshold = (0u - bound) % bound;
    // With bound 10 the threshold is 2^32 mod 10 = 6: draws 0 to 5 are thrown away, and the
    // 4294967290 left divide evenly by 10. The bound must not be 0.
    for (;;) {
        uint32_t r = Next();
        if (r >= threshold) return r % bound;
    }
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // Subtracted in 64 bits, as the distance between two ints can exceed what an int holds.
    auto span = uint32_t(int64_t(maxExclusive) - int64_t(minInclusive));
    return int(int64_t(minInclusive) + NextBelow(span));
}

float Random::value() {
    // The divisor rounds to 2^32 as a float, and so do the highest draws, which is how exactly 1
    // can come out.
    return float(Next()) / 4294967295.0f;
}

float Random::Range(float minInclusive, float maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * value();
}

}  // namespace engine
