// Point queries: the newest live collider under the point answers (the piece drawn last is on
// top), however many colliders came and went before.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Physics2D.h"
#include "tests/support/Harness.h"

using namespace engine;

namespace {
BoxCollider2D* BoxAt(float x, const char* name) {
    GameObject* g = GameObject::Create(name);
    g->transform()->localPosition = {x, 0, 0};
    return g->AddComponent<BoxCollider2D>();
}
}  // namespace

TEST(Colliders, TheNewestLiveOneUnderThePointAnswersAsOthersComeAndGo) {
    testing_support::Harness h;
    // Twelve boxes on one spot and one elsewhere; then, in turn, the newest ones go, old ones
    // go (leaving gaps that are later squeezed out), one is switched off and new ones come.
    std::vector<BoxCollider2D*> stack;
    for (int k = 0; k < 12; ++k) stack.push_back(BoxAt(0, "stacked"));
    BoxCollider2D* aside = BoxAt(5, "aside");
    auto gone = [&](size_t k) {
        GameObject::DestroyImmediate(stack[k]->gameObject());
        stack[k] = nullptr;
    };
    auto newestLive = [&]() -> Collider2D* {
        for (size_t k = stack.size(); k-- > 0;)
            if (stack[k] && stack[k]->isActiveAndEnabled()) return stack[k];
        return nullptr;
    };
    struct Step {
        const char* what;
        void (*act)(std::vector<BoxCollider2D*>&, const std::function<void(size_t)>&);
    };
    const Step steps[] = {
        {"all there", [](auto&, auto&) {}},
        {"the newest goes", [](auto&, auto& g) { g(11); }},
        {"old ones go", [](auto&, auto& g) { g(0), g(2), g(4), g(6); }},
        {"the newest left is switched off", [](auto& s, auto&) { s[10]->SetEnabled(false); }},
        {"most of the rest go", [](auto&, auto& g) { g(10), g(9), g(8), g(7), g(3); }},
        {"new ones come after the gaps",
         [](auto& s, auto&) {
             s.push_back(BoxAt(0, "late"));
             s.push_back(BoxAt(0, "later"));
         }},
        {"the newest of them goes", [](auto&, auto& g) { g(13); }},
    };
    const std::function<void(size_t)> destroy = gone;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act(stack, destroy);
        EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), newestLive());
        EXPECT_EQ(Physics2D::OverlapPoint({5, 0}), aside);
        EXPECT_EQ(Physics2D::OverlapPoint({2.5f, 0}), nullptr);
    }
    // A long cascade: two come, the oldest and the newest live ones go, over and over.
    for (int round = 0; round < 40; ++round) {
        stack.push_back(BoxAt(0, "cascade"));
        stack.push_back(BoxAt(0, "cascade"));
        for (size_t k = 0; k < stack.size(); ++k)
            if (stack[k] && stack[k]->isActiveAndEnabled()) {
                gone(k);
                break;
            }
        if (round % 3 == 0) gone(stack.size() - 1);
        ASSERT_EQ(Physics2D::OverlapPoint({0, 0}), newestLive()) << "round " << round;
        ASSERT_EQ(Physics2D::OverlapPoint({5, 0}), aside) << "round " << round;
    }
}
