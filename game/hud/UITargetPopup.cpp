/*
 * Fills four slots with the level's targets, then sends each icon on a curved flight to its
 * matching item on the top bar. Fill lays out the slots and sets up a still picture for an icon
 * where there is one. Start fills once more and then runs one flight per slot. The flights share
 * no state, so a missing icon or destination ends just that flight.
 */
#include "game/hud/UITargetPopup.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/time/Time.h"
#include "engine/tween/Tween.h"
#include "game/hud/UIKit.h"

using namespace engine;

TargetSlot UITargetPopup::Slot(int n) const {
    return TargetSlotOf(*this, n);
}

void UITargetPopup::Start() {
    Fill();  // again: the level may have changed since it was made
    for (int n = 1; n <= 4; ++n) StartCoroutine(FlyToTopBar(n));
}

void UITargetPopup::Fill() {
    for (int n = 1; n <= 4; ++n) {
        TargetSlot slot = Slot(n);
        if (!LayoutTargetSlot(slot, n)) continue;
        ui::Image* icon = slot.icon.get();
        if (!icon) continue;
        icon->gameObject()->SetActive(true);
        if (ui::Image* still = stills[n - 1].get()) {
            still->sprite = icon->sprite;
            still->transform()->localScale = icon->transform()->localScale;
            still->gameObject()->SetActive(true);
        }
    }
}

Routine UITargetPopup::FlyToTopBar(int n) {
    Handle<ui::Image> icon = Slot(n).icon;
    GameObject* destination = GameObject::Find("CanvasUITop/Top/Target/Item" + std::to_string(n));
    Handle<GameObject> dest = destination;
    co_await WaitForFixedUpdate();
    co_await WaitForSeconds(0.5f);
    // Looked up again after the waits, since either object may have been destroyed in the
    // meantime.
    ui::Image* img = icon.get();
    GameObject* to = dest.get();
    if (!img || !to) co_return;
    // The curves are in board units, so the bow is the same on every screen.
    Vector3 from = UIKit::UiToWorld(img->transform()->position());
    Vector3 end = UIKit::UiToWorld(to->transform()->position());
    float midX = from.x + Random::Range(-2.f, 2.f);
    float midY = from.y + Random::Range(-1.f, 0.f);
    const float began = Time::time;
    for (;;) {
        // Clamped so that a late step still draws t = 1 before the loop ends; 0.3 s into the
        // flight t is 0.5.
        float t = std::min((Time::time - began) / 0.6f, 1.f);
        img = icon.get();
        if (!img) co_return;
        img->transform()->SetPosition(UIKit::WorldToUi(
            {UIKit::Curve(from.x, midX, end.x, t), UIKit::Curve(from.y, midY, end.y, t), 0}));
        if (t >= 1) break;
        co_await WaitForFixedUpdate();
    }
    Tween::PunchScale(img->gameObject(), {0.3f, 0.3f, 0}, 0.4f);
}
