/*
 * Checks the life of a popup from its opener to its removal, using small templates registered by
 * the fixture instead of the game's own. An opener builds the template under the popup canvas
 * behind a dim background, and the popup then fades, animates and removes both after a delay. The
 * tests step the harness clock to just before and just after each deadline, so the durations are
 * part of what is checked. Drawing order and touch blocking both follow from the order of the
 * canvas's children. The fixture resets audio, preferences and templates around each test because
 * they are shared by the whole process.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/core/Templates.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/time/Time.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiDrawList.h"
#include "game/app/Popup.h"
#include "game/app/PopupOpener.h"
#include "game/audio/AudioManager.h"
#include "game/audio/SoundSettings.h"
#include "tests/support/Harness.h"

using namespace engine;
using engine::ui::AnimatedButton;
using engine::ui::AnimationClip;
using engine::ui::Animator;
using engine::ui::Canvas;
using engine::ui::Image;
using engine::ui::RectTransform;

namespace {

// A popup template as the game's are built: a 500 x 600 panel with the Popup behaviour, an
// animator whose states are `openState` and `closeState`, and a close button (an
// AnimatedButton at the panel's top) that calls `closeCall`.
void RegisterTestPopup(const std::string& path, const std::string& name, const char* openState = "Open",
                       const char* closeState = "Close", void (Popup::*closeCall)() = &Popup::Close) {
    // The builder runs later, whenever the template is opened, so it copies what it needs. The two
    // state names are copied as bare pointers and must therefore outlive the registration, as
    // string literals do.
    Templates::Register(path, [=](Transform* parent) {
        GameObject* root = GameObject::Create(name, parent);
        RectTransform::Of(root)->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {500, 600}, {0, 0});
        root->AddComponent<Image>();
        auto* popup = root->AddComponent<Popup>();
        auto* anim = root->AddComponent<Animator>();
        // The clips animate nothing; the tests look only at which state the animator is in.
        anim->AddState(openState, AnimationClip{0.3f, {}});
        anim->AddState(closeState, AnimationClip{0.3f, {}});
        anim->AddState("Idle", AnimationClip{1, {}});
        anim->defaultState = openState;
        // On the 720 x 1280 screen the panel's centre is at y 640 and its top at 640 + 300 = 940,
        // so the presses at {360, 940} further down land on this button.
        GameObject* close = GameObject::Create("BtnClose", root->transform());
        RectTransform::Of(close)->Place({0.5f, 1}, {0.5f, 1}, {100, 100}, {0, 0});
        close->AddComponent<Image>();
        // Calling through a member pointer lets one builder serve both ways of closing, Close and
        // Closed.
        close->AddComponent<AnimatedButton>()->onClick.AddListener(
            [popup, closeCall] { (popup->*closeCall)(); });
        return root;
    });
}

class PopupFramework : public ::testing::Test {
protected:
    // The harness is a member and so already exists when this body creates objects. Sound is
    // switched on in the preferences before the AudioManager is made, and the templates are
    // registered before a test can open them.
    PopupFramework() {
        PlayerPrefs::Close();
        Audio::Reset();
        PlayerPrefs::SetInt(SoundSettings::kSoundKey, 1);
        GameObject::Create("AudioManager")->AddComponent<AudioManager>();
        popupCanvas = Canvas::CreateRoot(Popup::kCanvasName, 10);
        RegisterTestPopup("Prefabs/Test/LevelPopup", "LevelPopup");
        RegisterTestPopup("Prefabs/Test/TargetPopup", "TargetPopup");
        RegisterTestPopup("Prefabs/Test/RewardShowing", "RewardShowing", "Opened", "Closed", &Popup::Closed);
    }
    // Runs before the harness member is destroyed, so the shared state is emptied while the engine
    // still exists.
    ~PopupFramework() override {
        Templates::Clear();
        PlayerPrefs::Close();
        Audio::Reset();
    }

    // Gives each opener an object of its own. OpenPopup can be called on it at once, with no frame
    // in between, as Open does.
    PopupOpener* MakeOpener(const std::string& path) {
        auto* opener = GameObject::Create("Opener " + path)->AddComponent<PopupOpener>();
        opener->popupPrefab = path;
        return opener;
    }
    GameObject* Open(const std::string& path) {
        MakeOpener(path)->OpenPopup();
        // The newest popup on the canvas.
        auto& kids = popupCanvas->transform()->children();
        // Goes backwards because the newest popup is the last child, and skips the backgrounds,
        // which have no Popup. If an opening fails while an older popup is still there, that older
        // one is returned; null comes back only when there is none.
        for (size_t i = kids.size(); i-- > 0;)
            if (kids[i]->gameObject()->GetComponent<Popup>()) return kids[i]->gameObject();
        return nullptr;
    }
    // Counts from the reset in the constructor, so each test starts at 0 and the number covers all
    // popups closed in it.
    static int CloseSounds() {
        int n = 0;
        for (auto& c : Audio::PlayedClips()) n += c.name == "buttonClose";
        return n;
    }
    // Lists the names in child order, which is also the drawing order: a later name is in front of
    // an earlier one.
    std::vector<std::string> CanvasChildren() const {
        std::vector<std::string> names;
        for (auto* t : popupCanvas->transform()->children()) names.push_back(t->gameObject()->name);
        return names;
    }

    testing_support::Harness h;
    // A plain pointer that does not notice when the canvas is destroyed. After a scene change or a
    // DestroyImmediate neither it nor the helpers that use it, Open and CanvasChildren, may be
    // used.
    Canvas* popupCanvas;
};

}  // namespace

TEST_F(PopupFramework, OpeningPutsThePopupOnTheCanvasOverAFadingDimBackground) {
    GameObject* popup = Open("Prefabs/Test/LevelPopup");
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(popup->name, "LevelPopup(Clone)");
    EXPECT_EQ(GameObject::Find("LevelPopup(Clone)"), popup);
    EXPECT_EQ(CanvasChildren(), (std::vector<std::string>{"PopupBackground", "LevelPopup(Clone)"}));
    EXPECT_TRUE(popup->GetComponent<Animator>()->IsInState("Open"));

    GameObject* bg = popup->GetComponent<Popup>()->m_background.get();
    ASSERT_NE(bg, nullptr);
    auto* image = bg->GetComponent<Image>();
    ASSERT_TRUE(image->sprite);
    // The picture carries the colour; the image's own colour stays white and fades in.
    EXPECT_EQ(image->sprite->tint, (Color{10 / 255.f, 10 / 255.f, 10 / 255.f, 0.6f}));
    EXPECT_EQ(image->material->mainTexture, image->sprite);
    EXPECT_FLOAT_EQ(image->color.a, 0);
    // The fade-in takes 0.4 seconds: 0.2 gives half the alpha, and the further 0.25 goes past the
    // end, where it must stay at exactly 1.
    h.StepSeconds(0.2);
    EXPECT_NEAR(image->color.a, 0.5f, 0.05f);
    h.StepSeconds(0.25);
    EXPECT_FLOAT_EQ(image->color.a, 1);
    EXPECT_EQ(image->color.r, 1);

    Rect full = RectTransform::Of(bg)->GetScreenRect();
    EXPECT_FLOAT_EQ(full.width, 720);
    EXPECT_FLOAT_EQ(full.height, 1280);
    EXPECT_FLOAT_EQ(bg->transform()->localScale.x, 1);
}

TEST_F(PopupFramework, TheBackgroundSwallowsTouchesMeantForWhatIsBehind) {
    Canvas* map = Canvas::CreateRoot("CanvasMap", 0);
    GameObject* levelButton = GameObject::Create("Level 12", map->transform());
    // The button's centre is at y 640 - 500 = 140, below the panel, whose lower edge is at 340.
    // Only the background can stop the press at {360, 140}.
    RectTransform::Of(levelButton)->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {100, 100}, {0, -500});
    levelButton->AddComponent<Image>();
    int clicks = 0;
    levelButton->AddComponent<ui::Button>()->onClick.AddListener([&] { ++clicks; });

    Open("Prefabs/Test/LevelPopup");
    h.PressScreen({360, 140});
    h.StepFrames(1);
    EXPECT_FALSE(Input::GetMouseButtonDown());  // nor does the world get it
    // Released where it was pressed, so the button would count a click if the touch had reached
    // it.
    h.ReleaseScreen({360, 140});
    h.StepFrames(1);
    EXPECT_EQ(clicks, 0);
}

TEST_F(PopupFramework, CloseSoundsAnimatesFadesAndRemovesBothHalfASecondLater) {
    GameObject* popup = Open("Prefabs/Test/LevelPopup");
    h.StepSeconds(1);
    // Handles turn false when their object is destroyed, so they can still be tested after the
    // removal; the raw pointer cannot.
    Handle<GameObject> bg = popup->GetComponent<Popup>()->m_background;
    Handle<GameObject> p = popup;

    popup->GetComponent<Popup>()->Close();
    EXPECT_EQ(CloseSounds(), 1);
    EXPECT_TRUE(popup->GetComponent<Animator>()->IsInState("Close"));
    // The fade-out takes 0.2 seconds, half as long as the fade-in: 0.1 leaves half the alpha, and
    // 0.25 has reached 0 with both objects still alive.
    h.StepSeconds(0.1);
    EXPECT_NEAR(bg->GetComponent<Image>()->color.a, 0.5f, 0.1f);
    h.StepSeconds(0.15);
    EXPECT_FLOAT_EQ(bg->GetComponent<Image>()->color.a, 0);
    h.StepSeconds(0.2);  // 0.45 s after Close
    EXPECT_TRUE(p && bg);
    // Now 0.55 seconds after Close, just past the half second at which popup and background go
    // together.
    h.StepSeconds(0.1);
    EXPECT_FALSE(p || bg);
    EXPECT_TRUE(CanvasChildren().empty());
}

TEST_F(PopupFramework, CloseWhileNotInTheOpenStateStillRemovesThePopupWithoutTheCloseAnimation) {
    GameObject* popup = Open("Prefabs/Test/LevelPopup");
    auto* anim = popup->GetComponent<Animator>();
    // Takes the animator out of its open state. Close then leaves the animation alone, but the
    // removal must keep its half second, or the popup would stay and block the screen.
    anim->Play("Idle");
    Handle<GameObject> p = popup;
    popup->GetComponent<Popup>()->Close();
    EXPECT_TRUE(anim->IsInState("Idle"));
    h.StepSeconds(0.45);
    EXPECT_TRUE(p);
    h.StepSeconds(0.1);
    EXPECT_FALSE(p);
    EXPECT_TRUE(CanvasChildren().empty());
}

TEST_F(PopupFramework, ClosingDuringTheFadeInFadesOutAtOnce) {
    GameObject* popup = Open("Prefabs/Test/LevelPopup");
    auto* image = popup->GetComponent<Popup>()->m_background->GetComponent<Image>();
    // The fade-in is only a quarter done, at about 0.1 / 0.4 = 0.25.
    h.StepSeconds(0.1);
    popup->GetComponent<Popup>()->Close();
    // Compares each frame with the one before: a fade-in still running beside the fade-out would
    // push the alpha up in some frame. The tiny margin allows for rounding.
    for (int frame = 0; frame < 24; ++frame) {  // up to 0.4 s after Close
        float before = image->color.a;
        h.StepFrames(1);
        EXPECT_LE(image->color.a, before + 1e-6f) << "frame " << frame;
    }
    EXPECT_FLOAT_EQ(image->color.a, 0);
}

TEST_F(PopupFramework, TheTargetPopupGoesByItselfAfterThreeSecondsWithoutTheCloseSound) {
    Handle<GameObject> popup = Open("Prefabs/Test/TargetPopup");
    // This template is built like LevelPopup's apart from its path and name, so only these can
    // bring about the different behaviour.
    ASSERT_EQ(popup->name, "TargetPopup(Clone)");
    h.StepSeconds(2.9);
    EXPECT_TRUE(popup);
    h.StepSeconds(0.2);
    EXPECT_FALSE(popup);
    EXPECT_TRUE(CanvasChildren().empty());

    // Closed early by the game, it still makes no close sound.
    Open("Prefabs/Test/TargetPopup")->GetComponent<Popup>()->Close();
    h.StepSeconds(1);
    // The count covers both popups, the one that went by itself and the one closed early.
    EXPECT_EQ(CloseSounds(), 0);
    EXPECT_TRUE(CanvasChildren().empty());
}

TEST_F(PopupFramework, ClosedUsesTheOpenedAndClosedStatesAndTakesLonger) {
    GameObject* popup = Open("Prefabs/Test/RewardShowing");
    Handle<GameObject> p = popup;
    auto* anim = popup->GetComponent<Animator>();
    EXPECT_TRUE(anim->IsInState("Opened"));
    // Pressed through its own close button: 0.1 s for the button, then 0.7 s.
    h.PressScreen({360, 940});
    // Steps of 0.01 seconds place the checks finely enough to tell the button's delay from the
    // popup's.
    h.StepFrames(1, 0.01f);
    h.ReleaseScreen({360, 940});
    h.StepSeconds(0.12, 0.01f);
    EXPECT_TRUE(anim->IsInState("Closed"));
    EXPECT_EQ(CloseSounds(), 1);
    // The removal is due 0.1 + 0.7 = 0.8 seconds after the release. This check comes at 0.72 and
    // the last one at 0.87.
    h.StepSeconds(0.6, 0.01f);
    EXPECT_TRUE(p);
    h.StepSeconds(0.15, 0.01f);
    EXPECT_FALSE(p);
}

TEST_F(PopupFramework, ALaterPopupAndItsBackgroundAreInFrontOfEarlierOnes) {
    GameObject* first = Open("Prefabs/Test/LevelPopup");
    // A second listener beside the template's own, which counts the presses that get through to
    // the first popup.
    int firstCloses = 0;
    first->transform()
        ->Find("BtnClose")
        ->gameObject()
        ->GetComponent<AnimatedButton>()
        ->onClick.AddListener([&] { ++firstCloses; });
    GameObject* second = Open("Prefabs/Test/RewardShowing");
    second->transform()->localPosition = {0, -400, 0};  // moved away: the first popup's button is uncovered
    EXPECT_EQ(CanvasChildren(), (std::vector<std::string>{"PopupBackground", "LevelPopup(Clone)",
                                                          "PopupBackground", "RewardShowing(Clone)"}));

    std::vector<ui::DrawItem> items;
    // The items come from back to front, so each background must stand after everything that
    // belongs to the popup before it.
    ui::BuildDrawList(items);
    std::vector<std::string> order;
    for (auto& it : items) order.push_back(it.graphic->gameObject()->name);
    EXPECT_EQ(order, (std::vector<std::string>{"PopupBackground", "LevelPopup(Clone)", "BtnClose",
                                               "PopupBackground", "RewardShowing(Clone)", "BtnClose"}));

    // The first popup's close button is covered by the second popup's background.
    h.PressScreen({360, 940});
    h.StepFrames(1);
    h.ReleaseScreen({360, 940});
    // Longer than the button's delay of 0.1 seconds, so a press that got through would have been
    // counted by now.
    h.StepSeconds(0.5);
    EXPECT_EQ(firstCloses, 0);
    EXPECT_TRUE(GameObject::Find("LevelPopup(Clone)"));
}

TEST_F(PopupFramework, TheOpenerFindsThePopupCanvasWhenItAppearsOrChanges) {
    // No canvas yet when the opener starts (it outlives scenes); it looks again when opening.
    GameObject::DestroyImmediate(popupCanvas->gameObject());
    // Made after the canvas is gone. From here on the test looks popups up by name, because the
    // fixture's canvas pointer is no longer valid.
    auto* opener = MakeOpener("Prefabs/Test/LevelPopup");
    DontDestroyOnLoad(opener->gameObject());
    h.StepFrames(1);
    opener->OpenPopup();
    EXPECT_TRUE(h.LogContains("no CanvasUIPopup"));
    EXPECT_EQ(GameObject::Find("LevelPopup(Clone)"), nullptr);

    h.engine().RegisterScene("2.MapScene_World1", [] { Canvas::CreateRoot(Popup::kCanvasName, 10); });
    h.LoadScene("2.MapScene_World1");
    opener->OpenPopup();
    GameObject* popup = GameObject::Find("LevelPopup(Clone)");
    ASSERT_NE(popup, nullptr);
    Canvas* first = popup->transform()->parent()->gameObject()->GetComponent<Canvas>();
    ASSERT_NE(first, nullptr);

    h.LoadScene("2.MapScene_World1");  // a scene change takes the popup and the canvas away
    EXPECT_EQ(GameObject::Find("LevelPopup(Clone)"), nullptr);
    // The canvas used for the first opening went away with its scene, so this works only if the
    // opener looks for the new one instead of keeping the old.
    opener->OpenPopup();
    popup = GameObject::Find("LevelPopup(Clone)");
    ASSERT_NE(popup, nullptr);
    EXPECT_NE(popup->transform()->parent(), nullptr);
    EXPECT_EQ(popup->transform()->parent()->gameObject()->name, Popup::kCanvasName);
}

TEST_F(PopupFramework, ABlurMaterialReplacesTheColourOfTheBackground) {
    // This template has neither animator nor image, so it also shows that a popup can open without
    // them.
    Templates::Register("Prefabs/Test/Blurred", [](Transform* parent) {
        GameObject* root = GameObject::Create("Blurred", parent);
        auto* popup = root->AddComponent<Popup>();
        // Set while the template is being built, so the popup already has it when its background
        // is made.
        popup->m_pMatBlur = std::make_shared<ui::Material>(ui::Material{"Blur", nullptr, Color::White()});
        return root;
    });
    GameObject* popup = Open("Prefabs/Test/Blurred");
    auto* image = popup->GetComponent<Popup>()->m_background->GetComponent<Image>();
    EXPECT_EQ(image->material->shader, "Blur");
    EXPECT_FALSE(image->sprite);
    h.StepSeconds(0.5);
    // With no sprite there is no dim tint either; the image fades in to plain white and leaves the
    // look to the blur shader.
    EXPECT_EQ(image->color, Color::White());
}
