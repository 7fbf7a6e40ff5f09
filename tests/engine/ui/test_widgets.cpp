/*
 * Drives the widgets with simulated taps, typed text and edit keys, then reads back their state
 * and what they reported to their listeners. Whatever depends on time, such as the end of an
 * animation clip, is checked after stepping the harness h. The draw-list test needs no input: it
 * builds a small tree and compares the flat list of items made from it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Animator.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Mask.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiDrawList.h"
#include "tests/engine/ui/UiTestSupport.h"

using namespace ui_test;

namespace {
class Widgets : public ::testing::Test, public UiFixture {};
}  // namespace

TEST_F(Widgets, ToggleFlipsOnClickShowsItsCheckMarkAndReports) {
    GameObject* box = Box("Music", {0, 0}, {100, 100});
    GameObject* check = Box("Checkmark", {0, 0}, {80, 80}, box);
    // The mark lies over the middle of the box, right where the taps land; with its flag off the
    // box itself is hit.
    check->GetComponent<Image>()->raycastTarget = false;
    auto* toggle = box->AddComponent<Toggle>();
    toggle->graphic = check->GetComponent<Image>();
    std::vector<bool> reported;
    toggle->onValueChanged.AddListener([&](bool on) { reported.push_back(on); });

    Tap(At({0, 0}));
    // One tap leads to off, so a new toggle starts out on.
    EXPECT_FALSE(toggle->isOn());
    EXPECT_FALSE(check->GetComponent<Image>()->enabled());
    Tap(At({0, 0}));
    EXPECT_TRUE(toggle->isOn());
    EXPECT_TRUE(check->GetComponent<Image>()->enabled());
    toggle->SetIsOnWithoutNotify(false);  // restoring a stored setting says nothing
    EXPECT_EQ(reported, (std::vector<bool>{false, true}));
}

TEST_F(Widgets, InputFieldTakesTypedTextWhileFocusedWithinItsLimit) {
    GameObject* box = Box("FriendId", {0, 0}, {400, 80});
    GameObject* label = Element("Text", {0.5f, 0.5f}, {0.5f, 0.5f}, {380, 60}, {0, 0}, box);
    auto* shown = label->AddComponent<Text>();
    shown->raycastTarget = false;
    GameObject* hint = Element("Placeholder", {0.5f, 0.5f}, {0.5f, 0.5f}, {380, 60}, {0, 0}, box);
    auto* placeholder = hint->AddComponent<Text>();
    placeholder->raycastTarget = false;
    auto* field = box->AddComponent<InputField>();
    field->textComponent = shown;
    field->placeholder = placeholder;
    field->characterLimit = 5;
    std::vector<std::string> ended;
    field->onEndEdit.AddListener([&](const std::string& t) { ended.push_back(t); });

    TextInput("ignored");  // nothing focused yet
    EXPECT_FALSE(WantsTextInput());
    Tap(At({0, 0}));
    EXPECT_TRUE(field->isFocused());
    EXPECT_TRUE(WantsTextInput());
    TextInput("Zoë");
    TextInput("\xff\x01");  // a stray byte and a control character are dropped
    TextInput("😀");
    EditKeyInput(EditKey::Backspace);  // removes the whole emoji, not one of its bytes
    EXPECT_EQ(field->text, "Zoë");
    // Three characters are held, so two of these four still fit: the emoji and a; b and c are
    // dropped.
    TextInput("😀abc");  // the limit counts characters, not bytes
    EXPECT_EQ(field->text, "Zoë😀a");
    h.StepFrames(1);
    EXPECT_EQ(shown->text, "Zoë😀a");
    EXPECT_FALSE(placeholder->enabled());
    EditKeyInput(EditKey::Return);
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ended, (std::vector<std::string>{"Zoë😀a"}));

    // Digits only; a press elsewhere ends the edit, Escape puts the old text back.
    field->contentType = InputField::ContentType::IntegerNumber;
    field->SetTextWithoutNotify("");
    Tap(At({0, 0}));
    // The letter and the minus sign are both dropped, leaving 1, 2 and 3.
    TextInput("12a-3");
    EXPECT_EQ(field->text, "123");
    Press(At({0, 500}));  // the world
    EXPECT_TRUE(WorldSawPress());
    Release(At({0, 500}));
    EXPECT_EQ(ended.back(), "123");
    Tap(At({0, 0}));
    // 123 plus 45 is exactly five characters, so the limit cuts nothing and Escape has a real
    // change to undo.
    TextInput("45");
    EditKeyInput(EditKey::Escape);
    EXPECT_EQ(field->text, "123");
    EXPECT_EQ(ended.back(), "123");
}

// The first string is 1 + 2 + 4 = 7 bytes for three characters, and cutting the second to two
// characters keeps 3 bytes. A limit above the length returns the text whole.
TEST(Utf8, CountsAndCutsWholeCharacters) {
    EXPECT_EQ(CountCharacters("añ😀"), 3u);
    EXPECT_EQ(TruncateCharacters("añ😀b", 2), "añ");
    EXPECT_EQ(TruncateCharacters("ab", 5), "ab");
}

TEST_F(Widgets, AnimatorPlaysItsDefaultStateMovesOnAndRejectsUnknownStates) {
    GameObject* popup = Box("Popup", {0, 0}, {300, 300});
    std::vector<std::string> played;
    // Builds a clip that writes its own name to played each time it starts or comes round, which
    // makes the list a record of plays.
    auto clip = [&](const char* what, float length, std::string next = "", bool loop = false) {
        return AnimationClip{length, [&played, what](GameObject&) { played.push_back(what); }, loop,
                             std::move(next)};
    };
    auto* anim = popup->AddComponent<Animator>();
    anim->AddState("Open", clip("open", 0.3f));
    anim->AddState("Close", clip("close", 0.3f, "Gone"));
    anim->AddState("Gone", clip("gone", 0));
    anim->AddState("Pulse", clip("pulse", 0.5f, "", true));
    anim->defaultState = "Open";
    // Added after creation, so it starts the way a re-enabled popup would.
    popup->SetActive(false);
    popup->SetActive(true);
    EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(0).IsName("Open"));
    EXPECT_FALSE(anim->GetCurrentAnimatorStateInfo(1).IsName("Open"));
    h.StepSeconds(1);
    EXPECT_TRUE(anim->IsInState("Open"));  // stays at its end

    anim->Play("Missing");
    EXPECT_TRUE(anim->IsInState("Open"));
    EXPECT_TRUE(h.LogContains("no state named 'Missing'"));

    anim->Play("Close");
    // 0.2 s is inside the 0.3 s clip; the next 0.2 s bring it to 0.4 s, past the end, so Close
    // hands over to its next state.
    h.StepSeconds(0.2);
    EXPECT_TRUE(anim->IsInState("Close"));
    h.StepSeconds(0.2);
    EXPECT_TRUE(anim->IsInState("Gone"));

    anim->Play("Pulse");
    // Rounds of 0.5 s start at 0, 0.5 and 1.0 s, so 1.2 s give three pulses.
    h.StepSeconds(1.2);
    EXPECT_EQ(played, (std::vector<std::string>{"open", "close", "gone", "pulse", "pulse", "pulse"}));
}

TEST_F(Widgets, DrawListFollowsCanvasAndSiblingOrderWithFinalColoursAndClips) {
    // Made before the panel yet expected last: the canvas's order of 5 decides, not the time of
    // making.
    Canvas* front = Canvas::CreateRoot("Front", 5);
    GameObject* onFront = GameObject::Create("OnFront", front->transform());
    RectTransform::Of(onFront)->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {10, 10}, {0, 0});
    onFront->AddComponent<Image>();

    GameObject* panel = Box("Panel", {0, 0}, {400, 400});
    panel->AddComponent<CanvasGroup>()->alpha = 0.5f;
    panel->AddComponent<RectMask2D>();
    GameObject* icon = Box("Icon", {100, 0}, {100, 50}, panel);
    icon->GetComponent<Image>()->color = {1, 0, 0, 0.8f};
    icon->transform()->localRotation = 90;
    icon->transform()->localScale = {-1, 1, 1};
    GameObject* caption = Element("Caption", {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 40}, {0, -150}, panel);
    caption->AddComponent<Text>()->text = "Hi";
    Box("Hidden", {0, 0}, {10, 10}, panel)->SetActive(false);

    std::vector<DrawItem> items;
    BuildDrawList(items);
    std::vector<std::string> order;
    for (auto& it : items) order.push_back(it.graphic->gameObject()->name);
    EXPECT_EQ(order, (std::vector<std::string>{"Panel", "Icon", "Caption", "OnFront"}));

    const DrawItem& i = items[1];
    EXPECT_FLOAT_EQ(i.color.a, 0.4f);  // 0.8 x the group's 0.5
    EXPECT_TRUE(i.flipX);
    EXPECT_FLOAT_EQ(i.rotation, 90);
    // The panel's centre is at (360, 640) on the screen and the icon sits 100 to the right of it.
    // The rect is the one before rotation about that pivot: 460 - 50 = 410 and 640 - 25 = 615.
    EXPECT_NEAR(i.pivot.x, 460, 1e-3f);
    EXPECT_NEAR(i.pivot.y, 640, 1e-3f);
    ExpectRect(i.rect, {410, 615, 100, 50}, "unrotated icon");
    EXPECT_FALSE(items[0].clipped);  // a mask clips what is below it, not itself
    ASSERT_TRUE(i.clipped);
    ExpectRect(i.clip, {160, 440, 400, 400}, "panel clip");
    EXPECT_NE(dynamic_cast<const Text*>(items[2].graphic), nullptr);
}
