#pragma once
// The one source of randomness. Same seed and same calls give the same game, which makes
// every bug replayable. Integer ranges exclude the top, float ranges include it.

#include <cstdint>

namespace engine {

class Random {
public:
    static void InitState(uint64_t seed);
    static uint64_t Seed();

    static int Range(int minInclusive, int maxExclusive);  // min when the range is empty
    static float Range(float minInclusive, float maxInclusive);
    static float value();  // [0, 1]

private:
    static uint32_t Next();
    static uint32_t NextBelow(uint32_t bound);
};

}  // namespace engine
