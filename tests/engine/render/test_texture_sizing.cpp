/*
 * Pins the rules that decide how large a texture or label is rendered compared with the size it is
 * drawn at. Coarse steps let changing sizes share a few textures, and a size that holds still
 * earns an exact one. SizeDemand supplies a count of consecutive frames, the kind of number
 * ChooseRasterSize takes as its steady argument, while LabelSizes keeps its own memory for each
 * label. Frame numbers are passed in by hand, so no renderer or clock is needed.
 */
#include <gtest/gtest.h>

#include "engine/render/TextLayout.h"
#include "engine/render/TextureSizing.h"

using namespace engine;

// The steps run 8, 12, 16, 23, 32, 46, 64, 91 and so on, each being 8 times a power of the square
// root of two, rounded up. Needs below 8 get 8 and needs above 4096 get 4096.
TEST(TextureSizing, BucketsAreSqrtTwoStepsAtOrAboveTheNeed) {
    struct Case {
        float need;
        int bucket;
    } cases[] = {{0, 8},   {-3, 8},  {7.9f, 8}, {8, 8},      {8.1f, 12},   {12, 12},     {16, 16},
                 {17, 23}, {64, 64}, {65, 91},  {90.6f, 91}, {1280, 1449}, {1449, 1449}, {5000, 4096}};
    for (const auto& c : cases) EXPECT_EQ(SizeBucket(c.need), c.bucket) << c.need;
    // The sweep stops below 4000 because past the 4096 cap a bucket may be smaller than the need.
    // The factor 1.42 is just over the square root of two, and the extra 1 allows for rounding up.
    for (float need = 1; need < 4000; need *= 1.07f) {
        int b = SizeBucket(need);
        EXPECT_GE(float(b), need);
        EXPECT_LE(float(b), std::max(8.f, need * 1.42f + 1));
    }
}

TEST(TextureSizing, SteadySizesGetExactTexturesAndAnimationsReuseNearbyOnes) {
    // In each expected pair the first number is the existing size to draw from and the second the
    // size to make, with 0 for neither.
    struct Case {
        const char* what;
        std::vector<int> have;
        float need;
        int steady;
        bool mayMake;
        SizeChoice expect;
    } cases[] = {
        {"nothing yet: made at the coarse step, even without budget", {}, 70.2f, 1, false, {0, 91}},
        {"within a pixel counts as exact", {71}, 70.2f, 5, true, {71, 0}},
        {"steady for two frames: made exactly", {91}, 70.2f, 2, true, {0, 70}},
        {"steady but no budget: nearest larger", {91, 64}, 70.2f, 2, false, {91, 0}},
        {"changing: smallest at or above", {128, 91, 64}, 70.2f, 1, true, {91, 0}},
        {"changing, only smaller but close: reused", {64}, 70.2f, 1, true, {64, 0}},
        {"changing, only much smaller: a sharper one is made", {32}, 70.2f, 1, true, {0, 91}},
        {"much smaller without budget: drawn blurry for now", {32, 16}, 70.2f, 1, false, {32, 0}},
    };
    for (const auto& c : cases) {
        SizeChoice got = ChooseRasterSize(c.have, c.need, c.steady, c.mayMake);
        EXPECT_EQ(got.draw, c.expect.draw) << c.what;
        EXPECT_EQ(got.make, c.expect.make) << c.what;
    }
}

TEST(TextureSizing, DemandCountsConsecutiveFramesPerSize) {
    SizeDemand d;
    EXPECT_EQ(d.Note(70, 1), 1);
    EXPECT_EQ(d.Note(70, 1), 1);  // several sprites in one frame are one frame of demand
    EXPECT_EQ(d.Note(40, 1), 1);
    EXPECT_EQ(d.Note(70, 2), 2);
    EXPECT_EQ(d.Note(70, 3), 3);
    EXPECT_EQ(d.Note(40, 3), 1);  // skipped frame 2: starts over
    EXPECT_EQ(d.Note(70, 5), 1);
    // Size 40 was last noted in frame 3, so frame 4 would count 2 if the entry were still there.
    d.Forget(5);
    EXPECT_EQ(d.Note(40, 4), 1);  // forgotten, so new again
}

TEST(LabelSizes, ALabelThatKeepsItsSizeIsRenderedExactlyAndAPunchReusesAFewSizes) {
    struct Step {
        int64_t frame;
        int wanted;
        int renderAt;
    } steps[] = {
        {1, 33, 33},                               // first seen: exact
        {2, 33, 33},  {3, 40, 46},                 // a punch: the coarse step above
        {4, 52, 64},  {5, 61, 64},  {6, 47, 64},   // shrinking again: still never drawn larger than rendered
        {7, 35, 33},                               // close to the kept size: drawn from it
        {8, 31, 33},  {9, 24, 33},                 // 33 shrunk by 0.73: still sharp
        {10, 20, 23}, {11, 20, 23}, {12, 20, 20},  // kept for three frames: exact again
        {13, 33, 46}, {40, 33, 33},                // not drawn for a while: starts over
    };
    LabelSizes sizes;
    // The address is what identifies a label, so the variable must stay alive and distinct from
    // the other one below.
    const int label = 0;
    for (const auto& s : steps)
        EXPECT_EQ(sizes.Choose(&label, s.wanted, s.frame), s.renderAt) << "frame " << s.frame;
    const int other = 0;
    EXPECT_EQ(sizes.Choose(&other, 50, 41), 50) << "each label on its own";
    for (int wanted : {1, 8, 9, 12, 13, 33, 46, 47, 100})
        EXPECT_GE(LabelSizes::Step(wanted), wanted) << wanted;
    EXPECT_EQ(LabelSizes::Step(33), 46);
}
