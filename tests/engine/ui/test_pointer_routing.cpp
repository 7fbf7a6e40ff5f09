#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/ui/Mask.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiTestSupport.h"

using namespace ui_test;

namespace {

class PointerRouting : public ::testing::Test, public UiFixture {};

// Records the enter and exit events a star of a rating row would see.
class HoverProbe : public engine::Behaviour, public IPointerEnterHandler, public IPointerExitHandler {
public:
    std::vector<std::string>* log = nullptr;
    void OnPointerEnter(PointerEventData&) override { log->push_back("enter " + gameObject()->name); }
    void OnPointerExit(PointerEventData&) override { log->push_back("exit " + gameObject()->name); }
};

}  // namespace

TEST_F(PointerRouting, TapOnAButtonClicksItAndKeepsThePressFromTheWorld) {
    int clicks = 0;
    MakeButton("Play", {0, 0}, {200, 100}, &clicks);
    Press(At({10, 10}));
    EXPECT_FALSE(WorldSawPress());
    EXPECT_EQ(clicks, 0);  // a click needs the release
    Release(At({10, 10}));
    EXPECT_EQ(clicks, 1);

    Press(At({0, 300}));  // nothing of the UI there
    EXPECT_TRUE(WorldSawPress());
    Release(At({0, 300}));
    EXPECT_EQ(clicks, 1);
}

TEST_F(PointerRouting, TheFrontMostElementTakesThePress) {
    int back = 0, front = 0, child = 0, low = 0, high = 0;
    // Siblings: the later one is in front, and a child is in front of its parent.
    auto* b = MakeButton("Back", {0, 0}, {300, 300}, &back);  // x -150..150
    MakeButton("Front", {100, 0}, {300, 300}, &front);        // x -50..250
    MakeButton("Child", {-100, 100}, {50, 50}, &child, b->gameObject());
    Tap(At({60, 0}));      // Back and Front overlap: Front
    Tap(At({-100, 0}));    // Back alone
    Tap(At({-100, 100}));  // Back's child, outside Front
    EXPECT_EQ(back, 1);
    EXPECT_EQ(front, 1);
    EXPECT_EQ(child, 1);

    // A later sibling is in front of the earlier one's children too.
    b->transform()->Find("Child")->localPosition = {0, 100, 0};
    Tap(At({0, 100}));
    EXPECT_EQ(child, 1);
    EXPECT_EQ(front, 2);

    // Canvases: the higher sortingOrder wins whichever was made first.
    Canvas* top = Canvas::CreateRoot("Top", 10);
    Canvas* bottom = Canvas::CreateRoot("Bottom", -5);
    auto* hi = MakeButton("High", {0, -400}, {200, 200}, &high);
    hi->transform()->SetParent(top->transform(), false);
    auto* lo = MakeButton("Low", {0, -400}, {200, 200}, &low);
    lo->transform()->SetParent(bottom->transform(), false);
    Tap(At({0, -400}));
    EXPECT_EQ(high, 1);
    EXPECT_EQ(low, 0);
}

TEST_F(PointerRouting, TransparentInactiveAndDisabledElementsLetTouchesThrough) {
    int clicks = 0;
    MakeButton("Behind", {0, 0}, {300, 300}, &clicks);

    GameObject* decoration = Box("Glow", {0, 0}, {300, 300});
    decoration->GetComponent<Image>()->raycastTarget = false;
    GameObject* hidden = Box("Hidden", {0, 0}, {300, 300});
    hidden->SetActive(false);
    GameObject* off = Box("DisabledImage", {0, 0}, {300, 300});
    off->GetComponent<Image>()->SetEnabled(false);
    GameObject* group = Box("PassThroughGroup", {0, 0}, {300, 300});
    group->AddComponent<CanvasGroup>()->blocksRaycasts = false;
    GameObject* squashed = Box("ScaledToNothing", {0, 0}, {300, 300});
    squashed->transform()->localScale = {0, 0, 1};

    Tap(At({0, 0}));
    EXPECT_EQ(clicks, 1);
}

TEST_F(PointerRouting, ABlockerImageSwallowsTouchesAndADisabledButtonIgnoresThem) {
    int behind = 0, greyed = 0;
    MakeButton("Behind", {0, 0}, {300, 300}, &behind);
    Box("Dim", {0, 0}, {720, 1280});  // an image with no handler, as a popup background
    Button* b = MakeButton("Greyed", {0, 400}, {200, 100}, &greyed);
    b->interactable = false;

    Press(At({0, 0}));
    EXPECT_FALSE(WorldSawPress());
    Release(At({0, 0}));
    Press(At({0, 400}));
    EXPECT_FALSE(WorldSawPress());
    Release(At({0, 400}));
    EXPECT_EQ(behind, 0);
    EXPECT_EQ(greyed, 0);

    b->interactable = true;
    Tap(At({0, 400}));
    EXPECT_EQ(greyed, 1);

    // A CanvasGroup that is not interactable disables every button below it.
    b->gameObject()->AddComponent<CanvasGroup>()->interactable = false;
    Tap(At({0, 400}));
    EXPECT_EQ(greyed, 1);
}

