#include <gtest/gtest.h>

#include "engine/core/Camera.h"
#include "engine/ui/UiDrawList.h"
#include "tests/engine/ui/UiTestSupport.h"

using namespace ui_test;
using engine::Vector3;

namespace {

struct ScreenCase {
    int width, height;
    float scale;  // pixels per canvas unit
    Rect topRight, stretched, bottomCentre, nestedTopLeft;
};

// Four typical elements on a phone of the reference size and on a taller, denser one.
// Canvas units: the canvas is 720 wide; 1080 x 2340 makes it 720 x 1560 at 1.5 px per unit.
const ScreenCase kScreens[] = {
    {720, 1280, 1, {600, 1210, 100, 50}, {10, 20, 680, 1220}, {260, 30, 200, 80}, {15, 1185, 50, 50}},
    {1080,
     2340,
     1.5f,
     {900, 2235, 150, 75},
     {15, 30, 1020, 2250},
     {390, 45, 300, 120},
     {22.5f, 2197.5f, 75, 75}},
};

// Builds the four elements: a 100x50 button 20 units in from the top-right corner, a panel
// stretched with margins (left 10, bottom 20, right 30, top 40), a 200x80 bar 30 units above
// the bottom centre, and a 50x50 badge 5 units inside the panel's top-left corner.
struct FourElements {
    RectTransform *topRight, *stretched, *bottomCentre, *nested;
    explicit FourElements(UiFixture& f) {
        topRight = RectTransform::Of(f.Element("TopRight", {1, 1}, {1, 1}, {100, 50}, {-20, -20}));
        GameObject* panel = GameObject::Create("Panel", f.canvas->transform());
        stretched = RectTransform::Of(panel);
        stretched->Stretch();
        stretched->SetOffsetMin({10, 20});
        stretched->SetOffsetMax({-30, -40});
        bottomCentre = RectTransform::Of(f.Element("Bar", {0.5f, 0}, {0.5f, 0}, {200, 80}, {0, 30}));
        nested = RectTransform::Of(f.Element("Badge", {0, 1}, {0, 1}, {50, 50}, {5, -5}, panel));
    }
    void Expect(const ScreenCase& c) const {
        std::string at = std::to_string(c.width) + "x" + std::to_string(c.height);
        ExpectRect(topRight->GetScreenRect(), c.topRight, "top-right " + at);
        ExpectRect(stretched->GetScreenRect(), c.stretched, "stretched " + at);
        ExpectRect(bottomCentre->GetScreenRect(), c.bottomCentre, "bottom centre " + at);
        ExpectRect(nested->GetScreenRect(), c.nestedTopLeft, "nested " + at);
    }
};

}  // namespace

TEST(UiLayout, AnchoredElementsLandWhereTheirAnchorsSayOnEachScreen) {
    for (const auto& c : kScreens) {
        UiFixture f(Screen(c.width, c.height));
        EXPECT_FLOAT_EQ(f.canvas->scaleFactor(), c.scale);
        EXPECT_FLOAT_EQ(f.canvas->size().x, 720);
        FourElements(f).Expect(c);
    }
}

TEST(UiLayout, ResizingTheWindowKeepsAnchoredPositionsAndTweenedOffsets) {
    UiFixture f(Screen(720, 1280));
    FourElements e(f);
    // Something moved the bar by 10 units through its Transform, as a tween would.
    e.bottomCentre->transform()->localPosition.x += 10;
    f.h.StepFrames(1);

    engine::Screen::width = 1080;
    engine::Screen::height = 2340;
    f.h.StepFrames(1);

    ScreenCase expected = kScreens[1];
    expected.bottomCentre.x += 15;  // the 10 units, at 1.5 px each
    e.Expect(expected);
    EXPECT_FLOAT_EQ(e.topRight->anchoredPosition().x, -20);
    EXPECT_FLOAT_EQ(e.topRight->anchoredPosition().y, -20);
    EXPECT_FLOAT_EQ(e.bottomCentre->anchoredPosition().x, 10);
}

