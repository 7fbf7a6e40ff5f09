#include <gtest/gtest.h>

#include "engine/render/KeptLayer.h"

using namespace engine;

namespace engine {
void PrintTo(const PixelRect& r, std::ostream* o) {
    *o << "{" << r.x << ", " << r.y << ", " << r.w << ", " << r.h << "}";
}
}  // namespace engine

namespace {

// Draws on a 100 x 100 output: a big background and small tiles.
KeptDraw Tile(uint64_t sig, int x, int y, int size = 10) {
    return {sig, {x, y, size, size}, float(size * size)};
}
const KeptDraw kBackground{1, {0, 0, 100, 100}, 10000};

std::vector<uint32_t> Plan(KeptLayerPlanner& p, const std::vector<KeptDraw>& draws,
                           KeptLayerPlanner::Plan* out = nullptr) {
    auto plan = p.Next(7, draws, 10000, true);
    if (out) *out = plan;
    return plan.copyKept ? plan.kept : std::vector<uint32_t>{};
}

}  // namespace

TEST(KeptLayer, KeepsWhatRepeatsUnlessSomethingChangingLiesUnderIt) {
    KeptLayerPlanner p;
    // 0 background, 1 a tile under the mover's path, 2 the mover, 3 a tile over the mover,
    // 4 a tile far away.
    auto frame = [&](uint64_t moverSig, int moverX, int moverY = 22) {
        return std::vector<KeptDraw>{kBackground, Tile(10, 20, 20), Tile(moverSig, moverX, moverY),
                                     Tile(30, 22, 24), Tile(40, 80, 80)};
    };
    EXPECT_TRUE(Plan(p, frame(100, 20)).empty());  // first frame: nothing repeats yet
    KeptLayerPlanner::Plan plan;
    Plan(p, frame(101, 21), &plan);
    EXPECT_TRUE(plan.rebuild);
    // The tile drawn over the mover cannot be kept: it would end up under it.
    EXPECT_EQ(plan.kept, (std::vector<uint32_t>{0, 1, 4}));
    EXPECT_EQ(plan.direct, (std::vector<uint32_t>{2, 3}));
    EXPECT_EQ(Plan(p, frame(102, 22)), (std::vector<uint32_t>{0, 1, 4}));

    // The mover reaches the far tile, which is kept and drawn after it: the kept texture no
    // longer shows that part right.
    Plan(p, frame(103, 78, 78), &plan);
    EXPECT_FALSE(plan.copyKept && plan.kept == (std::vector<uint32_t>{0, 1, 4}));
    for (uint32_t i : plan.kept) EXPECT_NE(i, 4u);
}

TEST(KeptLayer, ReorderedOrVanishedDrawsAreNotServedFromTheKeptTexture) {
    KeptLayerPlanner p;
    std::vector<KeptDraw> a{kBackground, Tile(10, 20, 20), Tile(20, 25, 25)};
    Plan(p, a);
    KeptLayerPlanner::Plan plan;
    Plan(p, a, &plan);
    ASSERT_TRUE(plan.copyKept);
    // The same two overlapping tiles, the other way round.
    std::vector<KeptDraw> swapped{kBackground, Tile(20, 25, 25), Tile(10, 20, 20)};
    Plan(p, swapped, &plan);
    for (uint32_t i : plan.kept) EXPECT_EQ(i, 0u) << "a tile kept in its old order";
    // A tile disappears.
    for (int i = 0; i < 5; ++i) Plan(p, a);
    Plan(p, {kBackground, Tile(10, 20, 20)}, &plan);
    for (uint32_t i : plan.kept) EXPECT_NE(i, 2u);
    EXPECT_EQ(plan.kept.size() + plan.direct.size(), 2u);
}

TEST(KeptLayer, NothingIsKeptWhenItWouldNotPayOrIsTurnedOff) {
    KeptLayerPlanner p;
    std::vector<KeptDraw> small{Tile(10, 0, 0), Tile(20, 50, 50)};  // 2% of the output
    Plan(p, small);
    EXPECT_TRUE(Plan(p, small).empty());
    std::vector<KeptDraw> big{kBackground};
    Plan(p, big);
    EXPECT_FALSE(Plan(p, big).empty());
    auto plan = p.Next(7, big, 10000, false);
    EXPECT_FALSE(plan.copyKept);
    EXPECT_EQ(plan.direct, (std::vector<uint32_t>{0}));
    // A different base (the window was resized) starts over.
    Plan(p, big);
    Plan(p, big);
    auto other = p.Next(8, big, 10000, true);
    EXPECT_FALSE(other.copyKept);
}

