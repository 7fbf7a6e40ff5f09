// Easing curves: published values of the standard curves, pinned ends, and the in/out mirror.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/tween/Ease.h"

using namespace engine;

namespace {
// One sample of a curve: at the fraction t of the duration the eased value must be expected. Back
// and elastic curves leave the range 0 to 1 on purpose, so expected may be negative or above 1.
struct Point {
    Ease ease;
    float t;
    float expected;
};

// Values worked out by hand from the standard definitions (easings.net / Penner).
const Point kPoints[] = {
    {Ease::Linear, 0.25f, 0.25f},          {Ease::InQuad, 0.5f, 0.25f},
    {Ease::OutQuad, 0.5f, 0.75f},          {Ease::InOutQuad, 0.25f, 0.125f},
    {Ease::InOutQuad, 0.75f, 0.875f},      {Ease::InCubic, 0.5f, 0.125f},
    {Ease::OutCubic, 0.5f, 0.875f},        {Ease::InOutCubic, 0.25f, 0.0625f},
    {Ease::InQuart, 0.5f, 0.0625f},        {Ease::OutQuart, 0.5f, 0.9375f},
    {Ease::InOutQuart, 0.25f, 0.03125f},   {Ease::InSine, 0.5f, 0.29289322f},
    {Ease::OutSine, 0.5f, 0.70710678f},    {Ease::InOutSine, 0.25f, 0.14644661f},
    {Ease::InExpo, 0.5f, 0.03125f},        {Ease::OutExpo, 0.5f, 0.96875f},
    {Ease::InOutExpo, 0.25f, 0.015625f},   {Ease::InBack, 0.5f, -0.0876975f},
    {Ease::OutBack, 0.5f, 1.0876975f},     {Ease::OutBack, 0.75f, 1.0641366f},
    {Ease::InOutBack, 0.25f, -0.0996818f}, {Ease::InElastic, 0.5f, -0.015625f},
    {Ease::OutElastic, 0.5f, 1.015625f},   {Ease::InOutElastic, 0.25f, 0.0119694f},
    {Ease::OutBounce, 0.25f, 0.47265625f}, {Ease::OutBounce, 0.5f, 0.765625f},
    {Ease::InBounce, 0.5f, 0.234375f},     {Ease::InOutBounce, 0.25f, 0.1171875f},
};

// This list is kept by hand. A curve added to Ease but not here escapes the checks of ends and
// jumps below.
constexpr Ease kAll[] = {
    Ease::Linear,     Ease::InQuad,       Ease::OutQuad,   Ease::InOutQuad, Ease::InCubic,
    Ease::OutCubic,   Ease::InOutCubic,   Ease::InQuart,   Ease::OutQuart,  Ease::InOutQuart,
    Ease::InSine,     Ease::OutSine,      Ease::InOutSine, Ease::InExpo,    Ease::OutExpo,
    Ease::InOutExpo,  Ease::InBack,       Ease::OutBack,   Ease::InOutBack, Ease::InElastic,
    Ease::OutElastic, Ease::InOutElastic, Ease::InBounce,  Ease::OutBounce, Ease::InOutBounce};
}  // namespace

// A worked sample: OutBounce at 0.5 lies on the second arc, 7.5625 * (0.5 - 1.5 / 2.75)^2 + 0.75 =
// 0.765625, and InBounce at 0.5 is 1 minus that, 0.234375.
TEST(Easing, CurvesMatchTheStandardValues) {
    for (const Point& p : kPoints)
        EXPECT_NEAR(Easing::Evaluate(p.ease, p.t), p.expected, 2e-6f)
            << Easing::Name(p.ease) << " at " << p.t;
}

TEST(Easing, EveryCurveStartsAtZeroEndsAtOneAndHasNoJumps) {
    for (Ease e : kAll) {
        // The ends are compared exactly, not nearly, because a tween has to land on its end value
        // to the last bit. Times outside 0 to 1 are held at the nearer end.
        EXPECT_EQ(Easing::Evaluate(e, 0), 0.f) << Easing::Name(e);
        EXPECT_EQ(Easing::Evaluate(e, 1), 1.f) << Easing::Name(e);
        EXPECT_EQ(Easing::Evaluate(e, -3), 0.f) << Easing::Name(e);
        EXPECT_EQ(Easing::Evaluate(e, 7), 1.f) << Easing::Name(e);
        // The pinned ends must meet the curve: a large step near 0 or 1 would show as a jump.
        float prev = 0;
        // A thousand steps with at most 0.05 between neighbours leave room for the steep elastic
        // and bounce parts. InExpo, whose formula gives about 0.001 at time 0, can still be pinned
        // to 0 without counting as a jump.
        for (int i = 1; i <= 1000; ++i) {
            float v = Easing::Evaluate(e, i / 1000.f);
            ASSERT_LT(std::fabs(v - prev), 0.05f) << Easing::Name(e) << " jumps at " << i / 1000.f;
            prev = v;
        }
    }
}

// An out curve is its in curve turned half round: out(t) = 1 - in(1 - t). OutQuad at 0.25 is 1 -
// 0.75 * 0.75 = 0.4375. Ten times from 0.05 to 0.95 are tried for each pair.
TEST(Easing, OutCurvesMirrorTheirInCurves) {
    const std::pair<Ease, Ease> pairs[] = {
        {Ease::InQuad, Ease::OutQuad},       {Ease::InCubic, Ease::OutCubic},
        {Ease::InQuart, Ease::OutQuart},     {Ease::InSine, Ease::OutSine},
        {Ease::InExpo, Ease::OutExpo},       {Ease::InBack, Ease::OutBack},
        {Ease::InElastic, Ease::OutElastic}, {Ease::InBounce, Ease::OutBounce}};
    for (auto [in, out] : pairs)
        for (float t = 0.05f; t < 1; t += 0.1f)
            EXPECT_NEAR(Easing::Evaluate(out, t), 1 - Easing::Evaluate(in, 1 - t), 1e-5f)
                << Easing::Name(out);
}

TEST(Easing, OutBackOvershootsByAboutTenPercent) {
    float peak = 0;
    // By the standard formula the peak lies near t = 0.58, and the curve is so flat there that
    // steps of a thousandth find its height well within the tolerance.
    for (int i = 0; i <= 1000; ++i) peak = std::max(peak, Easing::Evaluate(Ease::OutBack, i / 1000.f));
    EXPECT_NEAR(peak, 1.1f, 0.001f);
}
