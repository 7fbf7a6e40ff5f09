#pragma once
// Easing curves: the standard Penner set. Each maps progress t in [0, 1] to an eased value
// that starts at 0 and ends at 1; Back and Elastic overshoot on the way.

#include <cstdint>

namespace engine {

enum class Ease : uint8_t {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InSine,
    OutSine,
    InOutSine,
    InExpo,
    OutExpo,
    InOutExpo,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

namespace Easing {
// The eased value at t; t outside [0, 1] is clamped. Exactly 0 at t = 0 and 1 at t = 1.
float Evaluate(Ease ease, float t);
const char* Name(Ease ease);
}  // namespace Easing

}  // namespace engine
