// Objects, components, life cycle, handles, hierarchy and lookup.

#include <gtest/gtest.h>

#include "engine/core/Callbacks.h"
#include "engine/core/Engine.h"
#include "engine/core/Templates.h"
#include "tests/support/Harness.h"

using namespace engine;
using testing_support::Harness;

namespace {
// Covers the object model: life cycle, handles, destruction, look-up by name, templates,
// transforms, siblings and scene changes. Recorder components append their life-cycle calls to
// this list, and tests compare it after adding, switching, stepping or destroying. Awake and
// OnEnable come with AddComponent on an active object, Start and Update with the frames stepped
// through the Harness, and OnDestroy at the end of the frame in which a destroyed object is
// removed. The list is global, so the fixture empties it before each test.
std::vector<std::string> g_calls;

struct Recorder : Behaviour {
    std::string tag;
    explicit Recorder(std::string t = "r") : tag(std::move(t)) {}
    void Awake() override { g_calls.push_back(tag + ".Awake"); }
    void OnEnable() override { g_calls.push_back(tag + ".OnEnable"); }
    void Start() override { g_calls.push_back(tag + ".Start"); }
    void Update() override { g_calls.push_back(tag + ".Update"); }
    void OnDisable() override { g_calls.push_back(tag + ".OnDisable"); }
    void OnDestroy() override { g_calls.push_back(tag + ".OnDestroy"); }
};

struct Fixture : ::testing::Test {
    Harness h;
    void SetUp() override { g_calls.clear(); }
};
}  // namespace