TEST_F(PointerRouting, AClickIsAReleaseOverTheButtonThatTookThePress) {
    int clicks = 0;
    Button* b = MakeButton("Ok", {0, 0}, {200, 100}, &clicks);
    // A label on the button catches the touch for it.
    GameObject* label = Element("Label", {0.5f, 0.5f}, {0.5f, 0.5f}, {150, 50}, {0, 0}, b->gameObject());
    label->AddComponent<Text>()->text = "OK";

    Press(At({0, 0}));
    Move(At({30, 10}));  // a small wobble inside the button
    Release(At({30, 10}));
    EXPECT_EQ(clicks, 1);

    Press(At({0, 0}));
    Move(At({0, 300}));
    Release(At({0, 300}));  // released off the button: changed their mind
    EXPECT_EQ(clicks, 1);

    Press(At({0, 300}));  // pressed elsewhere, released on the button
    Release(At({0, 0}));
    EXPECT_EQ(clicks, 1);
}

TEST_F(PointerRouting, MasksClipTouchesToTheirRect) {
    int clicks = 0;
    GameObject* viewport = Box("Viewport", {0, 0}, {300, 300});
    viewport->AddComponent<RectMask2D>();
    GameObject* hiddenByMask = Box("Outside", {0, 250}, {100, 100}, viewport);  // the view ends at 150
    hiddenByMask->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });
    Press(At({0, 250}));
    EXPECT_TRUE(WorldSawPress());
    Release(At({0, 250}));
    EXPECT_EQ(clicks, 0);
    hiddenByMask->transform()->localPosition.y = 100;  // scrolled into view
    Tap(At({0, 100}));
    EXPECT_EQ(clicks, 1);
}

TEST_F(PointerRouting, PressedLookFollowsThePressAndDisabledTint) {
    int clicks = 0;
    Button* tinted = MakeButton("Tinted", {-200, 0}, {200, 100}, &clicks);
    Button* scaled = MakeButton("Scaled", {200, 0}, {200, 100}, &clicks);
    scaled->transition = Selectable::Transition::Scale;
    scaled->transform()->localScale = {2, 2, 1};
    auto* image = tinted->gameObject()->GetComponent<Image>();

    Press(At({-200, 0}));
    EXPECT_EQ(image->stateTint, tinted->pressedColor);
    Release(At({-200, 0}));
    EXPECT_EQ(image->stateTint, tinted->normalColor);

    Press(At({200, 0}));
    EXPECT_FLOAT_EQ(scaled->transform()->localScale.x, 2 * scaled->pressedScale);
    Release(At({200, 0}));
    EXPECT_FLOAT_EQ(scaled->transform()->localScale.x, 2);

    tinted->interactable = false;
    h.StepFrames(1);
    EXPECT_EQ(image->stateTint, tinted->disabledColor);
}

TEST_F(PointerRouting, DraggingAcrossElementsReportsEnterAndExit) {
    std::vector<std::string> log;
    GameObject* row = Element("Stars", {0.5f, 0.5f}, {0.5f, 0.5f}, {600, 100}, {0, 0});
    for (int i = 1; i <= 3; ++i) {
        GameObject* star = Box("Star" + std::to_string(i), {float(i - 2) * 200, 0}, {100, 100}, row);
        star->AddComponent<HoverProbe>()->log = &log;
    }
    Press(At({-200, 0}));
    Move(At({200, 0}));
    Release(At({200, 0}));
    EXPECT_EQ(log, (std::vector<std::string>{"enter Star1", "exit Star1", "enter Star3", "exit Star3"}));
}

// The hit test walks only towards live targets; each change that makes or unmakes one (the
// flag, the graphic's enabling, its object's or a parent's activity, a new target deep under
// plain parents) counts from the very next press.
TEST_F(PointerRouting, TargetsMadeOrUnmadeBetweenPressesCountAtTheNext) {
    int clicks = 0;
    GameObject* behind = MakeButton("Behind", {0, 0}, {300, 300}, &clicks)->gameObject();
    GameObject* cover = Box("Cover", {0, 0}, {300, 300});
    Image* coverImage = cover->GetComponent<Image>();
    coverImage->raycastTarget = false;
    // A target three plain levels down, made later.
    GameObject* outer = GameObject::Create("Outer", canvas->transform());
    RectTransform::Of(outer)->Stretch();
    GameObject* middle = Element("Middle", {0.5f, 0.5f}, {0.5f, 0.5f}, {300, 300}, {0, 0}, outer);
    GameObject* inner = Element("Inner", {0.5f, 0.5f}, {0.5f, 0.5f}, {300, 300}, {0, 0}, middle);
    GameObject* deep = nullptr;

    struct Step {
        const char* what;
        std::function<void()> change;
        std::function<GameObject*()> expected;
    };
    const Step steps[] = {
        {"the cover takes no touches", [] {}, [&] { return behind; }},
        {"the cover becomes a target", [&] { coverImage->raycastTarget = true; }, [&] { return cover; }},
        {"its image disabled", [&] { coverImage->SetEnabled(false); }, [&] { return behind; }},
        {"enabled again", [&] { coverImage->SetEnabled(true); }, [&] { return cover; }},
        {"its object hidden", [&] { cover->SetActive(false); }, [&] { return behind; }},
        {"a target made deep down",
         [&] {
             deep = Box("Deep", {0, 0}, {100, 100}, inner);
         },
         [&] { return deep; }},
        {"a parent of it hidden", [&] { middle->SetActive(false); }, [&] { return behind; }},
        {"shown again", [&] { middle->SetActive(true); }, [&] { return deep; }},
        {"the deep one stops taking touches", [&] { deep->GetComponent<Image>()->raycastTarget = false; },
         [&] { return behind; }},
    };
    for (const Step& step : steps) {
        step.change();
        h.StepFrames(1);
        EXPECT_EQ(UiSystem::Get().Raycast(At({0, 0})), step.expected()) << step.what;
    }
}
