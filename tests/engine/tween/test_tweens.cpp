// Tweens driven through the engine frame: end values, callbacks, delays, paths, punch and
// shake, stopping, destroyed objects, chaining from callbacks and fast-forward.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Sprite.h"
#include "engine/time/Time.h"
#include "engine/tween/Tween.h"
#include "tests/support/Harness.h"

using namespace engine;
using testing_support::Harness;

namespace {
constexpr float kFrame = 1.f / 60.f;

// For values that pass through a parent's transform or a curve and pick up rounding. End values
// written directly are compared with EXPECT_EQ instead.
void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// Counts the callbacks of one tween and notes when it completed; completedAt stays -1 until then.
// The callbacks keep a pointer to this object, so it must neither move nor go away while the tween
// may still call them.
struct Calls {
    int start = 0, update = 0, complete = 0;
    double completedAt = -1;
    TweenHandle Watch(TweenHandle h) {
        return h.OnStart([this] { ++start; }).OnUpdate([this] { ++update; }).OnComplete([this] {
            ++complete;
            completedAt = Time::timeAsDouble;
        });
    }
};

// The harness is a member, so the engine is up before SetUp creates the object. Each test gets a
// new fixture, and tests that destroy obj must not use tr() until they have replaced it.
struct TweenFixture : ::testing::Test {
    Harness h;
    GameObject* obj = nullptr;
    void SetUp() override { obj = GameObject::Create("Piece"); }
    Transform* tr() { return obj->transform(); }
};
}  // namespace

