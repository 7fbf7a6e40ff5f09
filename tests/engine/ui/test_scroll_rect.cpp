#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/Mask.h"
#include "engine/ui/ScrollRect.h"
#include "tests/engine/ui/UiTestSupport.h"

using namespace ui_test;

namespace {

// A 400 x 600 view centred on the screen over a list 1500 units tall, scrolled to its top.
// The content's top sits on the view's top (y 300), so its localPosition.y runs from 300 (top
// of the list in view) to 300 + 900 = 1200 (bottom of the list in view).
struct ListView {
    ScrollRect* scroll;
    RectTransform* content;
    int rowClicks = 0;

    ListView(UiFixture& f, ScrollRect::MovementType movement, float listHeight = 1500) {
        GameObject* view = f.Box("Friends", {0, 0}, {400, 600});
        view->GetComponent<Image>()->color.a = 0;  // invisible, still catches touches
        view->AddComponent<RectMask2D>();
        GameObject* list = f.Element("Content", {0.5f, 1}, {0.5f, 1}, {400, listHeight}, {0, 0}, view);
        content = RectTransform::Of(list);
        f.MakeButton("Row", {0, listHeight / 2 - 300}, {380, 100}, &rowClicks, list);  // mid-view
        scroll = view->AddComponent<ScrollRect>();
        scroll->content = content;
        scroll->horizontal = false;
        scroll->movementType = movement;
    }
    float Y() const { return content->transform()->localPosition.y; }
};

}  // namespace

TEST(ScrollView, DraggingMovesTheListWithTheFingerAndTakesOverFromAButton) {
    UiFixture f;
    ListView list(f, ScrollRect::MovementType::Clamped);
    list.scroll->inertia = false;
    f.Press(f.At({0, 0}));  // on the row's button
    for (int y = 50; y <= 150; y += 50) f.Move(f.At({0, float(y)}));
    f.Release(f.At({0, 150}));
    // The list follows from where the drag began (the first move), not from the press.
    EXPECT_NEAR(list.Y(), 300 + 100, 0.01f);
    EXPECT_EQ(list.rowClicks, 0);

    f.Tap(f.At({0, 100}));  // the row has moved up with the list
    EXPECT_EQ(list.rowClicks, 1);
}

TEST(ScrollView, DragDistancesAreInCanvasUnitsOnADenseScreen) {
    UiFixture f(Screen(1080, 1920));
    ListView list(f, ScrollRect::MovementType::Clamped);
    list.scroll->inertia = false;
    f.Press({540, 960});  // screen pixels: the centre of the view
    f.Move({540, 990});   // the drag begins here
    f.Move({540, 1290});  // 300 px further
    f.Release({540, 1290});
    EXPECT_NEAR(list.Y(), 300 + 200, 0.01f);  // 300 px at 1.5 px per unit
}

TEST(ScrollView, ClampedListStopsAtItsEnds) {
    UiFixture f;
    ListView list(f, ScrollRect::MovementType::Clamped);
    f.Press(f.At({0, -250}));
    for (int y = -200; y <= 1800; y += 100) f.Move(f.At({0, float(y)}));
    EXPECT_NEAR(list.Y(), 1200, 0.01f);  // the list's bottom on the view's bottom
    f.Release(f.At({0, 1800}));
    f.h.StepSeconds(2);
    EXPECT_NEAR(list.Y(), 1200, 0.01f);

    f.Press(f.At({0, 250}));
    for (int y = 200; y >= -1800; y -= 100) f.Move(f.At({0, float(y)}));
    EXPECT_NEAR(list.Y(), 300, 0.01f);
    f.Release(f.At({0, -1800}));
}

TEST(ScrollView, ElasticListStretchesPastTheEndWithResistanceAndSpringsBack) {
    UiFixture f;
    ListView list(f, ScrollRect::MovementType::Elastic);
    f.Press(f.At({0, 0}));
    f.Move(f.At({0, -20}));
    f.Move(f.At({0, -220}));  // pulls the top of the list 200 units down into the view
    float pulled = 300 - list.Y();
    EXPECT_GT(pulled, 20);
    EXPECT_LT(pulled, 200);
    f.Release(f.At({0, -220}));
    f.h.StepSeconds(1);
    EXPECT_NEAR(list.Y(), 300, 0.01f);
    EXPECT_FALSE(list.scroll->IsMoving());
}

TEST(ScrollView, AFlickKeepsGlidingSlowsDownAndStaysInBounds) {
    UiFixture f;
    ListView list(f, ScrollRect::MovementType::Clamped);
    f.Press(f.At({0, -250}));
    for (int i = 1; i <= 6; ++i) f.Move(f.At({0, -250 + 30.f * float(i)}));  // 30 px a frame upwards
    f.Release(f.At({0, -70}));
    float atRelease = list.Y();
    EXPECT_GT(list.scroll->velocity.y, 500);  // about 1800 units/s
    f.h.StepFrames(10);
    float glided = list.Y() - atRelease;
    EXPECT_GT(glided, 50);
    // It stops by itself, and a fast-forward treats the glide as a per-frame happening.
    EXPECT_TRUE(f.h.FastForwardUntil([&] { return !list.scroll->IsMoving(); }, 10));
    EXPECT_LE(list.Y(), 1200.01f);

    // A touch on a gliding list stops it.
    f.Press(f.At({0, -250}));
    for (int i = 1; i <= 6; ++i) f.Move(f.At({0, -250 - 40.f * float(i)}));
    f.Release(f.At({0, -490}));
    f.h.StepFrames(2);
    f.Press(f.At({0, 0}));
    EXPECT_EQ(list.scroll->velocity.y, 0);
    float held = list.Y();
    f.h.StepFrames(10);
    EXPECT_EQ(list.Y(), held);
    f.Release(f.At({0, 0}));
}

TEST(ScrollView, NormalizedPositionRunsFromBottomToTop) {
    UiFixture f;
    ListView list(f, ScrollRect::MovementType::Clamped);
    f.h.StepFrames(1);
    EXPECT_NEAR(list.scroll->verticalNormalizedPosition(), 1, 1e-4f);
    list.scroll->SetVerticalNormalizedPosition(0);
    EXPECT_NEAR(list.Y(), 1200, 0.01f);
    list.scroll->SetVerticalNormalizedPosition(0.5f);
    EXPECT_NEAR(list.Y(), 750, 0.01f);
}

TEST(ScrollView, AListShorterThanTheViewRestsAtTheTop) {
    UiFixture f;
    ListView shortList(f, ScrollRect::MovementType::Elastic, 200);
    shortList.content->transform()->localPosition.y = 250;  // pushed down
    f.h.StepSeconds(1);
    EXPECT_NEAR(shortList.Y(), 300, 0.01f);                 // back with its top on the view's top
    shortList.content->transform()->localPosition.y = 350;  // pushed up
    f.h.StepSeconds(1);
    EXPECT_NEAR(shortList.Y(), 300, 0.01f);
}