TEST_F(Fixture, LifeCycleRunsInOrderAndStartWaitsForTheFirstFrame) {
    auto* go = GameObject::Create("A");
    go->AddComponent<Recorder>("a");
    // No frame has been stepped: both calls were made inside AddComponent.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    h.StepFrames(2);
    EXPECT_EQ(g_calls,
              (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.Update"}));
    g_calls.clear();
    go->SetActive(false);
    h.StepFrames(1);
    go->SetActive(true);
    Destroy(go);
    // Switching off and on gives this pair but no second Awake, and the frame between them adds no
    // Update. Destroy has been called but has not yet logged anything, because removal waits for
    // the end of a frame.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.OnDisable", "a.OnEnable"}));
    h.StepFrames(1);
    // Looking only at the last entry leaves open what else the frame logs, as long as OnDestroy
    // ends it.
    EXPECT_EQ(g_calls.back(), "a.OnDestroy");
}

TEST_F(Fixture, ComponentAddedToInactiveObjectWakesWhenActivated) {
    auto* go = GameObject::Create("A");
    go->SetActive(false);
    go->AddComponent<Recorder>("a");
    h.StepFrames(1);
    // On an inactive object not even Awake runs, whether in AddComponent or in a frame.
    EXPECT_TRUE(g_calls.empty());
    go->SetActive(true);
    h.StepFrames(1);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.Start", "a.Update"}));
}

TEST_F(Fixture, HandleBecomesEmptyOnlyWhenTheObjectIsRemovedAtEndOfFrame) {
    auto* go = GameObject::Create("A");
    auto* rec = go->AddComponent<Recorder>();
    Handle<GameObject> hObj = go;
    Handle<Recorder> hRec = rec;
    Destroy(go);
    EXPECT_EQ(hObj.get(), go);  // nothing is freed mid-frame
    h.StepFrames(1);
    EXPECT_EQ(hObj.get(), nullptr);
    // Only the object was passed to Destroy; the handle to its component empties with it.
    EXPECT_EQ(hRec.get(), nullptr);
    // A new object never revives an old handle, even if it reuses the slot.
    auto* other = GameObject::Create("B");
    EXPECT_EQ(hObj.get(), nullptr);
    EXPECT_NE(Handle<GameObject>(other).get(), nullptr);
    // Nor one that takes the memory the old one left (recycled blocks of its size).
    auto* again = other->AddComponent<Recorder>();
    // `again` may sit at the very address `rec` had, so a handle needs more than the address to
    // know its target.
    EXPECT_EQ(hRec.get(), nullptr);
    EXPECT_EQ(Handle<Recorder>(again).get(), again);
}

TEST_F(Fixture, DelayedDestroyHappensAfterTheDelay) {
    // Kept as a handle because a raw pointer could not show that the object has gone.
    Handle<GameObject> go = GameObject::Create("A");
    Destroy(go.get(), 0.5f);
    // The two steps reach 0.45 s and 0.55 s, either side of the 0.5 s delay, with room for the
    // removal to fall on a frame.
    h.StepSeconds(0.45);
    EXPECT_TRUE(go);
    h.StepSeconds(0.1);
    EXPECT_FALSE(go);
}

TEST_F(Fixture, DestroyingAParentRemovesTheSubtree) {
    auto* root = GameObject::Create("Root");
    auto* child = GameObject::Create("Child", root->transform());
    child->AddComponent<Recorder>("c");
    Handle<GameObject> hc = child;
    // Only the root is named, yet the child and its component must go in the same frame.
    Destroy(root);
    h.StepFrames(1);
    EXPECT_FALSE(hc);
    EXPECT_EQ(g_calls.back(), "c.OnDestroy");
}

TEST_F(Fixture, FindByNameAndPath) {
    auto* canvas = GameObject::Create("CanvasUITop");
    auto* booster = GameObject::Create("Booster", canvas->transform());
    auto* single = GameObject::Create("Single Booster", booster->transform());
    EXPECT_EQ(GameObject::Find("CanvasUITop/Booster/Single Booster"), single);
    EXPECT_EQ(GameObject::Find("Single Booster"), single);
    EXPECT_EQ(GameObject::Find("CanvasUITop/Nope"), nullptr);
    // `single` is not switched off itself. It counts as inactive because its parent is, and the
    // search by bare name goes by that.
    booster->SetActive(false);
    EXPECT_EQ(GameObject::Find("Single Booster"), nullptr) << "a bare name finds active objects only";
    EXPECT_EQ(GameObject::Find("CanvasUITop/Booster/Single Booster"), single)
        << "a path finds inactive ones too";
}

TEST_F(Fixture, InstantiateNamesTheCopyAndCopiesTheTree) {
    Templates::Register("Prefabs/Test/Thing", [](Transform* parent) {
        auto* go = GameObject::Create("Thing", parent);
        GameObject::Create("Part", go->transform());
        go->AddComponent<Recorder>("t");
        return go;
    });
    auto* a = Templates::Instantiate("Prefabs/Test/Thing");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->name, "Thing(Clone)");
    EXPECT_NE(a->transform()->Find("Part"), nullptr);
    auto* b = Instantiate(a);
    // `a` is a copy already, and its copy does not get a second "(Clone)".
    EXPECT_EQ(b->name, "Thing(Clone)");
    // One Awake for each copy made, so neither was woken twice.
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "t.Awake"), 2);

    auto* plain = GameObject::Create("Plain");
    plain->transform()->localPosition = {1, 2, 0};
    GameObject::Create("Kid", plain->transform());
    // Plain came from no template, so the live object itself is copied, with its local position
    // and its children.
    auto* c = Instantiate(plain);
    EXPECT_EQ(c->name, "Plain(Clone)");
    EXPECT_EQ(c->transform()->localPosition, (Vector3{1, 2, 0}));
    EXPECT_NE(c->transform()->Find("Kid"), nullptr);
    // An unknown path gives null and a line in the log, so callers have to check the result.
    EXPECT_EQ(Templates::Instantiate("Prefabs/None"), nullptr);
    EXPECT_TRUE(h.LogContains("No template at Prefabs/None"));
    Templates::Clear();
}

