#include "engine/tween/Ease.h"

#include <cmath>

namespace engine::Easing {
namespace {
constexpr float kPi = 3.14159265358979f;
constexpr float kBack = 1.70158f;  // the classic overshoot, about 10 %
constexpr float kBackInOut = kBack * 1.525f;
constexpr float kElastic = 2 * kPi / 3;          // period 0.3
constexpr float kElasticInOut = 2 * kPi / 4.5f;  // period 0.45

float OutBounce(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

float Curve(Ease ease, float t) {
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return 1 - (1 - t) * (1 - t);
        case Ease::InOutQuad:
            return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.f) / 2;
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic:
            return 1 - std::pow(1 - t, 3.f);
        case Ease::InOutCubic:
            return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.f) / 2;
        case Ease::InQuart:
            return t * t * t * t;
        case Ease::OutQuart:
            return 1 - std::pow(1 - t, 4.f);
        case Ease::InOutQuart:
            return t < 0.5f ? 8 * t * t * t * t : 1 - std::pow(-2 * t + 2, 4.f) / 2;
        case Ease::InSine:
            return 1 - std::cos(t * kPi / 2);
        case Ease::OutSine:
            return std::sin(t * kPi / 2);
        case Ease::InOutSine:
            return -(std::cos(kPi * t) - 1) / 2;
        case Ease::InExpo:
            return std::pow(2.f, 10 * t - 10);
        case Ease::OutExpo:
            return 1 - std::pow(2.f, -10 * t);
        case Ease::InOutExpo:
            return t < 0.5f ? std::pow(2.f, 20 * t - 10) / 2 : (2 - std::pow(2.f, -20 * t + 10)) / 2;
        case Ease::InBack:
            return (kBack + 1) * t * t * t - kBack * t * t;
        case Ease::OutBack: {
            float u = t - 1;
            return 1 + (kBack + 1) * u * u * u + kBack * u * u;
        }
        case Ease::InOutBack:
            return t < 0.5f
                       ? (std::pow(2 * t, 2.f) * ((kBackInOut + 1) * 2 * t - kBackInOut)) / 2
                       : (std::pow(2 * t - 2, 2.f) * ((kBackInOut + 1) * (t * 2 - 2) + kBackInOut) + 2) / 2;
        case Ease::InElastic:
            return -std::pow(2.f, 10 * t - 10) * std::sin((t * 10 - 10.75f) * kElastic);
        case Ease::OutElastic:
            return std::pow(2.f, -10 * t) * std::sin((t * 10 - 0.75f) * kElastic) + 1;
        case Ease::InOutElastic:
            return t < 0.5f
                       ? -(std::pow(2.f, 20 * t - 10) * std::sin((20 * t - 11.125f) * kElasticInOut)) / 2
                       : (std::pow(2.f, -20 * t + 10) * std::sin((20 * t - 11.125f) * kElasticInOut)) / 2 + 1;
        case Ease::InBounce:
            return 1 - OutBounce(1 - t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            return t < 0.5f ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
    }
    return t;
}
}  // namespace

float Evaluate(Ease ease, float t) {
    // The ends are pinned: the exponential and elastic curves only approach them, and a tween
    // must land exactly on its end value.
    if (!(t > 0)) return 0;
    if (t >= 1) return 1;
    return Curve(ease, t);
}

const char* Name(Ease ease) {
    static const char* const names[] = {
        "Linear",       "InQuad",    "OutQuad",    "InOutQuad",  "InCubic",   "OutCubic",  "InOutCubic",
        "InQuart",      "OutQuart",  "InOutQuart", "InSine",     "OutSine",   "InOutSine", "InExpo",
        "OutExpo",      "InOutExpo", "InBack",     "OutBack",    "InOutBack", "InElastic", "OutElastic",
        "InOutElastic", "InBounce",  "OutBounce",  "InOutBounce"};
    auto i = size_t(ease);
    return i < sizeof(names) / sizeof(names[0]) ? names[i] : "?";
}

}  // namespace engine::Easing
