// The callable the tweens keep their callbacks in: what it holds is called with its own state,
// travels with a move, and is released exactly once, whether it sits in place or on the heap.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/tween/SmallFunction.h"
#include "engine/tween/Tween.h"
#include "tests/support/Harness.h"

using engine::SmallFunction;

namespace {
int g_plainCalls = 0;
void PlainCall() {
    ++g_plainCalls;
}
}  // namespace

TEST(SmallFunction, CallsWhatItWasGivenWithItsOwnStateAfterMoves) {
    // Small and plain (kept in place) and large or owning (kept on the heap) alike.
    int hits = 0;
    std::string seen;
    auto token = std::make_shared<int>(7);
    std::string longText(64, 'x');

    SmallFunction<void(int)> inPlace = [&hits, step = 2](int n) { hits += step * n; };
    SmallFunction<void(int)> mutableInPlace = [&hits, calls = 0](int) mutable { hits = ++calls; };
    SmallFunction<void(int)> owning = [&seen, token](int n) { seen = std::to_string(*token + n); };
    SmallFunction<void(int)> large = [&seen, longText](int) { seen = longText.substr(0, 3); };

    inPlace(3);
    EXPECT_EQ(hits, 6);
    auto moved = std::move(inPlace);
    EXPECT_FALSE(inPlace);
    moved(1);
    EXPECT_EQ(hits, 8);

    mutableInPlace(0);
    SmallFunction<void(int)> again;
    again = std::move(mutableInPlace);
    again(0);
    EXPECT_EQ(hits, 2) << "a mutable capture keeps counting across a move";

    auto owningMoved = std::move(owning);
    owningMoved(1);
    EXPECT_EQ(seen, "8");
    large(0);
    EXPECT_EQ(seen, "xxx");

    SmallFunction<void()> plain = &PlainCall;
    SmallFunction<void()> named = PlainCall;
    plain();
    named();
    EXPECT_EQ(g_plainCalls, 2);
}

TEST(SmallFunction, WhatItHoldsIsReleasedExactlyOnce) {
    auto token = std::make_shared<int>(0);
    const auto holders = [&] { return token.use_count() - 1; };
    {
        SmallFunction<void()> a = [token] {};
        EXPECT_EQ(holders(), 1);
        SmallFunction<void()> b = std::move(a);
        EXPECT_EQ(holders(), 1) << "a move hands it over, it does not copy";
        b = [token, big = std::string(40, 'y')] {};  // the old one goes, the new one holds
        EXPECT_EQ(holders(), 1);
        b = nullptr;
        EXPECT_EQ(holders(), 0);
        SmallFunction<void()> c = [token] {};
        SmallFunction<void()> d = [token] {};
        c = std::move(d);  // c's own is released, d's taken over
        EXPECT_EQ(holders(), 1);
        c = std::move(c);
        EXPECT_EQ(holders(), 1) << "moving onto itself keeps what it holds";
    }
    EXPECT_EQ(holders(), 0);
}

TEST(SmallFunction, EmptyPointersAndFunctionsGiveAnEmptyOne) {
    void (*none)() = nullptr;
    std::function<void()> empty;
    std::function<void()> full = [] {};
    EXPECT_FALSE(SmallFunction<void()>(none));
    EXPECT_FALSE(SmallFunction<void()>(empty));
    EXPECT_FALSE(SmallFunction<void()>(nullptr));
    EXPECT_FALSE(SmallFunction<void()>());
    EXPECT_TRUE(SmallFunction<void()>(full));
    EXPECT_TRUE(SmallFunction<void()>([] {}));
}

TEST(SmallFunction, TweenCallbacksLetGoOfWhatTheyHoldWhenTheTweenEnds) {
    testing_support::Harness h;
    auto token = std::make_shared<int>(0);
    const auto holders = [&] { return token.use_count() - 1; };
    auto* a = engine::GameObject::Create("A");
    auto* b = engine::GameObject::Create("B");
    auto* c = engine::GameObject::Create("C");

    // Completed, killed, and ended by the destruction of its object; one never started.
    engine::Tween::MoveTo(a, {1, 0, 0}, 0.1f).OnStart([token] {}).OnComplete([token] {});
    auto killed = engine::Tween::ScaleTo(b, {2, 2, 1}, 1.f).OnUpdate([token] {}).OnComplete([token] {});
    engine::Tween::RotateTo(c, 90, 1.f).OnComplete([token, text = std::string(40, 'z')] {});
    engine::Tween::Delay(5.f, [token] {});
    engine::Tween::Value(0.f, 1.f, 1.f, [token](float) {});
    EXPECT_EQ(holders(), 7);

    h.StepSeconds(0.2);
    EXPECT_EQ(holders(), 5) << "the completed move's callbacks are gone";
    killed.Kill();
    EXPECT_EQ(holders(), 3);
    engine::Destroy(c);
    h.StepFrames(2);
    EXPECT_EQ(holders(), 2);
    h.engine().RegisterScene("Next", [] {});
    h.LoadScene("Next");  // a scene change ends the tweens without an owner
    h.StepFrames(1);
    EXPECT_EQ(holders(), 0);
}