// Paths that share their beginnings and endings, as the pieces' do: each finds its own
// template, and its copies (and copies of copies) carry that template's one shared path.
TEST_F(Fixture, TemplateKeysTellCopiesOfEachTemplateApartByAddress) {
    // Neighbours in this list differ by one letter, by a missing end or only in the folder, so a
    // look-up that goes by length, by the beginning or by the end alone picks a wrong one.
    const std::vector<std::string> paths = {
        "Prefabs/Cookies/blue",
        "Prefabs/Cookies/blue_row_breaker",
        "Prefabs/Cookies/blue_column_breaker",
        "Prefabs/Cookies/green_column_breaker",
        "Prefabs/Cookies/green_row_breaker",
        "Prefabs/Cookies/gree",
        "Prefabs/Cookies/greenn",
        "Effects/Striped/blue",
        "Effects/Striped/blue2",
        "Prefabs/Cookies/blue_column_breake",
        "x",
        "",
    };
    // Every path is registered before the first is looked up, so each look-up has all its near
    // relatives to confuse it with. The builder keeps its own copy of the path.
    for (const std::string& p : paths)
        Templates::Register(p,
                            [p](Transform* parent) { return GameObject::Create("Made from " + p, parent); });
    std::vector<const std::string*> keys;
    for (const std::string& p : paths) {
        const std::string* key = Templates::Key(p);
        ASSERT_NE(key, nullptr) << p;
        EXPECT_EQ(*key, p);
        // This counts equal pointers, not equal texts: no earlier path may have given the same
        // address.
        EXPECT_EQ(std::count(keys.begin(), keys.end(), key), 0) << p;
        keys.push_back(key);
        GameObject* copy = Templates::Instantiate(p);
        ASSERT_NE(copy, nullptr) << p;
        EXPECT_EQ(copy->name, "Made from " + p + "(Clone)");
        // Taking the address works because templatePath() returns a reference to the shared
        // string. Returning a copy of the text would break every comparison by address.
        EXPECT_EQ(&copy->templatePath(), key) << p;
        GameObject* again = Instantiate(copy);
        ASSERT_NE(again, nullptr) << p;
        EXPECT_EQ(&again->templatePath(), key) << p;
    }
    // Near misses: another colour, a beginning that longer paths share, and a registered path cut
    // short by a letter.
    for (const char* missing : {"Prefabs/Cookies/purple", "Prefabs/Cookies/blue_", "Prefabs/Cookies/blu"})
        EXPECT_EQ(Templates::Key(missing), nullptr) << missing;
    GameObject* byHand = GameObject::Create("ByHand");
    EXPECT_EQ(byHand->templatePath(), "");
    // The string an object made by hand refers to must not be one a template holds, or comparing
    // addresses would take it for a copy.
    EXPECT_EQ(std::count(keys.begin(), keys.end(), &byHand->templatePath()), 0);
    EXPECT_EQ(Instantiate(byHand)->name, "ByHand(Clone)");  // copied, not made from the "" template
    Templates::Clear();
}

TEST_F(Fixture, TemplateComponentsWakeAfterTheWholeTreeExists) {
    struct NeedsChild : Behaviour {
        bool sawChild = false;
        // The builder below adds this component before it makes the child. The child is found only
        // if waking is put off until the builder has finished.
        void Awake() override { sawChild = transform()->Find("Child") != nullptr; }
    };
    Templates::Register("T", [](Transform* parent) {
        auto* go = GameObject::Create("T", parent);
        go->AddComponent<NeedsChild>();
        GameObject::Create("Child", go->transform());
        return go;
    });
    auto* t = Templates::Instantiate("T");
    EXPECT_TRUE(t->GetComponent<NeedsChild>()->sawChild);
    Templates::Clear();
}

