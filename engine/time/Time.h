#pragma once
// The virtual clock. Only the host advances it (real frame times on the desktop, fixed or
// fast-forwarded steps in tests); nothing in the game reads the wall clock for play timing.

#include <cstdint>

namespace engine {

struct Time {
    static inline double timeAsDouble = 0;  // seconds since the engine started
    static inline float time = 0;           // the same as float; inside fixed steps, the step's time
    static inline float deltaTime = 0;      // seconds since the last frame; fixedDeltaTime in fixed steps
    static inline float fixedDeltaTime = 0.02f;
    static inline double fixedTime = 0;  // time of the last fixed step
    static inline int64_t frameCount = 0;
    static inline bool inFixedTimeStep = false;

    static void Reset() {
        timeAsDouble = 0;
        time = 0;
        deltaTime = 0;
        fixedDeltaTime = 0.02f;
        fixedTime = 0;
        frameCount = 0;
        inFixedTimeStep = false;
    }
};

}  // namespace engine
