#pragma once
// The behaviour every popup template carries. A popup lives on the popup canvas
// ("CanvasUIPopup") over a dimming background of its own that fades in, directly behind it and
// in front of every popup opened before it. Closing plays the popup's closing animation, fades
// the background out and removes both a little later.

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"

class Popup : public engine::Behaviour {
public:
    static constexpr const char* kCanvasName = "CanvasUIPopup";
    static constexpr const char* kBackgroundName = "PopupBackground";
    static constexpr float kFadeInTime = 0.4f;
    static constexpr float kFadeOutTime = 0.2f;
    static constexpr float kCloseTime = 0.5f;   // Close: until the popup and background go
    static constexpr float kClosedTime = 0.7f;  // Closed: the same for the longer animations
    static constexpr float kTargetPopupLife = 3.f;

    engine::Color backgroundColor{10 / 255.f, 10 / 255.f, 10 / 255.f, 0.6f};
    // When set, the background is drawn with this (a blurred backdrop) instead of the colour.
    std::shared_ptr<engine::ui::Material> m_pMatBlur;
    engine::Handle<engine::GameObject> m_background;

    void Open();
    void Close();
    void Closed();
    void AddBackground();
    void RemoveBackground();
    // Closing has begun: the popup is on its way out and takes no presses.
    bool IsClosing() const { return m_closing; }

private:
    bool m_closing = false;
    void CloseWith(const char* openState, const char* closeState, float destroyAfter);
};
