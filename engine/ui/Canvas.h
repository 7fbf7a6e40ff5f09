#pragma once
// A canvas is the root of a UI tree: a Behaviour on a root object whose Transform maps canvas
// units to the screen. With its CanvasScaler (reference 720 x 1280, matching width) one canvas
// unit is Screen::width / 720 pixels and the canvas is 720 units wide, however tall the screen.
//
// Screen-space overlay (the default): the root's Transform is set every frame to position =
// the screen centre in pixels and scale = the scale factor, so world positions of UI elements
// are screen pixels, and elements of different canvases can be moved between one another.
// Screen-space camera: the same mapping onto the world camera's view, so UI world positions
// are world units (for effects that fly between the board and the UI).
//
// Canvases draw in ascending sortingOrder (ties: the one created first is drawn first);
// inside a canvas, parents before children and children in sibling order (later = in front).
// A Canvas on a non-root object is ignored: its subtree belongs to the enclosing canvas.

#include <string>
#include <vector>

#include "engine/core/Camera.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine::ui {

class CanvasScaler final : public Component {
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    Vector2 referenceResolution{720, 1280};
    float matchWidthOrHeight = 0;  // 0 matches the width, 1 the height
    float scaleFactor = 1;         // for ConstantPixelSize

    float ComputeScaleFactor(float screenWidth, float screenHeight) const;
    std::unique_ptr<Component> Clone() const override;

private:
    // The last answer and what it was worked out from: asked by every layout pass and hit test,
    // it costs two logarithms and a power, and the screen rarely changes.
    struct Memo {
        bool valid = false;
        float width = 0, height = 0, refX = 0, refY = 0, match = 0, result = 1;
    };
    mutable Memo m_memo;
};

class Canvas final : public Behaviour {
public:
    enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera };
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    int sortingOrder = 0;
    Handle<Camera> worldCamera;  // ScreenSpaceCamera; the main camera when empty

    // Pixels per canvas unit (from the CanvasScaler on this object; 1 without one).
    float scaleFactor() const;
    // Canvas size in canvas units: the screen divided by the scale factor.
    Vector2 size() const;
    // Places the root Transform for the current screen and mode.
    void Refresh();

    Vector2 WorldToScreen(Vector3 world) const;
    Vector3 ScreenToWorld(Vector2 screen) const;

    // A root object with a CanvasScaler (720 x 1280, match width) and a Canvas.
    static Canvas* CreateRoot(std::string name, int sortingOrder = 0);

    static const std::vector<Canvas*>& All();
    // Active, enabled root canvases, back to front.
    static std::vector<Canvas*> InDrawOrder();

    Canvas();
    ~Canvas() override;

protected:
    void Awake() override;

private:
    Camera* ViewCamera() const;
};

// Fades and gates a whole subtree: its alpha multiplies every graphic below; interactable false
// disables every selectable below; blocksRaycasts false lets touches pass through the subtree.
class CanvasGroup final : public Component {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;

    std::unique_ptr<Component> Clone() const override;
};

}  // namespace engine::ui