TEST_F(TweenFixture, EachKindLandsExactlyOnItsEndValueAndCallsBackOnce) {
    // A moved, scaled and turned parent makes local and world values differ, so a tween that mixed
    // up the two spaces would end in the wrong place.
    auto* parent = GameObject::Create("Parent");
    parent->transform()->localPosition = {10, -2, 0};
    parent->transform()->localScale = {2, 2, 1};
    parent->transform()->localRotation = 30;
    struct Case {
        const char* name;
        std::function<TweenHandle(GameObject*)> start;
        std::function<void(GameObject*)> check;
    };
    // Local values are written as given and must match exactly. World values are converted through
    // the parent, so they are only compared nearly.
    const Case cases[] = {
        {"local move",
         [](GameObject* g) {
             return Tween::MoveTo(g, {1.5f, -2.25f, 0}, 0.5f);
         },
         [](GameObject* g) { EXPECT_EQ(g->transform()->localPosition, Vector3(1.5f, -2.25f, 0)); }},
        {"world move",
         [](GameObject* g) {
             return Tween::MoveTo(g, {3, 4, 0}, 0.5f, Ease::OutBack, false);
         },
         [](GameObject* g) {
             ExpectNear(g->transform()->position(), {3, 4, 0}, 1e-4f);
         }},
        {"scale",
         [](GameObject* g) {
             return Tween::ScaleTo(g, {0, 0, 0}, 0.5f, Ease::InQuad);
         },
         [](GameObject* g) { EXPECT_EQ(g->transform()->localScale, Vector3(0, 0, 0)); }},
        {"rotate", [](GameObject* g) { return Tween::RotateTo(g, -45, 0.5f, Ease::OutElastic); },
         [](GameObject* g) { EXPECT_EQ(g->transform()->localRotation, -45.f); }},
        {"world rotate", [](GameObject* g) { return Tween::RotateTo(g, 90, 0.5f, Ease::Linear, false); },
         [](GameObject* g) { EXPECT_NEAR(g->transform()->rotation(), 90.f, 1e-4f); }},
        {"fade", [](GameObject* g) { return Tween::FadeTo(g, 0.25f, 0.5f, Ease::InOutSine); },
         [](GameObject* g) { EXPECT_EQ(g->GetComponent<SpriteRenderer>()->color.a, 0.25f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* g = GameObject::Create(c.name, parent->transform());
        g->AddComponent<SpriteRenderer>();
        Calls calls;
        calls.Watch(c.start(g));
        double startedAt = Time::timeAsDouble;
        // At 0.4 of 0.5 seconds the tween has started but not ended, and the next 0.2 seconds
        // carry it past its end.
        h.StepSeconds(0.4);
        EXPECT_TRUE(Tween::IsTweening(g));
        EXPECT_EQ(calls.start, 1);
        EXPECT_EQ(calls.complete, 0);
        h.StepSeconds(0.2);
        c.check(g);
        EXPECT_FALSE(Tween::IsTweening(g));
        EXPECT_EQ(calls.start, 1);
        EXPECT_EQ(calls.complete, 1);
        // Half a second at sixty frames a second is 30 frames, each with one update.
        EXPECT_GE(calls.update, 30);
        // A tween ends in the first frame at or after its end time, so completion may be up to one
        // frame late.
        EXPECT_NEAR(calls.completedAt - startedAt, 0.5, kFrame + 1e-6);
        h.StepSeconds(0.5);
        c.check(g);  // nothing moves it afterwards
        EXPECT_EQ(calls.complete, 1);
    }
    EXPECT_EQ(Tween::Count(), 0u);
}

TEST_F(TweenFixture, ElapsedTimeMapsThroughTheCurve) {
    Tween::MoveTo(obj, {4, 0, 0}, 1.f, Ease::InQuad);
    // Two frames of a quarter second reach half time, where InQuad gives 0.5 * 0.5 = 0.25 of the
    // way.
    h.StepSeconds(0.5, 0.25f);
    EXPECT_NEAR(tr()->localPosition.x, 4 * 0.25f, 1e-5f);
    Tween::MoveTo(GameObject::Create("Linear"), {0, 0, 0}, 1.f);
    h.StepSeconds(0.25, 0.25f);
    // At 0.75 of the time the curve gives 0.5625, so x is 2.25. The tween started halfway on
    // another object must not disturb this one.
    EXPECT_NEAR(tr()->localPosition.x, 4 * 0.5625f, 1e-5f);
}

// A move or scale is stepped one of several ways (with an update to call, eased or in world
// space, or plain and linear); every way must write the very same floats frame after frame.
TEST_F(TweenFixture, EveryWayOfSteppingAMoveOrScaleWritesTheSameValues) {
    struct Case {
        const char* name;
        std::function<TweenHandle(GameObject*)> start;
        // A pointer to the member under test lets one loop compare moves and scales. The twins
        // have no parent, so the world move can be compared through localPosition as well.
        Vector3 Transform::*field;
    };
    const Vector3 from{0.3f, -1.7f, 0.1f}, to{-2.9f, 5.3f, 0.7f};
    const Case cases[] = {
        {"local move", [&](GameObject* o) { return Tween::MoveTo(o, to, 0.7f); }, &Transform::localPosition},
        {"world move", [&](GameObject* o) { return Tween::MoveTo(o, to, 0.7f, Ease::Linear, false); },
         &Transform::localPosition},
        {"scale", [&](GameObject* o) { return Tween::ScaleTo(o, to, 0.7f); }, &Transform::localScale},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* objs[3];
        for (GameObject*& o : objs) {
            o = GameObject::Create("Twin");
            o->transform()->*c.field = from;
        }
        c.start(objs[0]);
        c.start(objs[1]).OnUpdate([] {});  // something to call each frame
        // Eased until its first frame has passed, then straight like the others.
        TweenHandle eased = c.start(objs[2]).SetEase(Ease::InQuad);
        eased.OnStart([] {});
        h.StepFrames(1);
        eased.SetEase(Ease::Linear);
        for (int frame = 0; frame < 50; ++frame) {
            // Uneven frames of 13 to 19 milliseconds make rounding differences likely to show. The
            // fifty frames add up to about 0.8 seconds, so the landing at 0.7 is compared too.
            h.StepFrames(1, 0.013f + 0.001f * float(frame % 7));
            const Vector3 v = objs[0]->transform()->*c.field;
            for (GameObject* o : objs) {
                const Vector3 w = o->transform()->*c.field;
                // Deliberately exact: a tolerance would hide a path that computes the value in a
                // different order.
                ASSERT_TRUE(v.x == w.x && v.y == w.y && v.z == w.z) << "frame " << frame;
            }
        }
        EXPECT_TRUE(objs[0]->transform()->*c.field == to);
    }
}

// From 350 to 10 degrees the short way is 20 forward through 360, not 340 back. The angle may
// therefore run above 360 on the way, but must never drop below 350.
TEST_F(TweenFixture, RotationTakesTheShortWayRound) {
    tr()->localRotation = 350;
    Tween::RotateTo(obj, 10, 1.f);
    float lowest = 1e9f;
    // Fifty-nine frames stop just short of the end, because the last frame writes 10 itself and
    // would spoil the lowest value.
    for (int i = 0; i < 59; ++i) {
        h.StepFrames(1);
        lowest = std::min(lowest, tr()->localRotation);
    }
    EXPECT_GE(lowest, 350.f) << "turned backwards through 180";
    h.StepFrames(2);
    EXPECT_EQ(tr()->localRotation, 10.f);
}

TEST_F(TweenFixture, FadeTakesEveryGraphicFromItsOwnAlphaAndChildrenOnlyWhenAsked) {
    auto* own = obj->AddComponent<SpriteRenderer>();
    auto* child = GameObject::Create("Child", tr());
    auto* childSprite = child->AddComponent<SpriteRenderer>();
    childSprite->color.a = 0.5f;
    auto* hidden = GameObject::Create("Hidden", child->transform());
    hidden->SetActive(false);
    auto* hiddenSprite = hidden->AddComponent<SpriteRenderer>();

    Tween::FadeTo(obj, 0, 1.f);
    h.StepSeconds(0.5, 0.25f);
    EXPECT_NEAR(own->color.a, 0.5f, 1e-5f);
    EXPECT_EQ(childSprite->color.a, 0.5f);
    h.StepSeconds(0.5, 0.25f);
    EXPECT_EQ(own->color.a, 0.f);

    own->color.a = 1;
    // The last argument brings in the children. Each graphic fades from its own alpha, so halfway
    // the parent is at 0.5 while the child, which began at 0.5, is at 0.25.
    Tween::FadeTo(obj, 0, 1.f, Ease::Linear, true);
    h.StepSeconds(0.5, 0.25f);
    EXPECT_NEAR(own->color.a, 0.5f, 1e-5f);
    EXPECT_NEAR(childSprite->color.a, 0.25f, 1e-5f);
    h.StepSeconds(0.5, 0.25f);
    EXPECT_EQ(childSprite->color.a, 0.f);
    EXPECT_EQ(hiddenSprite->color.a, 0.f) << "an inactive child is faded too, so it matches when shown";
}

TEST_F(TweenFixture, DelayHoldsTheStartAndTheStartingValueIsTakenWhenItEnds) {
    Calls calls;
    calls.Watch(Tween::MoveTo(obj, {2, 0, 0}, 0.5f).SetDelay(0.5f));
    h.StepSeconds(0.25, 0.25f);
    // Had the start been taken when the tween was made, the move would run from 0 and stand at 1
    // instead of 1.5 at the 0.75 second check.
    tr()->localPosition = {1, 0, 0};  // moved by someone else during the delay
    h.StepSeconds(0.2, 0.05f);
    EXPECT_EQ(calls.start, 0);
    EXPECT_EQ(tr()->localPosition, Vector3(1, 0, 0));
    h.StepSeconds(0.3, 0.05f);  // 0.75 s: half way from where it stood at 0.5 s
    EXPECT_EQ(calls.start, 1);
    EXPECT_NEAR(tr()->localPosition.x, 1.5f, 1e-4f);
    h.StepSeconds(0.25, 0.05f);
    EXPECT_EQ(tr()->localPosition, Vector3(2, 0, 0));
    EXPECT_EQ(calls.complete, 1);
    // Half a second of delay plus half a second of movement. The frames fall exactly on that sum,
    // so there is no frame of lateness to allow for.
    EXPECT_NEAR(calls.completedAt, 1.0, 1e-6);
}

TEST_F(TweenFixture, DelayTweenIsATimer) {
    int fired = 0;
    Tween::Delay(0.3f, [&] { ++fired; });
    h.FastForward(0.29);
    EXPECT_EQ(fired, 0);
    h.FastForward(0.02);
    EXPECT_EQ(fired, 1);
}

TEST_F(TweenFixture, PathMovesAtConstantSpeedByLength) {
    // Length 4: 3 along x, then 1 up. Linear: one unit per second.
    struct Sample {
        double at;
        Vector3 expected;
    };
    const Sample samples[] = {{1, {1, 0, 0}}, {2.5, {2.5f, 0, 0}}, {3.5, {3, 0.5f, 0}}, {4, {3, 1, 0}}};
    // Far off the path, so that the check after the first tiny frame can tell a jump onto the
    // first point from a move that sets out from here.
    tr()->localPosition = {9, 9, 0};
    Calls calls;
    calls.Watch(Tween::MovePath(obj, {{0, 0, 0}, {3, 0, 0}, {3, 1, 0}}, 4.f, Ease::Linear, true, true));
    h.StepFrames(1, 1e-4f);
    ExpectNear(tr()->localPosition, {0, 0, 0}, 1e-3f);  // placed on the first point at once
    // Takes the tiny first frame back off, giving the time the tween was made, from which the
    // samples are counted.
    double t0 = Time::timeAsDouble - 1e-4;
    for (const Sample& s : samples) {
        // Steps to an absolute time rather than by a fixed amount, so that errors do not add up
        // from sample to sample. At 3.5 seconds the object has done the 3 along x and half of the
        // rise.
        h.StepSeconds(t0 + s.at - Time::timeAsDouble, 0.125f);
        SCOPED_TRACE(s.at);
        ExpectNear(tr()->localPosition, s.expected, 1e-3f);
    }
    EXPECT_EQ(tr()->localPosition, Vector3(3, 1, 0));
    EXPECT_EQ(calls.complete, 1);
}

TEST_F(TweenFixture, PathStartsWhereTheObjectIsUnlessToldOtherwise) {
    tr()->localPosition = {-2, 0, 0};
    // The way from the object to the first point counts as part of the length, so 4 units in 4
    // seconds is one unit a second. After 3 seconds it has done 2 to the corner and 1 up.
    Tween::MovePath(obj, {{0, 0, 0}, {0, 2, 0}}, 4.f);  // length 4 from (-2, 0): 2 along x, 2 up
    h.StepSeconds(1, 0.25f);
    ExpectNear(tr()->localPosition, {-1, 0, 0}, 1e-4f);
    h.StepSeconds(2, 0.25f);
    ExpectNear(tr()->localPosition, {0, 1, 0}, 1e-4f);
}

TEST_F(TweenFixture, PunchSwingsAndReturnsToTheOriginalScale) {
    struct Case {
        float elasticity;
        float frame;
    };
    // The third case uses frames of 0.3 seconds, too coarse to follow the swings, and checks only
    // that the scale still comes back exactly and completes once.
    for (Case c : {Case{1, kFrame}, Case{0, kFrame}, Case{1, 0.3f}}) {
        SCOPED_TRACE(c.elasticity);
        tr()->localScale = {0.8f, 0.8f, 1};
        Calls calls;
        calls.Watch(Tween::PunchScale(obj, {1.2f, 1.2f, 0}, 1.f, 10, c.elasticity));
        float high = 0, low = 10;
        while (Tween::IsTweening(obj)) {
            h.StepFrames(1, c.frame);
            high = std::max(high, tr()->localScale.x);
            low = std::min(low, tr()->localScale.x);
        }
        EXPECT_EQ(tr()->localScale, Vector3(0.8f, 0.8f, 1));
        EXPECT_EQ(calls.complete, 1);
        if (c.frame == kFrame) {
            // The full punch would reach 0.8 + 1.2 = 2.0, and the first swing must pass 1.76. With
            // elasticity 1 it must also swing back below 0.3.
            EXPECT_GT(high, 0.8f + 1.2f * 0.8f) << "the first swing nearly reaches the punch";
            if (c.elasticity == 0)
                EXPECT_GE(low, 0.8f - 1e-6f) << "no swing past the original without elasticity";
            else
                EXPECT_LT(low, 0.8f - 0.5f);
        }
    }
}

TEST_F(TweenFixture, ShakeStaysWithinItsAmountAndEndsAtTheStartingRotation) {
    tr()->localRotation = 20;
    Calls calls;
    calls.Watch(Tween::ShakeRotation(obj, {0, 0, 15}, 1.f, "HintAnimation"));
    float lo = 1e9f, hi = -1e9f;
    for (int i = 0; i < 59; ++i) {
        h.StepFrames(1);
        lo = std::min(lo, tr()->localRotation);
        hi = std::max(hi, tr()->localRotation);
    }
    // An amount of 15 around the starting 20 allows 5 to 35 degrees.
    EXPECT_GE(lo, 5.f);
    EXPECT_LE(hi, 35.f);
    EXPECT_GT(hi - lo, 5.f) << "it does shake";
    h.StepFrames(2);
    EXPECT_EQ(tr()->localRotation, 20.f);
    EXPECT_EQ(calls.complete, 1);
}

TEST_F(TweenFixture, ShakeIsStoppedByNameWithoutCompleting) {
    auto* other = GameObject::Create("Other");
    auto* third = GameObject::Create("Third");
    int completed = 0;
    auto count = [&] { ++completed; };
    // A shake with no amount moves nothing but is still a tween, so stopping by name must find and
    // count it.
    Tween::ShakeRotation(obj, {0, 0, 0}, 1.f, "HintAnimation").OnComplete(count);
    Tween::ShakeRotation(other, {0, 0, 10}, 1.f, "HintAnimation").OnComplete(count);
    Tween::ShakeRotation(third, {0, 0, 10}, 1.f, "HintAnimation").OnComplete(count);
    auto unrelated = Tween::MoveTo(obj, {1, 0, 0}, 1.f).SetName("Slide").OnComplete(count);
    h.StepSeconds(0.5);

    // Given an object, Stop ends only the matching tweens of that object; given just the name, it
    // ends them on every object. It returns how many it stopped, here 1 and then the 2 left.
    EXPECT_EQ(Tween::Stop(third, "HintAnimation"), 1);
    EXPECT_FALSE(Tween::IsTweening(third));
    EXPECT_TRUE(Tween::IsTweening(other));

    EXPECT_EQ(Tween::Stop("HintAnimation"), 2);
    EXPECT_FALSE(Tween::IsTweening(other));
    EXPECT_TRUE(unrelated.IsActive());
    EXPECT_EQ(Tween::Stop("HintAnimation"), 0);
    // The way the hint ends: stop the shake, then turn the piece back.
    Tween::RotateTo(other, 0, 0.2f);
    h.StepSeconds(0.6);
    EXPECT_EQ(other->transform()->localRotation, 0.f);
    EXPECT_EQ(completed, 1) << "only the unrelated move completes";
}

TEST_F(TweenFixture, KillEndsEveryTweenOfTheObjectAndCompletesOnlyWhenAsked) {
    auto* other = GameObject::Create("Other");
    Calls a, b, c;
    a.Watch(Tween::MoveTo(obj, {5, 0, 0}, 1.f));
    b.Watch(Tween::ScaleTo(obj, {2, 2, 2}, 1.f).SetDelay(2));
    c.Watch(Tween::MoveTo(other, {5, 0, 0}, 1.f));
    h.StepSeconds(0.5);
    Vector3 at = tr()->localPosition;
    // The scale tween is still waiting out its delay, yet it counts as one of the two killed and
    // its start callback never runs.
    EXPECT_EQ(Tween::Kill(obj), 2);
    h.StepSeconds(1);
    EXPECT_EQ(tr()->localPosition, at);
    EXPECT_EQ(a.complete + b.complete + b.start, 0);
    EXPECT_EQ(c.complete, 1);

    Calls d;
    d.Watch(Tween::ScaleTo(obj, {3, 3, 3}, 1.f).SetDelay(1));
    // With true, even a tween still in its delay jumps to its end value and runs its start and
    // complete callbacks once each.
    EXPECT_EQ(Tween::Kill(obj, true), 1);
    EXPECT_EQ(tr()->localScale, Vector3(3, 3, 3));
    EXPECT_EQ(d.start, 1);
    EXPECT_EQ(d.complete, 1);
    EXPECT_EQ(Tween::Count(), 0u);
}

TEST_F(TweenFixture, TweenOfADestroyedObjectEndsSilently) {
    Calls calls;
    int values = 0;
    calls.Watch(Tween::MoveTo(obj, {5, 0, 0}, 1.f));
    // Given an object, a value tween belongs to it and ends with it, although it changes nothing
    // on the object itself.
    Tween::ValueInt(obj, 0, 100, 1.f, [&](int) { ++values; });
    h.StepSeconds(0.5);
    int updatesBefore = calls.update, valuesBefore = values;
    Destroy(obj);
    h.StepFrames(1);  // removed at the end of this frame; its tweens still ran in it
    h.StepSeconds(1);
    EXPECT_EQ(calls.complete, 0);
    // Destruction waits for the end of the frame, so one more update may arrive after the call to
    // Destroy, but no more than one.
    EXPECT_LE(calls.update, updatesBefore + 1);
    EXPECT_LE(values, valuesBefore + 1);
    EXPECT_EQ(Tween::Count(), 0u);
}

// A move or scale with nothing to call each frame takes a shorter road than a rotation; on
// either road whatever is set once it runs must still count, and its object's end must still
// end it.
TEST_F(TweenFixture, WhatIsSetOnARunningMoveOrScaleStillCounts) {
    enum class What { Move, Scale, Rotate };
    for (What what : {What::Move, What::Scale, What::Rotate}) {
        const bool scale = what == What::Scale;
        SCOPED_TRACE(what == What::Move ? "move" : scale ? "scale" : "rotate");
        auto start = [&](GameObject* o) {
            switch (what) {
                case What::Move:
                    return Tween::MoveTo(o, {4, 0, 0}, 1.f);
                case What::Scale:
                    return Tween::ScaleTo(o, {4, 4, 4}, 1.f);
                default:
                    return Tween::RotateTo(o, 4, 1.f);
            }
        };
        auto value = [&](GameObject* o) {
            switch (what) {
                case What::Move:
                    return o->transform()->localPosition.x;
                case What::Scale:
                    return o->transform()->localScale.x;
                default:
                    return o->transform()->localRotation;
            }
        };

        // An update set after some frames is called on every frame from then on.
        int late = 0;
        GameObject* lateObj = GameObject::Create("Late");
        TweenHandle a = start(lateObj);
        h.StepFrames(3);
        a.OnUpdate([&] { ++late; });
        h.StepFrames(5);
        EXPECT_EQ(late, 5);

        // One set by the start callback runs from the first frame.
        int fromStart = 0;
        TweenHandle b = start(GameObject::Create("FromStart"));
        // The handle is captured by value, and the lambda is mutable because the copy is used to
        // set the callback. All 4 frames count, so an update set in the start callback already
        // runs in that same frame.
        b.OnStart([&, b]() mutable { b.OnUpdate([&] { ++fromStart; }); });
        h.StepFrames(4);
        EXPECT_EQ(fromStart, 4);

        // A curve changed midway shapes the rest of it.
        GameObject* eased = GameObject::Create("Eased");
        // Scales start at 1, unlike positions and rotations, so this one is set to 0 to make all
        // three kinds run from 0 to 4.
        if (scale) eased->transform()->localScale = {0, 0, 0};
        TweenHandle c = start(eased);
        h.StepSeconds(0.25, 0.25f);
        // The time already spent is kept and only the curve changes. At half time InQuad gives
        // 0.25, so the value is 1, as if the tween had been eased all along.
        c.SetEase(Ease::InQuad);
        h.StepSeconds(0.25, 0.25f);
        EXPECT_NEAR(value(eased), 4 * 0.25f, 1e-5f);

        // Killed by an earlier tween's callback, it does not move in that frame either.
        GameObject* victim = GameObject::Create("Victim");
        float killedAt = -1;
        // The delay has to be made before the victim's tween so that it runs first in the frame.
        // The value it notes is then the one from the frame before, and it must not change again.
        Tween::Delay(0.1f, [&] {
            killedAt = value(victim);
            Tween::Kill(victim);
        });
        start(victim);
        h.StepSeconds(0.5);
        EXPECT_GT(killedAt, 0.f);
        EXPECT_EQ(value(victim), killedAt);

        // Its object destroyed, it ends without completing.
        int completed = 0;
        GameObject* doomed = GameObject::Create("Doomed");
        start(doomed).OnComplete([&] { ++completed; });
        h.StepFrames(2);
        Destroy(doomed);
        h.StepSeconds(2);
        EXPECT_EQ(completed, 0);
        EXPECT_EQ(value(lateObj), 4.f);
        // The callbacks refer to variables of this round, so no tween may be left running when the
        // round ends.
        EXPECT_EQ(Tween::Count(), 0u);
    }
}

TEST_F(TweenFixture, CallbacksMayStartAndKillTweensIncludingThemselves) {
    // A chain: each completion starts the next move; one OnUpdate kills its own tween; another
    // starts a burst of tweens (the record list grows under the running callback).
    std::vector<double> starts;
    // A std::function, so that the lambda can call itself by name. It outlives the whole chain,
    // but n is copied into the completion callback because the parameter is gone by the time that
    // runs.
    std::function<void(int)> leg = [&](int n) {
        Tween::MoveTo(obj, {float(n + 1), 0, 0}, 0.5f)
            .OnStart([&] { starts.push_back(Time::timeAsDouble); })
            .OnComplete([&, n] {
                // Legs 0, 1 and 2 end at x = 1, 2 and 3, which gives three starts and a final
                // position of 3.
                if (n < 2) leg(n + 1);
            });
    };
    leg(0);
    auto* b = GameObject::Create("B");
    TweenHandle self;
    int selfUpdates = 0, selfCompletes = 0;
    self = Tween::MoveTo(b, {9, 0, 0}, 1.f)
               .OnUpdate([&] {
                   // self is captured by reference because it has no value yet when the lambda is
                   // made; it is assigned before the first frame runs. The kill stops further
                   // updates and the completion.
                   if (++selfUpdates == 3) self.Kill();
               })
               .OnComplete([&] { ++selfCompletes; });
    auto* c = GameObject::Create("C");
    int burst = 0;
    Tween::Delay(0.1f).OnComplete([&] {
        for (int i = 0; i < 100; ++i) Tween::ScaleTo(c, {2, 2, 2}, 0.2f).OnComplete([&] { ++burst; });
    });

    h.StepSeconds(2);
    EXPECT_EQ(tr()->localPosition, Vector3(3, 0, 0));
    ASSERT_EQ(starts.size(), 3u);
    EXPECT_EQ(selfUpdates, 3);
    EXPECT_EQ(selfCompletes, 0);
    EXPECT_EQ(burst, 100);
    EXPECT_EQ(c->transform()->localScale, Vector3(2, 2, 2));
    EXPECT_EQ(Tween::Count(), 0u);
}

TEST_F(TweenFixture, ATweenWhoseUpdateStartsManyOthersStillLandsAndCompletesOnce) {
    // The pool grows by several blocks under the running tween's own callback.
    auto* other = GameObject::Create("Other");
    int completes = 0, started = 0, others = 0;
    Tween::MoveTo(obj, {4, 0, 0}, 0.5f)
        .OnUpdate([&] {
            // Only the first update starts the burst; later ones return at once, so exactly 300
            // tweens are made.
            if (started++ > 0) return;
            for (int i = 0; i < 300; ++i)
                Tween::ScaleTo(other, {2, 2, 2}, 0.2f).OnComplete([&] { ++others; });
        })
        .OnComplete([&] { ++completes; });
    h.StepSeconds(1);
    EXPECT_EQ(tr()->localPosition, Vector3(4, 0, 0));
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(others, 300);
    EXPECT_EQ(other->transform()->localScale, Vector3(2, 2, 2));
    EXPECT_EQ(Tween::Count(), 0u);
}

TEST_F(TweenFixture, AHandleOfAnEndedTweenNeverReachesTheOneThatTookItsPlace) {
    // Ended tweens give their places to new ones; the old handles must stay dead.
    struct Case {
        const char* what;
        std::function<void(TweenHandle&)> end;
    };
    const Case cases[] = {
        {"completed", [&](TweenHandle&) { h.StepSeconds(0.2f); }},
        {"killed", [](TweenHandle& old) { old.Kill(); }},
        {"its object destroyed",
         [&](TweenHandle&) {
             // The frame that follows lets the tween of the destroyed object end. A new object
             // then takes over obj, because the rest of the round and tr() use it.
             GameObject::DestroyImmediate(obj);
             h.StepFrames(1, kFrame);
             obj = GameObject::Create("Piece");
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        TweenHandle old = Tween::MoveTo(obj, {1, 0, 0}, 0.1f);
        k.end(old);
        EXPECT_FALSE(old.IsActive());
        int done = 0;
        TweenHandle next = Tween::ScaleTo(obj, {3, 3, 3}, 0.1f).OnComplete([&] { ++done; });
        old.Kill();
        // Neither call may reach the new tween. A delay of 5 would keep it from finishing in the
        // 0.2 seconds below, and the callback would report a failure.
        old.SetDelay(5).OnComplete([] { ADD_FAILURE() << "an ended tween took a callback"; });
        EXPECT_TRUE(next.IsActive());
        h.StepSeconds(0.2f);
        EXPECT_EQ(done, 1);
        EXPECT_EQ(tr()->localScale, Vector3(3, 3, 3));
        tr()->localScale = {1, 1, 1};
    }
}

TEST_F(TweenFixture, TweenStartedFromOnCompleteRunsFromNextFrameTimedFromItsCreation) {
    double createdAt = -1;
    TweenHandle second;
    Tween::MoveTo(obj, {1, 0, 0}, 0.1f).OnComplete([&] {
        createdAt = Time::timeAsDouble;
        second = Tween::MoveTo(obj, {2, 0, 0}, 1.f);
    });
    while (createdAt < 0) h.StepFrames(1, 0.05f);
    EXPECT_EQ(tr()->localPosition, Vector3(1, 0, 0)) << "the new tween did not run in the frame it was made";
    h.StepFrames(1, 0.05f);
    // One frame of 0.05 seconds after its creation, a move from 1 to 2 over one second stands at
    // 1.05.
    EXPECT_NEAR(tr()->localPosition.x, 1.05f, 1e-4f);
    EXPECT_TRUE(second.IsActive());
}

TEST_F(TweenFixture, CountUpsReportEveryFrameAndEndExactly) {
    std::vector<int> shown;
    float lastFloat = -1;
    Tween::ValueInt(0, 1000, 0.5f, [&](int v) { shown.push_back(v); });
    Tween::Value(
        0.f, 1.f, 0.5f, [&](float v) { lastFloat = v; }, Ease::OutQuad);
    int big = 0;
    // A float cannot hold 2,147,483,647 and would round it up to one more, which no longer fits an
    // int. The end value must therefore come out exact.
    Tween::ValueInt(2'000'000'000, 2'147'483'647, 0.5f, [&](int v) { big = v; });
    h.StepSeconds(0.25, 0.05f);
    ASSERT_FALSE(shown.empty());
    EXPECT_NEAR(shown.back(), 500, 1) << "the integer part of the interpolation";
    EXPECT_NEAR(lastFloat, 0.75f, 1e-4f);
    h.StepSeconds(0.3, 0.05f);
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
    EXPECT_EQ(shown.back(), 1000);
    EXPECT_EQ(lastFloat, 1.f);
    EXPECT_EQ(big, 2'147'483'647);
}

TEST_F(TweenFixture, OneHugeFrameLandsEveryTweenOnItsEndAndCompletesOnce) {
    tr()->localScale = {1, 1, 1};
    Calls move, punch, path;
    move.Watch(Tween::MoveTo(obj, {7, 7, 0}, 2.f, Ease::OutBounce));
    punch.Watch(Tween::PunchScale(obj, {1, 1, 0}, 1.f).SetDelay(3));
    path.Watch(Tween::MovePath(GameObject::Create("P"), {{1, 0, 0}, {1, 5, 0}}, 0.5f));
    // One frame of 100 seconds covers every delay, start and end at once, including the punch that
    // would begin after 3 seconds. Each callback still runs exactly once.
    h.StepFrames(1, 100.f);
    EXPECT_EQ(tr()->localPosition, Vector3(7, 7, 0));
    EXPECT_EQ(tr()->localScale, Vector3(1, 1, 1));
    for (Calls* c : {&move, &punch, &path}) {
        EXPECT_EQ(c->start, 1);
        EXPECT_EQ(c->complete, 1);
        EXPECT_EQ(c->update, 1);
    }
    EXPECT_EQ(Tween::Count(), 0u);
}

TEST_F(TweenFixture, FastForwardStopsExactlyAtTweenStartsAndEnds) {
    std::vector<double> events;
    auto note = [&] { events.push_back(Time::timeAsDouble); };
    Tween::MoveTo(obj, {1, 0, 0}, 0.75f).OnComplete([&] {
        note();
        // The second tween is made at 0.75, starts after its delay at 1.25 and ends 1.25 later at
        // 2.5. The fast-forward has to stop at each of these times for the callbacks to see them
        // exactly.
        Tween::ScaleTo(obj, {2, 2, 2}, 1.25f, Ease::OutBack).SetDelay(0.5f).OnStart(note).OnComplete(note);
    });
    int64_t framesBefore = Time::frameCount;
    EXPECT_TRUE(h.FastForwardUntil([&] { return events.size() == 3; }, 10));
    ASSERT_EQ(events.size(), 3u);
    EXPECT_NEAR(events[0], 0.75, 1e-6);
    EXPECT_NEAR(events[1], 1.25, 1e-6);
    EXPECT_NEAR(events[2], 2.5, 1e-6);
    EXPECT_EQ(tr()->localScale, Vector3(2, 2, 2));
    // Stepping 2.5 seconds at sixty frames a second would take 150 frames.
    EXPECT_LT(Time::frameCount - framesBefore, 10) << "jumps instead of frame-by-frame stepping";
}

TEST_F(TweenFixture, SceneChangeKeepsTweensOfPersistentObjectsOnly) {
    auto* overlay = GameObject::Create("Overlay");
    DontDestroyOnLoad(overlay);
    h.engine().RegisterScene("Next", [] {});
    Calls kept, dropped;
    int values = 0;
    kept.Watch(Tween::MoveTo(overlay, {1, 0, 0}, 1.f));
    dropped.Watch(Tween::MoveTo(obj, {1, 0, 0}, 1.f));
    // This tween has no object to belong to, so the scene change ends it along with those of the
    // destroyed objects.
    Tween::Value(0.f, 1.f, 1.f, [&](float) { ++values; });
    h.StepSeconds(0.5);
    int valuesBefore = values;
    h.LoadScene("Next");
    EXPECT_EQ(Tween::Count(), 1u);
    h.StepSeconds(1);
    EXPECT_EQ(kept.complete, 1);
    EXPECT_EQ(dropped.complete, 0);
    EXPECT_EQ(values, valuesBefore);
    EXPECT_EQ(overlay->transform()->localPosition, Vector3(1, 0, 0));
}

TEST_F(TweenFixture, MissingObjectIsReportedAndIgnored) {
    // The returned handle is inactive but can still be chained, so callers need no null check of
    // their own. The callback is dropped.
    auto handle = Tween::MoveTo(nullptr, {1, 0, 0}, 1.f).OnComplete([] { FAIL(); });
    EXPECT_FALSE(handle.IsActive());
    EXPECT_TRUE(h.LogContains("Tween::MoveTo was given no object"));
    EXPECT_EQ(Tween::Kill(nullptr), 0);
    EXPECT_FALSE(Tween::IsTweening(nullptr));
    // Longer than the move would have lasted, so a completion kept by mistake would run and fail
    // the test.
    h.StepSeconds(1.5);
}
