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

    float aspect() const;  // screen width / height
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 WorldToScreenPoint(Vector3 world) const;

    static Camera* main();

    Camera();
    ~Camera() override;
};

}  // namespace engine