// The drawing pass syncs only what it draws; elements hidden meanwhile are still where their
// anchors say whenever they are asked, inside such a pass or after it, and once shown again.
TEST(UiLayout, HiddenElementsSkippedByTheDrawingPassAreCurrentWhenAskedOrShown) {
    UiFixture f(Screen(720, 1280));
    FourElements e(f);
    std::vector<engine::ui::DrawItem> items;
    engine::ui::BuildDrawList(items);
    e.topRight->gameObject()->SetActive(false);
    e.stretched->gameObject()->SetActive(false);  // and the badge inside it
    engine::Screen::width = 1080;
    engine::Screen::height = 2340;
    f.h.StepFrames(1);
    items.clear();
    engine::ui::BuildDrawList(items);
    {
        RectTransform::SyncedScope drawing(true);
        e.Expect(kScreens[1]);
    }
    e.topRight->gameObject()->SetActive(true);
    e.stretched->gameObject()->SetActive(true);
    items.clear();
    engine::ui::BuildDrawList(items);
    e.Expect(kScreens[1]);
    EXPECT_FLOAT_EQ(e.topRight->anchoredPosition().x, -20);
    EXPECT_FLOAT_EQ(e.topRight->anchoredPosition().y, -20);
}

TEST(UiLayout, LocalPositionIsCanvasUnitsFromTheParentPivot) {
    UiFixture f(Screen(1080, 2340));
    GameObject* box = f.Box("Box", {0, 0}, {100, 100});
    box->transform()->localPosition = {100, -200, 0};
    Rect r = RectTransform::Of(box)->GetScreenRect();
    // Centre of the screen plus 150 px right and 300 px down.
    ExpectRect(r, {540 + 150 - 75, 1170 - 300 - 75, 150, 150}, "moved box");
    EXPECT_FLOAT_EQ(RectTransform::Of(box)->anchoredPosition().x, 100);
}

TEST(UiLayout, ReparentingKeepsLocalLayoutOrWorldPositionAsAsked) {
    UiFixture f;
    // Built on its own (as a template is), anchored 100 units below the top of its parent.
    auto makeBanner = [&](const char* name) {
        GameObject* g = GameObject::Create(name);
        RectTransform::Of(g)->Place({0.5f, 1}, {0.5f, 1}, {300, 100}, {0, -100});
        return g;
    };
    GameObject* kept = makeBanner("KeepLayout");
    f.h.StepFrames(1);
    kept->transform()->SetParent(f.canvas->transform(), false);
    ExpectRect(RectTransform::Of(kept)->GetScreenRect(), {210, 1080, 300, 100}, "layout kept");

    GameObject* stays = makeBanner("KeepWorld");
    Rect before = RectTransform::Of(stays)->GetScreenRect();
    f.h.StepFrames(1);
    stays->transform()->SetParent(f.canvas->transform(), true);
    f.h.StepFrames(1);
    ExpectRect(RectTransform::Of(stays)->GetScreenRect(), before, "world position kept");
}

TEST(UiLayout, CameraCanvasPutsUiInWorldUnitsOnTheSameScreenRects) {
    UiFixture f;
    GameObject* camObj = GameObject::Create("Main Camera");
    camObj->transform()->localPosition = {3, 4, -10};
    camObj->AddComponent<engine::Camera>()->orthographicSize = 6.4f;  // 1280 px = 12.8 units

    Canvas* worldCanvas = Canvas::CreateRoot("WorldCanvas");
    worldCanvas->renderMode = Canvas::RenderMode::ScreenSpaceCamera;
    GameObject* icon = GameObject::Create("Icon", worldCanvas->transform());
    RectTransform::Of(icon)->Place({1, 1}, {1, 1}, {100, 50}, {-20, -20});
    f.h.StepFrames(1);

    ExpectRect(RectTransform::Of(icon)->GetScreenRect(), kScreens[0].topRight, "camera canvas");
    // The icon's pivot (top-right corner) in world units: 360-20 canvas units right of the
    // camera at 0.01 units each, 640-20 up.
    Vector3 p = icon->transform()->position();
    EXPECT_NEAR(p.x, 3 + 3.4f, 1e-4f);
    EXPECT_NEAR(p.y, 4 + 6.2f, 1e-4f);
}

