// The order of one engine tick is a contract the game's rules lean on (a piece destroyed at the
// end of a tween is gone before the next frame's input; a routine woken at the end of a frame
// still sees the objects destroyed in it). One tick, every phase logging, checked in order.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/tween/Tween.h"
#include "tests/support/Harness.h"

using namespace engine;

namespace {
std::vector<std::string> g_order;

struct Logger : Behaviour {
    void Update() override { g_order.push_back("Update"); }
    void FixedUpdate() override { g_order.push_back("FixedUpdate"); }
};

struct Doomed : Behaviour {
    void OnDestroy() override { g_order.push_back("Destroy"); }
};
}  // namespace

TEST(FrameOrder, OneTickRunsEveryPhaseInItsPlace) {
    testing_support::Harness h;
    g_order.clear();
    GameObject* host = GameObject::Create("Host");
    host->AddComponent<Logger>();
    h.StepFrames(1, 0.02f);  // Start and the first Update
    g_order.clear();

    GameObject* doomed = GameObject::Create("Doomed");
    doomed->AddComponent<Doomed>();
    auto* logger = host->GetComponent<Logger>();
    logger->StartCoroutine([]() -> Routine {
        co_await NextFrame();
        g_order.push_back("FrameRoutine");
    }());
    logger->StartCoroutine([]() -> Routine {
        co_await WaitForFixedUpdate();
        g_order.push_back("FixedRoutine");
    }());
    logger->StartCoroutine([](GameObject* d) -> Routine {
        co_await WaitForEndOfFrame();
        g_order.push_back("EndOfFrameRoutine");
        GameObject::Destroy(d);  // deferred: freed after this phase, in the same tick
    }(doomed));
    Tween::MoveTo(host, {1, 0, 0}, 0.01f, Ease::Linear).OnComplete([] { g_order.push_back("Tween"); });

    h.StepFrames(1, 0.02f);
    const std::vector<std::string> expected{"Update",       "FrameRoutine",      "Tween",  "FixedUpdate",
                                            "FixedRoutine", "EndOfFrameRoutine", "Destroy"};
    EXPECT_EQ(g_order, expected);
}