TEST_F(Fixture, TransformWorldPositionFollowsParentScaleAndRotation) {
    auto* p = GameObject::Create("P");
    p->transform()->localPosition = {1, 0, 0};
    p->transform()->localScale = {2, 2, 1};
    p->transform()->localRotation = 90;
    auto* c = GameObject::Create("C", p->transform());
    c->transform()->localPosition = {1, 0, 0};
    // Worked through: the child's (1, 0) scaled by 2 is (2, 0), turned by 90 degrees it is (0, 2),
    // and moved by the parent's (1, 0) it is (1, 2).
    Vector3 w = c->transform()->position();
    EXPECT_NEAR(w.x, 1, 1e-5);
    EXPECT_NEAR(w.y, 2, 1e-5);
    // To set a world position, the parent's move, turn and scale must be undone to find the local
    // one, so reading it back tests both directions.
    c->transform()->SetPosition({5, 5, 0});
    EXPECT_NEAR(c->transform()->position().x, 5, 1e-4);
    EXPECT_NEAR(c->transform()->position().y, 5, 1e-4);
    // Re-parenting keeps the world position by default.
    c->transform()->SetParent(nullptr);
    // Without a parent, local and world position are the same, so the world's 5 must now stand in
    // localPosition.
    EXPECT_NEAR(c->transform()->localPosition.x, 5, 1e-4);
}

// Keeping the world values while re-parenting must give exactly what working them out step by
// step gives (position, rotation and scale read first, then set under the new parent): pieces
// change cells every fall, and their placement feeds the rules' timings and the pictures.
TEST_F(Fixture, ReparentingKeepsWorldValuesToTheBit) {
    struct Case {
        const char* what;
        int fromDepth, toDepth;  // ancestors above the old and the new parent (0: a root)
        bool toRoot;
    };
    const Case cases[] = {
        {"cell to cell under one board", 1, 1, false},     {"root to a deep parent", -1, 3, false},
        {"deep parent to the root", 3, 0, true},           {"between chains of unequal depth", 2, 4, false},
        {"deeper than a short walk holds", 20, 18, false},
    };
    // Counts on through all chains, so each ancestor gets its own numbers and no two parents
    // cancel out by chance.
    int made = 0;
    // A chain of `depth` ancestors above a parent, each turned, scaled and moved a little.
    auto chain = [&](int depth) -> Transform* {
        Transform* t = nullptr;
        // Runs depth + 1 times: a depth of 3 makes three ancestors and then the parent, which is
        // returned.
        for (int k = 0; k <= depth; ++k) {
            GameObject* g = GameObject::Create("N" + std::to_string(made), t);
            float f = float(++made);
            g->transform()->localPosition = {0.37f * f, -1.13f + 0.21f * f, 0.05f * f};
            // Turns of mixed sizes, so adding them up in another order would round differently.
            g->transform()->localRotation = k == 0 ? 100.3f : (k % 3 == 2 ? 0.f : 0.7f);
            g->transform()->localScale = {1.1f + 0.07f * f, 0.9f - 0.03f * f, 1.f + 0.01f * f};
            t = g->transform();
        }
        return t;
    };
    for (const Case& c : cases) {
        // A negative depth means the piece starts as a root, whereas depth 0 gives it a parent
        // that is a root.
        Transform* from = c.fromDepth < 0 ? nullptr : chain(c.fromDepth);
        Transform* to = c.toRoot ? nullptr : chain(c.toDepth);
        GameObject* piece = GameObject::Create("Piece", from);
        Transform* t = piece->transform();
        t->localPosition = {0.71f, -0.29f, 0.13f};
        t->localRotation = 0.1f;
        t->localScale = {0.8f, 1.3f, 1.f};

        // All three world values are read before the move, since SetParent rewrites the local ones
        // they come from.
        const Vector3 world = t->position();
        const float worldRot = t->rotation();
        const Vector3 worldScale = t->lossyScale();
        // The wanted values come from the public calls, one step at a time, so they do not depend
        // on any short cut SetParent takes.
        const Vector3 wantPos = to ? to->InverseTransformPoint(world) : world;
        const float wantRot = worldRot - (to ? to->rotation() : 0.f);
        // For a move to the root the divisor is one, which leaves the world scale as it was.
        const Vector3 ps = to ? to->lossyScale() : Vector3::one();
        const Vector3 wantScale{worldScale.x / ps.x, worldScale.y / ps.y, worldScale.z / ps.z};

        t->SetParent(to);
        EXPECT_EQ(t->parent(), to) << c.what;
        // Exact comparison is the point: with EXPECT_NEAR, a sum rounded in another order would
        // pass. Each axis is compared alone so that a failure names it.
        EXPECT_EQ(t->localPosition.x, wantPos.x) << c.what;
        EXPECT_EQ(t->localPosition.y, wantPos.y) << c.what;
        EXPECT_EQ(t->localPosition.z, wantPos.z) << c.what;
        EXPECT_EQ(t->localRotation, wantRot) << c.what;
        EXPECT_EQ(t->localScale.x, wantScale.x) << c.what;
        EXPECT_EQ(t->localScale.y, wantScale.y) << c.what;
        EXPECT_EQ(t->localScale.z, wantScale.z) << c.what;
        if (!to) {
            // Having no parent is only half of being a root: the object must also be listed among
            // the active scene's roots.
            auto& roots = Engine::Current().activeScene().roots;
            EXPECT_NE(std::find(roots.begin(), roots.end(), piece), roots.end()) << c.what;
        }
    }
}