TEST(DirtyRegions, ChangedDrawsMarkTheirOldAndNewPlaces) {
    DirtyRegionPlanner p;
    const std::vector<KeptDraw> still{kBackground, Tile(10, 20, 20), Tile(20, 60, 60)};
    EXPECT_TRUE(p.Next(7, still, 100, 100).full);  // nothing to go on yet
    auto plan = p.Next(7, still, 100, 100);
    EXPECT_FALSE(plan.full);
    EXPECT_TRUE(plan.dirty.empty());
    // The second tile moves: its old and new places, in whole 32-pixel tiles.
    plan = p.Next(7, {kBackground, Tile(10, 20, 20), Tile(21, 70, 60)}, 100, 100);
    ASSERT_FALSE(plan.full);
    EXPECT_EQ(plan.dirty, (std::vector<PixelRect>{{32, 32, 64, 64}}));
    // Two overlapping tiles swap order: the one now drawn earlier is redrawn with the other.
    p.Next(7, {kBackground, Tile(10, 20, 20), Tile(30, 25, 25)}, 100, 100);
    plan = p.Next(7, {kBackground, Tile(30, 25, 25), Tile(10, 20, 20)}, 100, 100);
    ASSERT_FALSE(plan.full);
    EXPECT_EQ(plan.dirty, (std::vector<PixelRect>{{0, 0, 32, 32}}));
    // The background changes: everything.
    EXPECT_TRUE(p.Next(7, {{2, {0, 0, 100, 100}, 10000}, Tile(30, 25, 25)}, 100, 100).full);
    // So does a new base, and a lost frame.
    EXPECT_TRUE(p.Next(8, {kBackground}, 100, 100).full);
    p.Invalidate();
    EXPECT_TRUE(p.Next(8, {kBackground}, 100, 100).full);
}

TEST(DirtyRegions, CoverJoinsTouchedTilesIntoFewRectangles) {
    struct Case {
        const char* what;
        std::vector<PixelRect> in;
        std::vector<PixelRect> out;
    } cases[] = {
        {"one pixel: its tile", {{33, 1, 1, 1}}, {{32, 0, 32, 32}}},
        {"across a tile edge", {{30, 30, 4, 4}}, {{0, 0, 64, 64}}},
        {"cut at the output's edge", {{90, 90, 30, 30}}, {{64, 64, 36, 36}}},
        {"apart: two", {{0, 0, 5, 5}, {70, 0, 5, 5}}, {{0, 0, 32, 32}, {64, 0, 32, 32}}},
        {"an L: a run per span", {{0, 0, 60, 5}, {0, 40, 5, 5}}, {{0, 0, 64, 32}, {0, 32, 32, 32}}},
        {"outside and empty: nothing", {{-50, -50, 10, 10}, {10, 10, 0, 5}}, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(DirtyRegionPlanner::Cover(c.in, 100, 100), c.out) << c.what;
}

TEST(DirtyRegions, JoinAcrossMakesOneRegionOfWhatATurnedDrawSpans) {
    struct Case {
        const char* what;
        std::vector<PixelRect> regions;
        std::vector<PixelRect> whole;
        std::vector<PixelRect> out;
    } cases[] = {
        {"inside one region: unchanged",
         {{0, 0, 32, 32}, {64, 0, 32, 32}},
         {{4, 4, 10, 10}},
         {{0, 0, 32, 32}, {64, 0, 32, 32}}},
        {"over two: their hull, where the first was",
         {{0, 0, 32, 32}, {64, 64, 32, 32}, {32, 32, 32, 32}},
         {{20, 20, 20, 20}},
         {{0, 0, 64, 64}, {64, 64, 32, 32}}},
        {"the hull takes in a region it covers",
         {{0, 0, 32, 32}, {40, 0, 10, 10}, {32, 32, 32, 32}},
         {{20, 20, 20, 20}},
         {{0, 0, 64, 64}}},
        {"touching a region's edge is not spanning it",
         {{0, 0, 32, 32}, {32, 0, 32, 32}},
         {{0, 0, 32, 10}},
         {{0, 0, 32, 32}, {32, 0, 32, 32}}},
        {"no turned draws", {{0, 0, 32, 32}}, {}, {{0, 0, 32, 32}}},
    };
    for (auto& c : cases) {
        DirtyRegionPlanner::JoinAcross(c.regions, c.whole);
        EXPECT_EQ(c.regions, c.out) << c.what;
    }
}
