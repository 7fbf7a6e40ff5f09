/*
 * Turns pointer events into the pressed look and the actions of buttons and toggles. Selectable
 * keeps the press state and applies tint or scale; the derived classes check IsInteractable again
 * before they act, since it can change between press and click.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"

namespace engine::ui {

bool Selectable::IsInteractable() const {
    if (!interactable || !isActiveAndEnabled()) return false;
    // Starts at this object and goes up to the root; a single forbidding group is enough, and an
    // inner one cannot lift it.
    for (Transform* t = transform(); t; t = t->parent())
        if (auto* group = t->gameObject()->GetComponent<CanvasGroup>(); group && !group->interactable)
            return false;
    return true;
}

UiGraphic* Selectable::Target() const {
    if (UiGraphic* g = targetGraphic.get()) return g;
    return gameObject()->GetComponent<UiGraphic>();
}

void Selectable::ApplyTint() {
    if (transition != Transition::ColorTint) return;
    if (UiGraphic* g = Target())
        g->stateTint = !IsInteractable() ? disabledColor : m_pressed ? pressedColor : normalColor;
}

// Reapplied each frame because `interactable` and the groups above can change without any call
// reaching this object.
void Selectable::Update() {
    ApplyTint();
}

void Selectable::OnPointerDown(PointerEventData& e) {
    if (e.button != InputButton::Left || !IsInteractable()) return;
    m_pressed = true;
    // Without the m_scaled guard a second press would save the shrunken scale as the original, and
    // release would leave the element at 0.92.
    if (transition == Transition::Scale && !m_scaled) {
        m_scaled = true;
        m_scaleBefore = transform()->localScale;
        transform()->localScale = {m_scaleBefore.x * pressedScale, m_scaleBefore.y * pressedScale,
                                   m_scaleBefore.z};
    }
    ApplyTint();
}

void Selectable::OnPointerUp(PointerEventData&) {
    EndPress();
}

void Selectable::EndPress() {
    m_pressed = false;
    // Tests m_scaled rather than `transition`, so the scale is restored even if the transition was
    // changed during the press.
    if (m_scaled) {
        m_scaled = false;
        transform()->localScale = m_scaleBefore;
    }
    ApplyTint();
}

void Selectable::OnDisable() {
    EndPress();
}

void Button::OnPointerClick(PointerEventData& e) {
    if (e.button != InputButton::Left || !IsInteractable()) return;
    onClick.Invoke();
}

void AnimatedButton::OnPointerDown(PointerEventData& e) {
    // The base returns nothing to say it refused the press, so the same test is needed here to
    // keep Press from running.
    if (e.button != InputButton::Left || !IsInteractable()) return;
    Selectable::OnPointerDown(e);
    Press();
}

void AnimatedButton::Press() {
    if (!gameObject()->activeInHierarchy()) return;
    StartCoroutine(InvokeLater());
}

Routine AnimatedButton::InvokeLater() {
    co_await WaitForSeconds(kDelay);
    m_OnClick.Invoke();
}

void Toggle::Awake() {
    RefreshGraphic();
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    m_isOn = on;
    RefreshGraphic();
}

void Toggle::SetIsOn(bool on) {
    // Stops a listener that sets the same value again from recursing.
    if (on == m_isOn) return;
    SetIsOnWithoutNotify(on);
    onValueChanged.Invoke(on);
}

void Toggle::OnPointerClick(PointerEventData& e) {
    if (e.button != InputButton::Left || !IsInteractable()) return;
    SetIsOn(!m_isOn);
}

void Toggle::RefreshGraphic() {
    if (UiGraphic* g = graphic.get()) g->SetEnabled(m_isOn);
}

}  // namespace engine::ui