// Under cells and a board that are neither turned nor scaled, the world position is the sum of
// the offsets and a piece's new place is that sum less the new chain's offsets, in that order:
// what the turned-and-scaled steps give when the turn is none and the scale one (the half-way
// values are not round, so any other order of the additions would show).
TEST_F(Fixture, ReparentingUnderPlainParentsIsPlainArithmetic) {
    auto* board = GameObject::Create("Board");
    board->transform()->localPosition = {0.13f, -2.71f, 0.01f};
    auto* from = GameObject::Create("From", board->transform());
    from->transform()->localPosition = {-3.37f, 1.93f, 0.f};
    auto* to = GameObject::Create("To", board->transform());
    to->transform()->localPosition = {1.07f, -0.29f, 0.f};
    // Negative zero compares equal to zero though its bits differ, so a check for "no turn" has to
    // compare values.
    to->transform()->localRotation = -0.f;  // no turn either
    auto* piece = GameObject::Create("Piece", from->transform());
    Transform* t = piece->transform();
    t->localPosition = {0.71f, 3.3f, 0.13f};
    t->localScale = {0.5f, 1.5f, 1.f};

    // Float addition depends on grouping, so the brackets matter: the sum goes from the piece
    // outwards to the board, and the subtraction below from the board inwards.
    const Vector3 world =
        (t->localPosition + from->transform()->localPosition) + board->transform()->localPosition;
    const Vector3 want = (world - board->transform()->localPosition) - to->transform()->localPosition;
    EXPECT_EQ(t->position(), world);
    EXPECT_EQ(to->transform()->InverseTransformPoint(world), want);
    t->SetParent(to->transform());
    EXPECT_EQ(t->localPosition, want);
    EXPECT_EQ(t->localScale, (Vector3{0.5f, 1.5f, 1.f}));

    // A scaled cell takes the full step again: the division shows.
    to->transform()->localScale = {2.f, 4.f, 1.f};
    // `world` still holds the point from before the move, so the new scale changes only how that
    // point is seen from inside `to`.
    const Vector3 inParent = world - board->transform()->localPosition;
    const Vector3 p = inParent - to->transform()->localPosition;
    // The offsets come off first and the division follows, x by 2 and y by 4; dividing first would
    // scale the offset too.
    EXPECT_EQ(to->transform()->InverseTransformPoint(world), (Vector3{p.x / 2.f, p.y / 4.f, p.z}));
}

