/*
 * Assembles the app's widgets from UIKit pieces and sets the text fitting, sounds and touch
 * behaviour they share. TextButton, IconButton and PopupCard all draw their words through
 * FitLabel, and icons go through Picture so that the button beneath gets the touch. Canvases made
 * here carry a CanvasFit that keeps their scaler in step with the window. Handlers given by the
 * caller are moved or copied into the buttons, so whatever they capture has to stay valid as long
 * as the button does.
 */
#include "game/app/AppUI.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "engine/core/Input.h"
#include "engine/core/Templates.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/app/Popup.h"
#include "game/audio/AudioManager.h"
#include "game/audio/BackgroundMusic.h"
#include "game/hud/UIKit.h"

using namespace engine;

namespace AppUI {

// The result is the scaler's match value: 0 follows the width, 1 the height. A 1080 x 1920 window
// has exactly the reference ratio 0.5625 and gives 0; 1920 x 1080 gives about 1.78 and so 1. A
// height of 0 gives 0 without dividing.
float CanvasFit::MatchFor(int width, int height) {
    return height > 0 && float(width) / float(height) > 720.f / 1280.f ? 1.f : 0.f;
}

// Sets the match value again on each update, so a resized window needs no event to be noticed.
void CanvasFit::Update() {
    if (auto* scaler = gameObject()->GetComponent<ui::CanvasScaler>())
        scaler->matchWidthOrHeight = MatchFor(Screen::width, Screen::height);
}

GameObject* Canvas(const std::string& name, int order) {
    ui::Canvas* canvas = ui::Canvas::CreateRoot(name, order);
    canvas->gameObject()->AddComponent<CanvasFit>();
    return canvas->gameObject();
}

ui::Text* FitLabel(Transform* parent, const std::string& name, const std::string& text, int fontSize,
                   Vector2 anchor, Vector2 size, Vector2 position, Color color) {
    ui::Text* label = UIKit::Label(parent, name, text, fontSize, anchor, size, position, color);
    // Wrapping and truncating keep the text inside the box, which gives the best-fit search a
    // limit to shrink against.
    label->horizontalOverflow = ui::HorizontalWrapMode::Wrap;
    label->verticalOverflow = ui::VerticalWrapMode::Truncate;
    label->resizeTextForBestFit = true;
    // Keeps the minimum from passing the maximum: a label of size 10 gets the range 10 to 10, one
    // of size 34 gets 12 to 34.
    label->resizeTextMinSize = std::min(12, fontSize);
    label->resizeTextMaxSize = fontSize;
    return label;
}

ui::Image* Picture(Transform* parent, const std::string& name, const std::string& art, Vector2 anchor,
                   Vector2 size, Vector2 position) {
    ui::Image* img = UIKit::Panel(parent, name, anchor, size, position, Color::White());
    img->sprite = Art(art);
    img->preserveAspect = true;
    // Without this a picture laid over a button would take the touch meant for it.
    img->raycastTarget = false;
    return img;
}

namespace {
void ClickSound() {
    // The sound is skipped while no AudioManager exists, so buttons also work in a scene without
    // one.
    if (AudioManager::instance) AudioManager::instance->ButtonClickAudio();
}
}  // namespace

ui::AnimatedButton* TextButton(Transform* parent, const std::string& name, const std::string& text,
                               Vector2 anchor, Vector2 size, Vector2 position, Color color,
                               std::function<void()> onClick, bool clickSound, int fontSize) {
    // The button is made with no words and no handler, because both are added below: the sound
    // listener ahead of the caller's, and the label through FitLabel. A 340 x 110 button leaves
    // its label a box of 316 x 98.
    ui::AnimatedButton* button = UIKit::Button(parent, name, "", anchor, size, position, color, {});
    if (clickSound) button->onClick.AddListener(ClickSound);
    if (onClick) button->onClick.AddListener(std::move(onClick));
    if (!text.empty())
        FitLabel(button->transform(), "Text", text, fontSize, kMid, {size.x - 24, size.y - 12}, {0, 0})
            ->outlineWidth = 2;
    // The label is looked up by the name "Text", so renaming it above would lose the outline
    // colour.
    if (auto* t = UIKit::TextAt(button->gameObject(), "Text")) t->outlineColor = Color{0.3f, 0.1f, 0.25f, 1};
    return button;
}

ui::AnimatedButton* IconButton(Transform* parent, const std::string& name, const std::string& art,
                               const std::string& caption, Vector2 anchor, Vector2 position, float size,
                               std::function<void()> onClick) {
    // The disc is both the background and the touch target; the icon on it lets touches through.
    // At size 100 the icon is 62 wide, and the caption is centred 54 below the middle in a box 130
    // wide.
    ui::Image* disc = UIKit::Panel(parent, name, anchor, {size, size}, position, Color::White());
    disc->sprite = Art("Map/IconDisc");
    disc->preserveAspect = true;
    auto* button = disc->gameObject()->AddComponent<ui::AnimatedButton>();
    button->onClick.AddListener(ClickSound);
    if (onClick) button->onClick.AddListener(std::move(onClick));
    Picture(disc->transform(), "Icon", art, kMid, {size * 0.62f, size * 0.62f}, {0, 2});
    if (!caption.empty()) {
        ui::Text* t =
            FitLabel(disc->transform(), "Caption", caption, 22, kMid, {size + 30, 30}, {0, -size / 2 - 4});
        t->outlineWidth = 2;
        t->outlineColor = Color{0.3f, 0.1f, 0.25f, 1};
    }
    return button;
}

void SetAvailable(ui::Selectable* button, bool available) {
    if (!button) return;
    // Greying depends on all three settings together: the button stops being interactable, its
    // transition is a tint, and the tint has a disabled colour. Making it available again leaves
    // that colour set, as it is not used while the button is interactable.
    button->interactable = available;
    button->transition = ui::Selectable::Transition::ColorTint;
    if (!available) button->disabledColor = Color{0.55f, 0.55f, 0.55f, 0.7f};
}

ui::Image* PopupCard(Transform* parent, const std::string& name, Vector2 size, const std::string& title,
                     std::function<void()> onClose) {
    ui::Image* root = UIKit::Panel(parent, name, kMid, size, {0, 0}, UIKit::kPanel);
    UIKit::Slice(root, "Art/PlayScene/UI/Panel.svg", 0.25f, 40);
    GameObject* go = root->gameObject();
    UIKit::AddPopupAnimator(go);
    go->AddComponent<Popup>();
    // An empty title leaves out the ribbon altogether, so code that looks up "Ribbon/Title" needs
    // a card made with a title.
    if (!title.empty()) {
        ui::Image* ribbon = UIKit::Panel(root->transform(), "Ribbon", {0.5f, 1}, {size.x * 0.72f, 86},
                                         {0, -8}, UIKit::kButton);
        UIKit::Slice(ribbon, "Art/PlayScene/UI/Button.svg", 0.3f, 26);
        ribbon->raycastTarget = false;
        ui::Text* t =
            FitLabel(ribbon->transform(), "Title", title, 44, kMid, {size.x * 0.72f - 40, 70}, {0, 4});
        t->outlineWidth = 3;
        t->outlineColor = Color{0.45f, 0.12f, 0.3f, 1};
    }
    // The closure keeps a handle, not a raw pointer, because it lives in the button and may run
    // when the Popup component is already gone.
    Handle<Popup> popup = go->GetComponent<Popup>();
    // A caller's `onClose` replaces the default, so it has to close the card itself.
    auto close = onClose ? onClose : std::function<void()>([popup] {
        if (Popup* p = popup.get()) p->Close();
    });
    UIKit::Button(root->transform(), "BtnClose", "X", {1, 1}, {72, 72}, {-30, -30}, UIKit::kButton, close);
    return root;
}

void AddMusic(const std::string& track, float volume) {
    // Each call creates another object; nothing here looks for one that is already in the scene.
    auto* music = GameObject::Create("BackgroundMusic")->AddComponent<BackgroundMusic>();
    music->musicClip = track;
    music->fCurrenAudioValue = volume;  // kept when the scene's name picks no volume
}

std::string FirstRegistered(std::initializer_list<const char*> paths) {
    // The order of the list is the order of preference: the first registered path wins, even if
    // later ones are registered too.
    for (const char* p : paths)
        if (Templates::Has(p)) return p;
    return {};
}

}  // namespace AppUI
