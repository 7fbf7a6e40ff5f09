#include "game/app/Popup.h"

#include <string>

#include "engine/core/Debug.h"
#include "engine/core/Sprite.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "game/audio/AudioManager.h"

using namespace engine;

void Popup::Open() {
    AddBackground();
    // The level target popup closes by itself.
    if (gameObject()->name == "TargetPopup(Clone)") {
        GameObject::Destroy(m_background.get(), kTargetPopupLife);
        GameObject::Destroy(gameObject(), kTargetPopupLife);
    }
}

void Popup::AddBackground() {
    // A one-pixel picture of the background colour, pivot in the middle, one pixel per unit.
    auto texture = std::make_shared<Sprite>();
    texture->size = {1, 1};
    texture->pivot = {0.5f, 0.5f};
    texture->tint = backgroundColor;

    GameObject* background = GameObject::Create(kBackgroundName);
    auto* image = background->AddComponent<ui::Image>();
    if (m_pMatBlur) {
        image->material = m_pMatBlur;
        image->color = Color::White();
    } else {
        image->sprite = texture;
        image->material = std::make_shared<ui::Material>(ui::Material{"", texture, Color::White()});
    }
    image->color.a = 0;
    Tween::FadeTo(background, 1, kFadeInTime);

    Transform* canvas = nullptr;
    if (GameObject* c = GameObject::Find(kCanvasName)) canvas = c->transform();
    if (!canvas) {
        Debug::LogWarning(std::string("Popup: no ") + kCanvasName + " for the background of " +
                          gameObject()->name);
        canvas = transform()->parent();
    }
    background->transform()->SetParent(canvas, false);
    background->transform()->localScale = Vector3::one();
    ui::RectTransform::Of(background)->Stretch();  // as large as the canvas, on any screen
    // Inserted at the popup's own place, which pushes the popup one step to the front.
    if (transform()->parent() == canvas)
        background->transform()->SetSiblingIndex(transform()->GetSiblingIndex());
    m_background = background;
}

void Popup::RemoveBackground() {
    GameObject* background = m_background.get();
    if (!background || !background->GetComponent<ui::Image>()) return;
    Tween::Kill(background);  // a fade-in still running must not fight the fade-out
    Tween::FadeTo(background, 0, kFadeOutTime);
}

void Popup::Close() {
    CloseWith("Open", "Close", kCloseTime);
}

void Popup::Closed() {
    CloseWith("Opened", "Closed", kClosedTime);
}

void Popup::CloseWith(const char* openState, const char* closeState, float destroyAfter) {
    m_closing = true;
    if (gameObject()->name.find("TargetPopup") == std::string::npos && AudioManager::instance)
        AudioManager::instance->ButtonCloseAudio();
    if (auto* animator = gameObject()->GetComponent<ui::Animator>();
        animator && animator->GetCurrentAnimatorStateInfo(0).IsName(openState))
        animator->Play(closeState);
    // A closing popup takes no more presses: an action pressed twice would be paid twice.
    std::vector<ui::Selectable*> buttons;
    gameObject()->GetComponentsInChildren(buttons, true);
    for (ui::Selectable* b : buttons) b->interactable = false;
    RemoveBackground();
    GameObject::Destroy(m_background.get(), destroyAfter);
    GameObject::Destroy(gameObject(), destroyAfter);
}
