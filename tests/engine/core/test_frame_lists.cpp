// The engine's per-frame lists: who starts, updates and steps, in which order, while objects
// are switched on and off, made and destroyed in the middle of a frame; and component look-up
// through every kind of base.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "tests/support/Harness.h"

using namespace engine;
using testing_support::Harness;

namespace {
// Runs whole frames through the Harness and compares the exact sequence of calls the engine made.
// Logger components append their tag and the method's name to this list, and Frame() empties it,
// steps one frame and returns a copy. Actor and StartActor run a given action in the middle of a
// pass, so objects are switched and destroyed while the engine is going through its behaviours.
// The last test needs no frames and checks component look-up by base class.
std::vector<std::string> g_log;

struct Logger : Behaviour {
    std::string tag;
    explicit Logger(std::string t) : tag(std::move(t)) {}
    void Start() override { g_log.push_back(tag + ".Start"); }
    void Update() override { g_log.push_back(tag + ".Update"); }
    void FixedUpdate() override { g_log.push_back(tag + ".Fixed"); }
    using Behaviour::SetUpdating;
};

// Runs `action` from its Update once, on the frame it is armed.
struct Actor : Behaviour {
    std::function<void()> action;
    void Update() override {
        // The action moves into a local first. The member is then empty for the next frame, and an
        // action that destroys this very object would not pull away the function that is running.
        if (auto a = std::exchange(action, nullptr)) a();
    }
};

struct StartActor : Behaviour {
    // Set it after AddComponent and before the first frame: Start waits for that frame.
    std::function<void()> action;
    void Start() override {
        if (action) action();
    }
};

struct Frames : ::testing::Test {
    Harness h;
    void SetUp() override { g_log.clear(); }
    // One frame's calls, without the fixed steps.
    std::vector<std::string> Frame() {
        g_log.clear();
        // At 0.001 s a frame, the few frames a test runs do not add up to a fixed step, so no
        // ".Fixed" entries mix with the updates.
        h.StepFrames(1, 0.001f);
        return g_log;
    }
    Logger* Make(const std::string& tag, bool active = true) {
        GameObject* go = GameObject::Create(tag);
        // The object is switched before the component is added, so with `active` false the Logger
        // has not woken when the caller gets it.
        go->SetActive(active);
        return go->AddComponent<Logger>(tag);
    }
};
using V = std::vector<std::string>;
}  // namespace

TEST_F(Frames, BehavioursThatWaitedSwitchedOffStartInTheOrderTheyWereMade) {
    Logger* a = Make("a", false);
    Make("b");
    // Enabling the component is not enough while its object is inactive: a is still missing from
    // the frame below.
    a->SetEnabled(true);
    Logger* c = Make("c");
    c->SetEnabled(false);
    EXPECT_EQ(Frame(), (V{"b.Start", "b.Update"}));
    Make("d");
    // Woken in the reverse order of their making: they still start oldest first.
    c->SetEnabled(true);
    a->gameObject()->SetActive(true);
    // The three Starts all come before the first Update, and a goes to the front of the updates
    // although b has been updating since the frame before.
    EXPECT_EQ(Frame(), (V{"a.Start", "c.Start", "d.Start", "a.Update", "b.Update", "c.Update", "d.Update"}));
    EXPECT_EQ(Frame(), (V{"a.Update", "b.Update", "c.Update", "d.Update"}));
}

