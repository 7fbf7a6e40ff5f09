// The window's picture rate: full while anything but decoration changes or the player acts,
// lower once only decoration has changed for a while.

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Decoration.h"
#include "engine/core/GameObject.h"
#include "engine/render/FramePacing.h"
#include "tests/support/Harness.h"

using namespace engine;

namespace {
// Runs `frames` frames in which what changes is `decorationOnly` (or something real), and
// returns how many of them were drawn.
int RunFrames(FramePacing& p, int frames, bool decorationOnly) {
    int drawn = 0;
    for (int i = 0; i < frames; ++i) {
        const bool draw = p.DrawThisFrame();
        p.FrameDone(draw, draw, draw && decorationOnly);
        drawn += draw;
    }
    return drawn;
}

void Settle(FramePacing& p) {
    RunFrames(p, FramePacing::kSettleFrames, true);
}
}  // namespace

TEST(FramePacing, DecorationAloneIsDrawnAtALowerRateOnceSettled) {
    FramePacing p;
    // Until it has settled, decoration is drawn every frame.
    EXPECT_EQ(RunFrames(p, FramePacing::kSettleFrames - 1, true), FramePacing::kSettleFrames - 1);
    RunFrames(p, 1, true);
    ASSERT_TRUE(p.Slowed());
    const int frames = 60 * p.decorationEvery();
    EXPECT_EQ(RunFrames(p, frames, true), frames / p.decorationEvery());
}

TEST(FramePacing, DecorationRateFollowsTheDisplay) {
    struct Case {
        double hz;
        int every;  // display frames per slow picture
    } cases[] = {{60, 4}, {144, 10}, {120, 8}, {75, 5}, {30, 2}, {15, 1}, {10, 1}};
    for (const auto& c : cases) EXPECT_EQ(FramePacing::DecorationEvery(1.0 / c.hz), c.every) << c.hz << " Hz";
    EXPECT_EQ(FramePacing::DecorationEvery(0), 1);
    EXPECT_EQ(FramePacing(1.0 / 144).decorationEvery(), 10);
}

// The loop sleeps from one slow picture to the next and steps the frames between when it
// wakes: the pictures come at the same frames as when every frame is looked at.
TEST(FramePacing, SleepingToTheNextPictureDrawsTheSameFrames) {
    FramePacing each, sleeper;
    Settle(each);
    Settle(sleeper);
    std::vector<int> drawnEach, drawnSleeping;
    for (int frame = 0; frame < 60; ++frame) {
        const bool draw = each.DrawThisFrame();
        each.FrameDone(draw, draw, true);
        if (draw) drawnEach.push_back(frame);
    }
    int frame = -1;
    while (frame < 59) {
        ASSERT_TRUE(sleeper.Slowed());
        const int ahead = sleeper.FramesToNextPicture();
        ASSERT_GE(ahead, 1);
        frame += ahead;
        sleeper.Skipped(ahead - 1);
        ASSERT_TRUE(sleeper.DrawThisFrame()) << "frame " << frame;
        sleeper.FrameDone(true, true, true);
        if (frame < 60) drawnSleeping.push_back(frame);
    }
    EXPECT_EQ(drawnSleeping, drawnEach);
    // Woken a frame early (not by input), the loop sleeps only the rest of the way.
    sleeper.Skipped(1);
    EXPECT_EQ(sleeper.FramesToNextPicture(), sleeper.decorationEvery() - 1);
    // At the full rate the next picture is always the next frame.
    sleeper.Input();
    EXPECT_EQ(sleeper.FramesToNextPicture(), 1);
}

TEST(FramePacing, ARealChangeOrInputBringsTheFullRateBack) {
    struct Case {
        const char* what;
        bool input;  // else a change that is not decoration
    } cases[] = {{"input", true}, {"a real change", false}};
    for (const auto& c : cases) {
        FramePacing p;
        Settle(p);
        ASSERT_TRUE(p.Slowed()) << c.what;
        if (c.input) {
            p.Input();
            EXPECT_TRUE(p.DrawThisFrame()) << c.what;  // at once, not at the next slow frame
        } else {
            // The next drawn frame finds it; from then on every frame is drawn.
            while (!p.DrawThisFrame()) p.FrameDone(false, false, false);
            p.FrameDone(true, true, false);
        }
        EXPECT_FALSE(p.Slowed()) << c.what;
        EXPECT_EQ(RunFrames(p, 10, false), 10) << c.what;
        // And it slows again only after settling anew.
        EXPECT_EQ(RunFrames(p, FramePacing::kSettleFrames - 1, true), FramePacing::kSettleFrames - 1)
            << c.what;
    }
}

TEST(FramePacing, AStillPictureCountsAsCalm) {
    FramePacing p;
    for (int i = 0; i < FramePacing::kSettleFrames; ++i) p.FrameDone(p.DrawThisFrame(), false, false);
    EXPECT_TRUE(p.Slowed());
}

TEST(Decoration, MarksAnObjectAndEverythingUnderIt) {
    testing_support::Harness h;
    GameObject* root = GameObject::Create("Avatar");
    GameObject* body = GameObject::Create("Body", root->transform());
    GameObject* face = GameObject::Create("Face", body->transform());
    GameObject* other = GameObject::Create("Board");
    EXPECT_FALSE(Decoration::Marks(face));
    Decoration::Mark(body);
    Decoration::Mark(body);  // once
    std::vector<Decoration*> marks;
    body->GetComponentsInChildren(marks);
    EXPECT_EQ(marks.size(), 1u);
    EXPECT_TRUE(Decoration::Marks(body));
    EXPECT_TRUE(Decoration::Marks(face));
    EXPECT_FALSE(Decoration::Marks(root));
    EXPECT_FALSE(Decoration::Marks(other));
    EXPECT_FALSE(Decoration::Marks(nullptr));
}

TEST(FramePacing, NothingIsDrawnOutOfSightAndTheFirstFrameBackIs) {
    struct Case {
        const char* what;
        bool settled;
    } cases[] = {{"full rate", false}, {"slow decoration", true}};
    for (const auto& c : cases) {
        FramePacing p;
        if (c.settled) Settle(p);
        p.SetShown(false);
        EXPECT_EQ(RunFrames(p, 30, true), 0) << c.what;
        p.SetShown(true);
        EXPECT_TRUE(p.DrawThisFrame()) << c.what;
    }
}
