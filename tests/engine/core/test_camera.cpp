#include <gtest/gtest.h>

#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "tests/support/Harness.h"

using namespace engine;

namespace {
Camera* MakeCamera(Vector3 at, float size) {
    auto* go = GameObject::Create("Main Camera");
    go->transform()->localPosition = at;
    auto* cam = go->AddComponent<Camera>();
    cam->orthographicSize = size;
    return cam;
}
}  // namespace

// A camera cut short by the safe area keeps its bottom edge; its view fills only its rectangle,
// so pointer positions must map through that rectangle, not the whole screen.
TEST(CameraView, CutRectangleMapsPointsThroughItsOwnPixels) {
    testing_support::Harness h({.screenWidth = 720, .screenHeight = 1280});
    Camera* cam = MakeCamera({1, 2, -10}, 8);
    cam->SetPixelRect({0, 0, 720, 1280 - 92});
    EXPECT_FLOAT_EQ(cam->pixelHeight(), 1188);
    EXPECT_FLOAT_EQ(cam->aspect(), 720.f / 1188.f);

    struct Case {
        Vector3 world;
        Vector2 screen;
    } cases[] = {
        {{1, 2}, {360, 594}},                     // centre of the rectangle
        {{1, 2 + 8}, {360, 1188}},                // top edge of the view
        {{1, 2 - 8}, {360, 0}},                   // bottom edge
        {{1 - 8 * 720.f / 1188.f, 2}, {0, 594}},  // left edge
    };
    for (const auto& c : cases) {
        Vector3 s = cam->WorldToScreenPoint(c.world);
        EXPECT_NEAR(s.x, c.screen.x, 1e-3) << c.world.x << "," << c.world.y;
        EXPECT_NEAR(s.y, c.screen.y, 1e-3) << c.world.x << "," << c.world.y;
        Vector3 w = cam->ScreenToWorldPoint(Vector3(c.screen));
        EXPECT_NEAR(w.x, c.world.x, 1e-4);
        EXPECT_NEAR(w.y, c.world.y, 1e-4);
    }
}

TEST(CameraView, RectangleFollowsTheScreenSize) {
    testing_support::Harness h({.screenWidth = 720, .screenHeight = 1280});
    Camera* cam = MakeCamera({0, 0, -10}, 5);
    cam->SetPixelRect({0, 0, 720, 1188});
    Screen::width = 360;
    Screen::height = 640;
    EXPECT_FLOAT_EQ(cam->pixelWidth(), 360);
    EXPECT_FLOAT_EQ(cam->pixelHeight(), 594);
    Screen::width = 720;
    Screen::height = 1280;
}
