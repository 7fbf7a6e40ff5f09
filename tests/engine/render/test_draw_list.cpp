/*
 * Checks the path from scene objects to pixels without drawing anything. CollectWorld turns the
 * scene tree into an ordered list of sprites with world poses, ViewTransform maps world points to
 * pixels, and ComputeQuad joins a sprite, a pose and a view into a rectangle to draw. The mask
 * tests cover the last step, where masks become whole-pixel rectangles that split a sprite into
 * inside and outside parts. Tests that build objects create a Harness first, because the objects
 * live in its engine; the quad and mask tests work on plain values and need none.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Sprite.h"
#include "engine/render/SpriteDrawList.h"
#include "tests/support/Harness.h"

using namespace engine;

namespace {

SpriteRef MakeSprite(Vector2 size = {1, 1}, Vector2 pivot = {0.5f, 0.5f}) {
    auto s = std::make_shared<Sprite>();
    s->path = "Art/x.svg";
    s->size = size;
    s->pivot = pivot;
    return s;
}

// A null parent makes the object a root of the scene. The renderer is returned so that a test can
// disable it, or take away its picture or colour, in the same statement.
SpriteRenderer* AddSprite(const std::string& name, Transform* parent, int layer, int order) {
    auto* go = GameObject::Create(name, parent);
    auto* sr = go->AddComponent<SpriteRenderer>();
    sr->sprite = MakeSprite();
    sr->sortingLayer = layer;
    sr->sortingOrder = order;
    return sr;
}

// Reduces the draw list to object names in drawing order, first drawn first, so a wrong order is
// readable in the failure message.
std::vector<std::string> DrawnNames(Engine& e) {
    WorldDrawList list;
    CollectWorld(e, list);
    std::vector<std::string> names;
    for (auto& d : list.sprites) names.push_back(d.renderer->gameObject()->name);
    return names;
}

Camera* MakeCamera(Vector3 at, float size) {
    auto* go = GameObject::Create("Main Camera");
    go->transform()->localPosition = at;
    auto* cam = go->AddComponent<Camera>();
    cam->orthographicSize = size;
    return cam;
}

}  // namespace

TEST(DrawOrder, LayerThenOrderThenTreeOrderAndOnlyWhatIsVisible) {
    testing_support::Harness h;
    auto* root = GameObject::Create("Root");
    AddSprite("tree first, order 0", root->transform(), 1, 0);
    auto* group = GameObject::Create("Group", root->transform());
    AddSprite("nested, order 0", group->transform(), 1, 0);
    AddSprite("order -5", root->transform(), 1, -5);
    // The orders go against the layers on purpose: -100 in layer 2 is still drawn last, and 100 in
    // layer 0 is still drawn first.
    AddSprite("layer 2", root->transform(), 2, -100);
    AddSprite("layer 0", root->transform(), 0, 100);
    AddSprite("tree last, order 0", root->transform(), 1, 0);
    AddSprite("disabled", root->transform(), 1, 0)->SetEnabled(false);
    AddSprite("no picture", root->transform(), 1, 0)->sprite = nullptr;
    AddSprite("invisible", root->transform(), 1, 0)->color.a = 0;
    auto* hidden = GameObject::Create("Hidden", root->transform());
    AddSprite("under inactive", hidden->transform(), 1, 0);
    // Switched off after its child was added: the child itself stays active and must be left out
    // because of its parent.
    hidden->SetActive(false);
    auto* kept = GameObject::Create("Kept");
    AddSprite("persistent", kept->transform(), 1, 0);
    DontDestroyOnLoad(kept);
    // Created after the persistent object but expected before it, so objects kept across scenes
    // are drawn after the scene's own roots when layer and order are equal.
    AddSprite("second root", nullptr, 1, 0);

    std::vector<std::string> expected{"layer 0",
                                      "order -5",
                                      "tree first, order 0",
                                      "nested, order 0",
                                      "tree last, order 0",
                                      "second root",
                                      "persistent",
                                      "layer 2"};
    EXPECT_EQ(DrawnNames(h.engine()), expected);

    // Moving an object in the tree moves it in the drawing order.
    group->transform()->SetAsLastSibling();
    // Only the place among siblings changes. The nested sprite now follows the last one under
    // Root, but still comes before the second root, because its group stays inside Root.
    expected = {"layer 0",         "order -5",    "tree first, order 0", "tree last, order 0",
                "nested, order 0", "second root", "persistent",          "layer 2"};
    EXPECT_EQ(DrawnNames(h.engine()), expected);
}

TEST(DrawOrder, PosesMatchTheTransformsWorldValues) {
    testing_support::Harness h;
    auto* a = GameObject::Create("A");
    // Two turns, uneven scales and a mirrored x make the order of combining matter: a pose that
    // applied the parents in the wrong order would miss the Transform's own values.
    a->transform()->localPosition = {1, 2, 0};
    a->transform()->localRotation = 30;
    a->transform()->localScale = {2, 0.5f, 1};
    auto* b = GameObject::Create("B", a->transform());
    b->transform()->localPosition = {0.5f, -1, 0};
    b->transform()->localRotation = 15;
    b->transform()->localScale = {-1, 3, 1};
    auto* c = AddSprite("C", b->transform(), 0, 0);
    c->transform()->localPosition = {0.25f, 0.75f, 0};

    WorldDrawList list;
    CollectWorld(h.engine(), list);
    ASSERT_EQ(list.sprites.size(), 1u);
    const WorldPose& pose = list.sprites[0].pose;
    Vector3 p = c->transform()->position();
    Vector3 s = c->transform()->lossyScale();
    EXPECT_NEAR(pose.position.x, p.x, 1e-5);
    EXPECT_NEAR(pose.position.y, p.y, 1e-5);
    EXPECT_NEAR(pose.rotation, c->transform()->rotation(), 1e-5);
    EXPECT_NEAR(pose.scale.x, s.x, 1e-6);
    EXPECT_NEAR(pose.scale.y, s.y, 1e-6);
}

// The renderer's pixels (top-left origin) and the camera's screen points (bottom-left origin)
// must name the same spot, or taps would land beside what is drawn.
TEST(ViewTransform, AgreesWithTheCameraForFullAndCutRectangles) {
    testing_support::Harness h({.screenWidth = 720, .screenHeight = 1280});
    Camera* cam = MakeCamera({0.5f, -1, -10}, 7.9f);
    // The full screen, one with the top 92 pixel rows cut off, and one cut on all sides. Screen
    // rectangles count y from the bottom, so the last one starts at pixel row 1280 - 50 - 600 =
    // 630.
    for (Rect cut : {Rect{0, 0, 720, 1280}, Rect{0, 0, 720, 1188}, Rect{100, 50, 400, 600}}) {
        cam->SetPixelRect(cut);
        ViewTransform v = ViewTransform::For(*cam, Screen::width, Screen::height);
        for (Vector2 w : {Vector2{0, 0}, Vector2{3.3f, 4.1f}, Vector2{-2.5f, -7}}) {
            Vector3 screen = cam->WorldToScreenPoint(Vector3(w));
            Vector2 px = v.WorldToPixel(w);
            EXPECT_NEAR(px.x, screen.x, 1e-3);
            EXPECT_NEAR(px.y, float(Screen::height) - screen.y, 1e-3);
            // The way back must give the starting point too, since turning a pixel into a world
            // position relies on the inverse.
            Vector2 back = v.PixelToWorld(px);
            EXPECT_NEAR(back.x, w.x, 1e-4);
            EXPECT_NEAR(back.y, w.y, 1e-4);
        }
        EXPECT_EQ(v.ViewportPixels(),
                  (PixelRect{int(cut.x), int(1280 - cut.y - cut.height), int(cut.width), int(cut.height)}));
    }
}

TEST(SpriteQuad, PivotScaleFlipAndRotation) {
    ViewTransform v;
    v.viewport = {0, 0, 200, 200};
    v.center = {0, 0};
    v.pixelsPerUnit = 10;  // world (0,0) is pixel (100,100)

    struct Case {
        const char* what;
        Vector2 pivot;
        WorldPose pose;
        bool flipX;
        SpriteQuad expect;  // x, y, w, h, pivotX, pivotY, angle, flipH, flipV
    } cases[] = {
        {"centred", {0.5f, 0.5f}, {{0, 0}, 0, {1, 1}}, false, {80, 90, 40, 20, 20, 10, 0, false, false, {}}},
        {"bottom-left pivot, moved",
         {0, 0},
         {{1, 2}, 0, {1, 1}},
         false,
         {110, 60, 40, 20, 0, 20, 0, false, false, {}}},
        {"scaled", {0.5f, 0.5f}, {{0, 0}, 0, {2, 0.5f}}, false, {60, 95, 80, 10, 40, 5, 0, false, false, {}}},
        {"negative x scale mirrors about the pivot",
         {0, 0},
         {{0, 0}, 0, {-1, 1}},
         false,
         {60, 80, 40, 20, 40, 20, 0, true, false, {}}},
        {"flipX mirrors about the pivot",
         {0, 0},
         {{0, 0}, 0, {1, 1}},
         true,
         {60, 80, 40, 20, 40, 20, 0, true, false, {}}},
        {"flipX and negative scale cancel",
         {0, 0},
         {{0, 0}, 0, {-1, 1}},
         true,
         {100, 80, 40, 20, 0, 20, 0, false, false, {}}},
        {"negative y scale",
         {0.5f, 0},
         {{0, 0}, 0, {1, -1}},
         false,
         {80, 100, 40, 20, 20, 0, 0, false, true, {}}},
        {"counter-clockwise turns clockwise-negative",
         {0.5f, 0.5f},
         {{0, 0}, 90, {1, 1}},
         false,
         {80, 90, 40, 20, 20, 10, -90, false, false, {}}},
    };
    Sprite sprite;
    // At 10 pixels per unit this is 40 by 20 pixels. Centred on pixel (100, 100) it starts at (80,
    // 90). With a bottom-left pivot at world (1, 2) the pivot falls on pixel (110, 80), so the top
    // edge is at 60 and pivotY, counted from the top, is 20.
    sprite.size = {4, 2};
    for (const auto& c : cases) {
        sprite.pivot = c.pivot;
        SpriteQuad q = ComputeQuad(sprite, c.pose, c.flipX, v);
        SCOPED_TRACE(c.what);
        // Fields are compared one by one because the expected rows leave the bounds empty; those
        // are checked separately below.
        EXPECT_FLOAT_EQ(q.x, c.expect.x);
        EXPECT_FLOAT_EQ(q.y, c.expect.y);
        EXPECT_FLOAT_EQ(q.w, c.expect.w);
        EXPECT_FLOAT_EQ(q.h, c.expect.h);
        EXPECT_FLOAT_EQ(q.pivotX, c.expect.pivotX);
        EXPECT_FLOAT_EQ(q.pivotY, c.expect.pivotY);
        EXPECT_FLOAT_EQ(q.angle, c.expect.angle);
        EXPECT_EQ(q.flipH, c.expect.flipH);
        EXPECT_EQ(q.flipV, c.expect.flipV);
    }
    // A quarter turn swaps the bounds' width and height about the pivot.
    sprite.pivot = {0.5f, 0.5f};
    SpriteQuad turned = ComputeQuad(sprite, {{0, 0}, 90, {1, 1}}, false, v);
    // Compared with a tolerance, since the sine and cosine of a quarter turn are not exact in
    // floating point.
    EXPECT_NEAR(turned.bounds.x, 90, 1e-3);
    EXPECT_NEAR(turned.bounds.y, 80, 1e-3);
    EXPECT_NEAR(turned.bounds.width, 20, 1e-3);
    EXPECT_NEAR(turned.bounds.height, 40, 1e-3);
}

TEST(MaskClips, NeighbouringMasksTileWithoutGapsOrOverlap) {
    ViewTransform v;
    v.viewport = {0, 0, 720, 1280};
    v.center = {0, 0};
    v.pixelsPerUnit = 1280 / 15.86f;  // a scale that puts cell edges on fractional pixels
    // One cell is about 77.48 pixels wide, so whole-pixel masks cannot all have the same size.
    // They tile only if a shared edge is rounded to the same pixel from both sides.
    const float cell = 0.96f;
    std::vector<PixelRect> masks;
    for (int row = 0; row < 9; ++row)
        for (int col = 0; col < 9; ++col)
            masks.push_back(MaskPixels({nullptr, {(col - 4) * cell, (4 - row) * cell}, {cell, cell}}, v));
    for (int row = 0; row < 9; ++row)
        for (int col = 0; col < 9; ++col) {
            const PixelRect& m = masks[size_t(row * 9 + col)];
            if (col < 8) {
                EXPECT_EQ(m.x + m.w, masks[size_t(row * 9 + col + 1)].x) << row << "," << col;
            }
            if (row < 8) {
                // Rows go down the screen: world y falls as the row number grows while pixel y
                // rises, so the next row begins where this one ends.
                EXPECT_EQ(m.y + m.h, masks[size_t((row + 1) * 9 + col)].y) << row << "," << col;
            }
        }
}

TEST(MaskClips, InsideIsTheMasksTheSpriteTouchesAndOutsideIsTheRest) {
    const PixelRect viewport{0, 0, 100, 100};
    const std::vector<PixelRect> masks{{0, 0, 20, 20}, {20, 0, 20, 20}, {0, 20, 20, 20}, {60, 60, 20, 20}};
    // A sprite across the first three cells and part of the empty fourth quadrant.
    const PixelRect sprite{10, 10, 20, 20};
    std::vector<PixelRect> inside, outside;
    InsideMaskClips(sprite, masks, viewport, inside);
    // The sprite spans 10 to 30 both ways. Each touched mask gives its overlap, in the order of
    // the masks, and the mask at (60, 60) gives nothing.
    EXPECT_EQ(inside, (std::vector<PixelRect>{{10, 10, 10, 10}, {20, 10, 10, 10}, {10, 20, 10, 10}}));
    OutsideMaskClips(sprite, masks, viewport, outside);
    EXPECT_EQ(outside, (std::vector<PixelRect>{{20, 20, 10, 10}}));

    // Together they cover the sprite's visible bounds exactly once.
    const PixelRect partlyOff{90, 55, 30, 30};
    // The same two vectors are passed again, so each call has to replace the old contents, not add
    // to them.
    InsideMaskClips(partlyOff, masks, viewport, inside);
    OutsideMaskClips(partlyOff, masks, viewport, outside);
    int covered = 0;
    for (auto* list : {&inside, &outside})
        for (const auto& r : *list) {
            EXPECT_FALSE(r.Intersect(viewport).Empty());
            covered += r.w * r.h;
        }
    EXPECT_EQ(covered, 10 * 30);
    // The area sum alone could hide an overlap that makes up for a gap, so the pieces are also
    // checked pair by pair.
    for (size_t i = 0; i < outside.size(); ++i)
        for (size_t j = i + 1; j < outside.size(); ++j) EXPECT_TRUE(outside[i].Intersect(outside[j]).Empty());

    // Nothing to draw through when no mask is touched, nor outside when masks cover it all.
    InsideMaskClips({40, 40, 10, 10}, masks, viewport, inside);
    EXPECT_TRUE(inside.empty());
    // This sprite spans 62 to 72, wholly within the mask that covers 60 to 80, so nothing is left
    // outside.
    OutsideMaskClips({62, 62, 10, 10}, masks, viewport, outside);
    EXPECT_TRUE(outside.empty());
}
