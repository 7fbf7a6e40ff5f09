// The window's picture rate: full while anything but decoration changes or the player acts,
// lower once only decoration has changed for a while.

#include <gtest/gtest.h>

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
    const int frames = 60 * FramePacing::kDecorationEvery;
    EXPECT_EQ(RunFrames(p, frames, true), frames / FramePacing::kDecorationEvery);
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