TEST_F(Frames, SwitchedOffBehavioursSkipUpdatesAndComeBackInTheirPlace) {
    Make("a");
    Logger* b = Make("b");
    Make("c");
    Frame();
    struct Case {
        const char* what;
        std::function<void()> off, on;
    };
    // Three separate switches take b out of the updates: its object, its enabled flag and its
    // updating flag. Each must have the same effect on the frame.
    const Case cases[] = {
        {"object inactive", [&] { b->gameObject()->SetActive(false); },
         [&] { b->gameObject()->SetActive(true); }},
        {"behaviour disabled", [&] { b->SetEnabled(false); }, [&] { b->SetEnabled(true); }},
        {"updates turned off", [&] { b->SetUpdating(false); }, [&] { b->SetUpdating(true); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        k.off();
        EXPECT_EQ(Frame(), (V{"a.Update", "c.Update"}));
        k.on();
        // b returns between a and c, not at the end, and there is no second b.Start.
        EXPECT_EQ(Frame(), (V{"a.Update", "b.Update", "c.Update"}));
    }
    // Turning updates off leaves the fixed steps alone.
    b->SetUpdating(false);
    g_log.clear();
    // A frame of 0.02 s brings one fixed step, which runs after the updates and still includes b.
    h.StepFrames(1, 0.02f);
    EXPECT_EQ(g_log, (V{"a.Update", "c.Update", "a.Fixed", "b.Fixed", "c.Fixed"}));
}

TEST_F(Frames, BehavioursSwitchedDuringAPassKeepTheirPlaceInLine) {
    // a, s, c: s switches the others from its Update. One behind the running entry
    // waits for the next frame, one ahead of it runs in this one.
    struct Switcher : Actor {
        void Update() override {
            g_log.push_back("s.Update");
            Actor::Update();
        }
    };
    using Act = std::function<void(Logger*, Logger*)>;
    struct Case {
        const char* what;
        // `before` runs between frames and `during` inside s.Update. `frame` is the log of the
        // frame in which the switch happens and `next` that of the one after.
        Act before, during;
        V frame, next;
    };
    // Take the first case: a is off when the frame begins, and the pass has reached s when a comes
    // back. The frame therefore holds only s and c, and a leads again in the next one.
    const Case cases[] = {
        {"behind comes back", [](Logger* a, Logger*) { a->SetUpdating(false); },
         [](Logger* a, Logger*) { a->SetUpdating(true); }, V{"s.Update", "c.Update"},
         V{"a.Update", "s.Update", "c.Update"}},
        {"ahead comes back", [](Logger*, Logger* c) { c->SetUpdating(false); },
         [](Logger*, Logger* c) { c->SetUpdating(true); }, V{"a.Update", "s.Update", "c.Update"},
         V{"a.Update", "s.Update", "c.Update"}},
        {"ahead goes", [](Logger*, Logger*) {}, [](Logger*, Logger* c) { c->SetUpdating(false); },
         V{"a.Update", "s.Update"}, V{"a.Update", "s.Update"}},
        {"ahead goes and comes back", [](Logger*, Logger*) {},
         [](Logger*, Logger* c) {
             // Leaving and returning within one action must neither cost c its turn nor give it
             // two.
             c->SetUpdating(false);
             c->SetUpdating(true);
         },
         V{"a.Update", "s.Update", "c.Update"}, V{"a.Update", "s.Update", "c.Update"}},
        {"both come back, ahead first",
         [](Logger* a, Logger* c) {
             // The two leave by different switches and return in the reverse of their order, so an
             // engine that ran them in the order of switching would fail.
             a->SetEnabled(false);
             c->gameObject()->SetActive(false);
         },
         [](Logger* a, Logger* c) {
             c->gameObject()->SetActive(true);
             a->SetEnabled(true);
         },
         V{"s.Update", "c.Update"}, V{"a.Update", "s.Update", "c.Update"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Logger* a = Make("a");
        auto* actor = GameObject::Create("s")->AddComponent<Switcher>();
        Logger* c = Make("c");
        // This frame takes the Starts, so the two compared below hold updates only.
        Frame();
        k.before(a, c);
        actor->action = [&] { k.during(a, c); };
        EXPECT_EQ(Frame(), k.frame);
        EXPECT_EQ(Frame(), k.next);
        // All cases share one engine, so objects left over would show up in the next case's log.
        for (GameObject* go : {a->gameObject(), actor->gameObject(), c->gameObject()})
            GameObject::DestroyImmediate(go);
    }
}

TEST_F(Frames, DestructionInTheMiddleOfAPassSkipsOnlyTheDestroyed) {
    Logger* a = Make("a");
    auto* actor = GameObject::Create("actor")->AddComponent<Actor>();
    Make("b");
    Logger* c = Make("c");
    Frame();
    // Destroyed at once from an Update: one later in the list and one earlier.
    actor->action = [&] {
        // The line is a, actor, b, c, and actor is running. c must lose the turn it had coming, a
        // has had its own, and taking a out from behind must not make the pass skip b.
        GameObject::DestroyImmediate(c->gameObject());
        GameObject::DestroyImmediate(a->gameObject());
    };
    EXPECT_EQ(Frame(), (V{"a.Update", "b.Update"}));
    EXPECT_EQ(Frame(), (V{"b.Update"}));
    // A behaviour made after the removals takes the next place.
    Make("d");
    // The place a left at the front is not given to the newcomer: b still updates before d.
    EXPECT_EQ(Frame(), (V{"d.Start", "b.Update", "d.Update"}));
}

TEST_F(Frames, AStartThatDestroysABehaviourWaitingToStartKeepsItFromStarting) {
    // Taken first, so that the check does not depend on behaviours the harness may hold itself.
    const size_t before = h.engine().BehaviourCount();
    auto* first = GameObject::Create("first")->AddComponent<StartActor>();
    Logger* victim = Make("victim");
    Make("after");
    // `first` was made before the victim, so its Start runs while the victim is already in line
    // for the same pass.
    first->action = [&] { GameObject::DestroyImmediate(victim->gameObject()); };
    EXPECT_EQ(Frame(), (V{"after.Start", "after.Update"}));
    // `first` and `after` are the two that remain; `first` is not in the log because StartActor
    // writes nothing.
    EXPECT_EQ(h.engine().BehaviourCount(), before + 2);
}

TEST_F(Frames, ASceneFullOfObjectsGoesAtOnceAndTheNextOneRuns) {
    h.engine().RegisterScene("Empty", [] {});
    h.engine().RegisterScene("Three", [] {
        for (const char* t : {"x", "y", "z"}) GameObject::Create(t)->AddComponent<Logger>(t);
    });
    const size_t before = h.engine().BehaviourCount();
    for (int i = 0; i < 50; ++i) Make("old" + std::to_string(i));
    // The fifty have started and are updating when their scene goes, so one that lingered would
    // show in the log.
    Frame();
    h.LoadScene("Three");
    // No frame has run since the load, so the old behaviours must be gone when LoadScene returns.
    EXPECT_EQ(h.engine().BehaviourCount(), before + 3);
    EXPECT_EQ(Frame(), (V{"x.Start", "y.Start", "z.Start", "x.Update", "y.Update", "z.Update"}));
    h.LoadScene("Empty");
    EXPECT_EQ(h.engine().BehaviourCount(), before);
    EXPECT_EQ(Frame(), V{});
}

namespace {
// Not a Behaviour, and added first below, so a search for Behaviour has to pass it over.
struct Plain : Component {};
struct Shape : Behaviour {
    virtual int Sides() const = 0;
};
struct Square : Shape {
    int Sides() const override { return 4; }
};
struct Triangle : Shape {
    int Sides() const override { return 3; }
};
// A second base ahead of the component: the component's address is not the object's.
struct Tagged {
    virtual ~Tagged() = default;
    int tag = 7;
};
// Tagged is no Component, so finding one by it means going from the component part to the whole
// object and across to the other base, as dynamic_cast does.
struct TaggedSquare : Tagged, Square {};
}  // namespace

TEST_F(Frames, GetComponentFindsEveryBaseOfEveryKindAndNothingElse) {
    GameObject* go = GameObject::Create("shapes");
    auto* plain = go->AddComponent<Plain>();
    auto* square = go->AddComponent<Square>();
    GameObject* other = GameObject::Create("others");
    auto* triangle = other->AddComponent<Triangle>();
    auto* tagged = other->AddComponent<TaggedSquare>();
    // Asked twice: the second answer comes from what the first one learnt.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(go->GetComponent<Plain>(), plain);
        EXPECT_EQ(go->GetComponent<Shape>(), square);
        EXPECT_EQ(go->GetComponent<Behaviour>(), square);
        EXPECT_EQ(go->GetComponent<Square>(), square);
        EXPECT_EQ(go->GetComponent<Triangle>(), nullptr);
        // With two Shapes on the object, the one added first is the answer.
        EXPECT_EQ(other->GetComponent<Shape>(), triangle);
        // The Triangle comes first but is no Square, so the search must go on to the next
        // component.
        EXPECT_EQ(other->GetComponent<Square>(), tagged);
        EXPECT_EQ(other->GetComponent<Tagged>(), tagged);
        EXPECT_EQ(other->GetComponent<Tagged>()->tag, 7);
        EXPECT_EQ(other->GetComponent<Square>()->Sides(), 4);
        EXPECT_EQ(other->GetComponent<Plain>(), nullptr);
        std::vector<Shape*> shapes;
        // The vector's element type says what to look for, and the object itself is searched too,
        // in the order of adding.
        other->GetComponentsInChildren(shapes);
        EXPECT_EQ(shapes, (std::vector<Shape*>{triangle, tagged}));
    }
}
