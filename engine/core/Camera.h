#pragma once
// Orthographic world camera and the conversions between screen pixels and world units.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Camera : public Behaviour {
public:
    float orthographicSize = 5;  // half the view height in world units
    Color backgroundColor = Color::Hex(0x2a1b3d);
    bool isMainCamera = true;
    // The part of the screen the camera draws into, as fractions of the screen (origin
    // bottom-left), so it follows window resizes. The safe-area fitting cuts it shorter.
    Rect rect{0, 0, 1, 1};

    Rect pixelRect() const;  // rect in screen pixels
    void SetPixelRect(Rect pixels);
    float pixelWidth() const { return pixelRect().width; }
    float pixelHeight() const { return pixelRect().height; }

    float aspect() const;  // pixel width / height of the camera's rectangle
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 WorldToScreenPoint(Vector3 world) const;

    static Camera* main();

    Camera();
    ~Camera() override;
};

}  // namespace engine
