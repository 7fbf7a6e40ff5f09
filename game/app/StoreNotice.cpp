/*
 * Keeps one hidden object alive through scene changes and has it look each frame for a waiting
 * notice from PlayerPrefs. Update takes the text, logs it and builds a modal card. While that card
 * exists, found by its name, no further notice is taken, so notices queue one card at a time.
 */
#include "game/app/StoreNotice.h"

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/hud/UIKit.h"

using namespace engine;

// Repeated calls are harmless, since an object already bearing the name ends the call.
void StoreNotice::Ensure() {
    if (GameObject::Find(kName)) return;
    GameObject* go = GameObject::Create(kName);
    go->AddComponent<StoreNotice>();
    DontDestroyOnLoad(go);
}

void StoreNotice::Update() {
    if (!PlayerPrefs::HasNotice() || GameObject::Find(kCardName)) return;
    const std::string text = PlayerPrefs::TakeNotice();
    Debug::LogWarning("Told the player: " + text);
    // Above popups and transitions.
    ui::Canvas* canvas = ui::Canvas::CreateRoot(kCardName, 10000);
    GameObject* root = canvas->gameObject();
    DontDestroyOnLoad(root);
    Transform* t = root->transform();
    // Dims and blocks what lies behind until the player has read it.
    GameObject* shade = GameObject::Create("Shade", t);
    ui::RectTransform::Of(shade)->Stretch();
    shade->AddComponent<ui::Image>()->color = {0, 0, 0, 0.6f};
    ui::Image* panel = UIKit::Panel(t, "Card", {0.5f, 0.5f}, {620, 420}, {0, 0}, UIKit::kPanel);
    UIKit::Slice(panel, "Art/PlayScene/UI/Panel.svg", 0.25f, 40);
    Transform* card = panel->transform();
    UIKit::Label(card, "Title", "Saved progress", 40, {0.5f, 1.f}, {560, 60}, {0, -50}, UIKit::kText);
    ui::Text* body = UIKit::Label(card, "Text", text, 28, {0.5f, 0.5f}, {560, 220}, {0, 10}, UIKit::kText);
    body->horizontalOverflow = ui::HorizontalWrapMode::Wrap;
    body->bold = false;
    // Destroying the root removes shade and card together, which also frees the name that Update
    // tests.
    UIKit::Button(card, "OK", "OK", {0.5f, 0.f}, {200, 80}, {0, 60}, UIKit::kButtonGreen,
                  [root] { engine::Destroy(root); });
}
