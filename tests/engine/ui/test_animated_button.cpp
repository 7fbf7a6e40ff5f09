#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/time/Time.h"
#include "tests/engine/ui/UiTestSupport.h"

using namespace ui_test;

namespace {

class AnimatedButtonPress : public ::testing::Test, public UiFixture {
protected:
    AnimatedButtonPress() {
        button = Box("Close", {0, 0}, {200, 100})->AddComponent<AnimatedButton>();
        button->onClick.AddListener([this] { calls.push_back("first@" + Stamp()); });
        button->onClick.AddListener([this] { calls.push_back("second"); });
    }
    std::string Stamp() const { return std::to_string(int(engine::Time::timeAsDouble * 1000 + 0.5)); }

    AnimatedButton* button;
    std::vector<std::string> calls;
};

}  // namespace

TEST_F(AnimatedButtonPress, HandlersRunOnceInOrderATenthOfASecondAfterThePress) {
    h.PressScreen(At({0, 0}));
    h.StepFrames(1, 0.01f);  // pressed at 10 ms, and still held
    h.StepSeconds(0.09, 0.01f);
    EXPECT_TRUE(calls.empty());
    h.StepSeconds(0.02, 0.01f);
    EXPECT_EQ(calls, (std::vector<std::string>{"first@110", "second"}));
    h.ReleaseScreen(At({0, 0}));
    h.StepSeconds(1);
    EXPECT_EQ(calls.size(), 2u);  // the release adds nothing
}

TEST_F(AnimatedButtonPress, TwoQuickPressesRunTheHandlersTwice) {
    Tap(At({0, 0}));
    Tap(At({0, 0}));  // 2 frames later, well within 0.1 s
    h.StepSeconds(0.5);
    EXPECT_EQ(calls.size(), 4u);
}

TEST_F(AnimatedButtonPress, IgnoresOtherButtonsAndPressesWhileNotInteractable) {
    auto& ui = UiSystem::Get();
    ui.Dispatch({engine::PointerEvent::Type::Press, At({0, 0})}, InputButton::Right);
    ui.Dispatch({engine::PointerEvent::Type::Release, At({0, 0})}, InputButton::Right);
    button->interactable = false;
    Tap(At({0, 0}));
    h.StepSeconds(0.5);
    EXPECT_TRUE(calls.empty());

    // Press needs no event and no interactable flag: code presses the button directly.
    button->Press();
    h.StepSeconds(0.2);
    EXPECT_EQ(calls.size(), 2u);
}

TEST_F(AnimatedButtonPress, ADeactivatedButtonDoesNotFireItsPendingPress) {
    Tap(At({0, 0}));
    button->gameObject()->SetActive(false);
    h.StepSeconds(0.5);
    button->Press();  // inactive: nothing is scheduled
    button->gameObject()->SetActive(true);
    h.StepSeconds(0.5);
    EXPECT_TRUE(calls.empty());
}

TEST_F(AnimatedButtonPress, FiresForThePressEvenWhenTheFingerSlidesOff) {
    // The press is taken on the way down; where the finger goes afterwards does not matter.
    Press(At({0, 0}));
    Move(At({0, 200}));
    Release(At({0, 200}));
    h.StepSeconds(0.2);
    EXPECT_EQ(calls.size(), 2u);
}
