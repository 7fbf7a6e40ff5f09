#pragma once
// Fitting the cameras to the screen: the safe-area cut, the orthographic size and canvas
// reference heights by aspect ratio, and backgrounds scaled to cover the view.

#include <array>
#include <string>
#include <vector>

#include "engine/core/Camera.h"
#include "engine/core/Component.h"
#include "engine/core/Sprite.h"
#include "engine/ui/Canvas.h"

// Cuts the camera (and the play scene's UI cameras) above a notch when the safe area is
// notably shorter than the screen, and records the usable size in Configure.
class SafeAreaCamera : public engine::Behaviour {
public:
    static constexpr float kTolerance = 20;  // pixels of difference that are ignored
    static constexpr float kCut = 92;        // pixels taken off the top when cutting

    void Fit();

protected:
    void Awake() override { Fit(); }
};

class CameraResolution : public engine::Behaviour {
public:
    enum class Table { Map, Play };
    Table table = Table::Play;
    std::vector<engine::Handle<engine::Camera>> arrCameraSet;
    engine::Handle<engine::ui::CanvasScaler> pCanvas_UITop_Scaler;
    engine::Handle<engine::ui::CanvasScaler> pCanvas_UIPopup_Scaler;

    // The lookup over the 14 aspect entries: nearest entry within 0.001, else linear
    // interpolation between the neighbours, clamped at both ends.
    static float aiken(float aspect, const std::array<float, 14>& values);
    static const std::array<float, 14>& Aspects();
    static const std::array<float, 14>& MapSizes();
    static const std::array<float, 14>& PlaySizes();
    static const std::array<float, 14>& TopBarHeights();
    static const std::array<float, 14>& PopupHeights();

    void Apply();

protected:
    void Awake() override { Apply(); }
};

// Fits the camera again when the window changes size (the player resized it, or fullscreen).
class RefitOnResize : public engine::Behaviour {
protected:
    void Start() override;
    void Update() override;

private:
    int m_width = 0, m_height = 0;
};

// A background that shows one of its pictures and scales to cover the camera's view.
class ScaleToScreenSize : public engine::Behaviour {
public:
    std::vector<engine::SpriteRef> bg;
    bool chooseSprite = true;  // false: keep the current picture (the tutorial's backdrop)
    float margin = 0.05f;      // the tutorial's backdrop uses none

    void Fit();

protected:
    void Start() override { Fit(); }
};