// A parent never goes under its own child or grandchild.
TEST_F(Fixture, ReparentingUnderOwnDescendantIsRefused) {
    auto* a = GameObject::Create("A");
    auto* b = GameObject::Create("B", a->transform());
    auto* c = GameObject::Create("C", b->transform());
    // Trying the grandchild as well shows that the whole line of ancestors is checked. With a look
    // at the direct parent alone, a, b and c would close into a ring.
    for (Transform* below : {b->transform(), c->transform()}) {
        a->transform()->SetParent(below);
        // A refused call must leave a where it was, still a root.
        EXPECT_EQ(a->transform()->parent(), nullptr);
    }
    EXPECT_EQ(c->transform()->parent(), b->transform());
}

TEST_F(Fixture, SiblingOrder) {
    auto* p = GameObject::Create("P");
    auto* a = GameObject::Create("a", p->transform());
    auto* b = GameObject::Create("b", p->transform());
    auto* c = GameObject::Create("c", p->transform());
    // From a, b, c this gives c, a, b; moving a to the end gives c, b, a; putting b at index 0
    // gives b, c, a.
    c->transform()->SetAsFirstSibling();
    EXPECT_EQ(p->transform()->GetChild(0), c->transform());
    a->transform()->SetAsLastSibling();
    EXPECT_EQ(p->transform()->GetChild(2), a->transform());
    b->transform()->SetSiblingIndex(0);
    EXPECT_EQ(b->transform()->GetSiblingIndex(), 0);
    EXPECT_EQ(c->transform()->GetSiblingIndex(), 1);
}

TEST_F(Fixture, SceneChangeKeepsOnlyPersistentObjects) {
    h.engine().RegisterScene("One", [] { GameObject::Create("InOne"); });
    h.engine().RegisterScene("Two", [] { GameObject::Create("InTwo"); });
    h.LoadScene("One");
    // Made after scene One was loaded, so without the next call it would go with that scene.
    auto* keep = GameObject::Create("Keeper");
    DontDestroyOnLoad(keep);
    EXPECT_EQ(SceneManager::GetActiveSceneName(), "One");
    // Called between frames, the change is complete when the call returns: the checks below step
    // no frame.
    SceneManager::LoadScene("Two");
    EXPECT_EQ(GameObject::Find("InOne"), nullptr);
    EXPECT_NE(GameObject::Find("InTwo"), nullptr);
    EXPECT_NE(GameObject::Find("Keeper"), nullptr);
    EXPECT_EQ(SceneManager::GetActiveSceneName(), "Two");
}

TEST_F(Fixture, SceneChangeRequestedDuringAFrameHappensAtItsEnd) {
    struct Loader : Behaviour {
        // The change removes the very object whose Update asks for it, so it has to wait until the
        // behaviours have had their turn.
        void Update() override { SceneManager::LoadScene("Two"); }
    };
    h.engine().RegisterScene("One", [] { GameObject::Create("InOne")->AddComponent<Loader>(); });
    h.engine().RegisterScene("Two", [] { GameObject::Create("InTwo"); });
    h.LoadScene("One");
    h.StepFrames(1);
    EXPECT_EQ(GameObject::Find("InOne"), nullptr);
    EXPECT_NE(GameObject::Find("InTwo"), nullptr);
}

TEST_F(Fixture, CallbackListStartsWithOneEmptyCallback) {
    CallbackList list;
    // A new list counts one entry, not zero, so a count of one does not mean that somebody is
    // listening.
    EXPECT_EQ(list.Count(), 1u);
    int hits = 0;
    auto id = list.Add([&] { ++hits; });
    list.Raise();
    list.Remove(id);
    list.Raise();
    // Raised twice but hit once: the second Raise comes after the removal, and the list's own
    // first entry adds nothing.
    EXPECT_EQ(hits, 1);
}