TEST(UiLayout, ScalerMatchesWidthHeightOrConstantPixels) {
    CanvasScaler s;
    EXPECT_FLOAT_EQ(s.ComputeScaleFactor(1440, 2560), 2);
    EXPECT_FLOAT_EQ(s.ComputeScaleFactor(720, 1600), 1);  // a taller phone: still 720 units wide
    s.matchWidthOrHeight = 1;
    EXPECT_FLOAT_EQ(s.ComputeScaleFactor(720, 1600), 1.25f);
    s.uiScaleMode = CanvasScaler::ScaleMode::ConstantPixelSize;
    s.scaleFactor = 3;
    EXPECT_FLOAT_EQ(s.ComputeScaleFactor(720, 1600), 3);
}

// One scaler asked in turn, as the layout asks it every pass: each answer follows what changed
// since the one before (screen, reference, match), never a remembered earlier one.
TEST(UiLayout, ScalerAnswersFollowEachChangeInTurn) {
    struct Step {
        float width, height;
        Vector2 reference;
        float match;
        float expected;
    };
    const Step steps[] = {
        {1440, 2560, {720, 1280}, 0, 2},    {1440, 2560, {720, 1280}, 0, 2},
        {1080, 2560, {720, 1280}, 0, 1.5f}, {1080, 1920, {720, 1280}, 0, 1.5f},
        {1080, 1920, {540, 1280}, 0, 2},    {1080, 1920, {540, 1280}, 1, 1.5f},
        {1440, 2560, {720, 1280}, 1, 2},    {720, 1600, {720, 1280}, 1, 1.25f},
        {720, 1600, {720, 1280}, 0, 1},
    };
    CanvasScaler s;
    int i = 0;
    for (const Step& step : steps) {
        s.referenceResolution = step.reference;
        s.matchWidthOrHeight = step.match;
        EXPECT_FLOAT_EQ(s.ComputeScaleFactor(step.width, step.height), step.expected) << "step " << i;
        ++i;
    }
}

// An element's size comes from whatever rect its parent has at the time: a new parent, a rect
// added to a parent that had none, a parent's rect removed.
TEST(UiLayout, StretchedElementFollowsTheRectItsParentHasNow) {
    UiFixture f;
    GameObject* wide = f.Element("Wide", {0.5f, 0.5f}, {0.5f, 0.5f}, {400, 100}, {0, 0});
    GameObject* narrow = f.Element("Narrow", {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {0, 0});
    GameObject* plain = GameObject::Create("Plain", f.canvas->transform());
    GameObject* child = GameObject::Create("Fill", wide->transform());
    RectTransform* fill = RectTransform::Of(child);
    fill->Stretch();
    auto expectSize = [&](Vector2 want, const char* what) {
        f.h.StepFrames(1);
        RectTransform::SyncedScope pass;  // as a hit test asks, and outside one
        EXPECT_FLOAT_EQ(fill->size().x, want.x) << what;
        EXPECT_FLOAT_EQ(fill->size().y, want.y) << what;
        EXPECT_FLOAT_EQ(fill->rect().width, want.x) << what;
    };
    expectSize({400, 100}, "under the wide parent");
    child->transform()->SetParent(narrow->transform(), false);
    expectSize({100, 50}, "moved under the narrow one");
    child->transform()->SetParent(plain->transform(), false);
    expectSize({0, 0}, "under a parent without a rect");
    RectTransform::Of(plain)->sizeDelta = {30, 20};
    expectSize({30, 20}, "the parent given a rect");
    child->transform()->SetParent(narrow->transform(), false);
    expectSize({100, 50}, "back under the narrow one");
    GameObject::Destroy(RectTransform::Of(narrow));
    expectSize({0, 0}, "the parent's rect removed");
}
