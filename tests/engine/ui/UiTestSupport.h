#pragma once
// A headless engine with one overlay canvas, and shorthands to lay out elements and touch them.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "tests/support/Harness.h"

namespace ui_test {

using engine::GameObject;
using engine::Rect;
using engine::Transform;
using engine::Vector2;
using namespace engine::ui;

inline testing_support::Harness::Options Screen(int w, int h) {
    testing_support::Harness::Options o;
    o.screenWidth = w;
    o.screenHeight = h;
    return o;
}

class UiFixture {
public:
    explicit UiFixture(testing_support::Harness::Options o = {})
        : h(o), canvas(Canvas::CreateRoot("Canvas")) {}

    // An element under `parent` (the canvas when null) anchored at one point.
    GameObject* Element(const std::string& name, Vector2 anchor, Vector2 pivot, Vector2 size, Vector2 pos,
                        GameObject* parent = nullptr) {
        GameObject* g = GameObject::Create(name, (parent ? parent : canvas->gameObject())->transform());
        RectTransform::Of(g)->Place(anchor, pivot, size, pos);
        return g;
    }
    // An element with an image, centred at `pos` (canvas units from the parent's centre).
    GameObject* Box(const std::string& name, Vector2 pos, Vector2 size, GameObject* parent = nullptr) {
        GameObject* g = Element(name, {0.5f, 0.5f}, {0.5f, 0.5f}, size, pos, parent);
        g->AddComponent<Image>();
        return g;
    }
    Button* MakeButton(const std::string& name, Vector2 pos, Vector2 size, int* clicks,
                       GameObject* parent = nullptr) {
        auto* b = Box(name, pos, size, parent)->AddComponent<Button>();
        b->onClick.AddListener([clicks] { ++*clicks; });
        return b;
    }

    // Screen pixel of a canvas point given from the screen centre (the canvas's origin).
    Vector2 At(Vector2 canvasPoint) const {
        float s = canvas->scaleFactor();
        return {float(engine::Screen::width) * 0.5f + canvasPoint.x * s,
                float(engine::Screen::height) * 0.5f + canvasPoint.y * s};
    }
    void Press(Vector2 screen) {
        h.PressScreen(screen);
        h.StepFrames(1);
    }
    void Move(Vector2 screen) {
        h.MoveScreen(screen);
        h.StepFrames(1);
    }
    void Release(Vector2 screen) {
        h.ReleaseScreen(screen);
        h.StepFrames(1);
    }
    void Tap(Vector2 screen) {
        Press(screen);
        Release(screen);
    }
    // Whether the last frame's press reached the world (the board's polled input).
    static bool WorldSawPress() { return engine::Input::GetMouseButtonDown(); }

    testing_support::Harness h;
    Canvas* canvas;
};

inline void ExpectRect(Rect actual, Rect expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 0.01f) << what;
    EXPECT_NEAR(actual.y, expected.y, 0.01f) << what;
    EXPECT_NEAR(actual.width, expected.width, 0.01f) << what;
    EXPECT_NEAR(actual.height, expected.height, 0.01f) << what;
}

}  // namespace ui_test
