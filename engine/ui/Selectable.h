#pragma once
// Pressable elements. Selectable holds what they share: `interactable` and the pressed look.
// A non-interactable element still catches touches with its graphic (so a greyed-out button
// does not let a tap through to the board) but does nothing with them.
//
// Pressed look (transition): ColorTint sets the target graphic's stateTint to pressedColor
// while pressed and disabledColor while not interactable; Scale multiplies the object's
// localScale by pressedScale while pressed and restores it on release.
//
// Button: onClick runs on a click (press and release on the button, no drag taken over).
// AnimatedButton: the popup button; onClick runs 0.1 s after the press itself (see below).
// Toggle: a click flips isOn, shows or hides `graphic` and raises onValueChanged.

#include "engine/time/Routine.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiEvent.h"

namespace engine::ui {

class Selectable : public Behaviour, public IPointerDownHandler, public IPointerUpHandler {
public:
    enum class Transition { None, ColorTint, Scale };

    bool interactable = true;
    Transition transition = Transition::ColorTint;
    Handle<UiGraphic> targetGraphic;  // tinted; the graphic on this object when empty
    Color normalColor = Color::White();
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float pressedScale = 0.92f;

    // interactable, active and enabled, and no CanvasGroup above that forbids it.
    bool IsInteractable() const;
    bool IsPressed() const { return m_pressed; }

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;

protected:
    Selectable() = default;
    void Update() override;
    void OnDisable() override;
    void ApplyTint();
    UiGraphic* Target() const;

private:
    void EndPress();
    bool m_pressed = false;
    bool m_scaled = false;
    Vector3 m_scaleBefore;
};

class Button : public Selectable, public IPointerClickHandler {
public:
    UiEvent<> onClick;
    void OnPointerClick(PointerEventData& e) override;
};

// Presses are taken on the way down: OnPointerDown ignores all but the primary button and
// presses while not interactable, then calls Press. Press (which needs no event) schedules
// one invocation of the onClick handlers, in registration order, 0.1 s later, if the button is
// active; each press schedules its own, so two quick presses run the handlers twice. The
// invocation is dropped when the button is deactivated or destroyed first.
class AnimatedButton : public Selectable {
public:
    static constexpr float kDelay = 0.1f;

    UiEvent<> m_OnClick;
    UiEvent<>& onClick = m_OnClick;

    AnimatedButton() { transition = Transition::Scale; }
    void OnPointerDown(PointerEventData& e) override;
    void Press();

private:
    Routine InvokeLater();
};

class Toggle : public Selectable, public IPointerClickHandler {
public:
    Handle<UiGraphic> graphic;  // the check mark: enabled while on
    UiEvent<bool> onValueChanged;

    bool isOn() const { return m_isOn; }
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);
    void OnPointerClick(PointerEventData& e) override;

protected:
    void Awake() override;

private:
    void RefreshGraphic();
    bool m_isOn = true;
};

}  // namespace engine::ui
