#include "engine/core/Camera.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"

namespace engine {
namespace {
// Constant-initialised rather than a function's static: the main camera is asked for every
// frame, and the guard of a function's static cost more than the look-up.
union CameraList {
    std::vector<Camera*> cameras;
    constexpr CameraList() : cameras() {}
    ~CameraList() {}  // left alone at exit: cameras may outlive static destruction
};
constinit CameraList g_cameras;

std::vector<Camera*>& Cameras() {
    return g_cameras.cameras;
}
}  // namespace

Camera::Camera() {
    Cameras().push_back(this);
}
Camera::~Camera() {
    std::erase(Cameras(), this);
}

Camera* Camera::main() {
    // Asked every frame by the board and the layout, mostly of one or two cameras.
    for (auto* c : Cameras())
        if (c->isMainCamera && c->isActiveAndEnabled()) return c;
    return nullptr;
}

Rect Camera::pixelRect() const {
    float w = float(Screen::width), h = float(Screen::height);
    return {rect.x * w, rect.y * h, rect.width * w, rect.height * h};
}

void Camera::SetPixelRect(Rect pixels) {
    float w = float(Screen::width), h = float(Screen::height);
    if (w <= 0 || h <= 0) return;
    rect = {pixels.x / w, pixels.y / h, pixels.width / w, pixels.height / h};
}

float Camera::aspect() const {
    Rect r = pixelRect();
    return r.height > 0 ? r.width / r.height : 1.f;
}

// Screen points are pixels of the whole screen; the camera's view fills its own rectangle.
Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    Vector3 c = transform()->position();
    Rect r = pixelRect();
    float halfH = orthographicSize, halfW = orthographicSize * aspect();
    float nx = r.width > 0 ? (screen.x - r.x) / r.width : 0.5f;
    float ny = r.height > 0 ? (screen.y - r.y) / r.height : 0.5f;
    return {c.x + (nx * 2 - 1) * halfW, c.y + (ny * 2 - 1) * halfH, 0};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    Vector3 c = transform()->position();
    Rect r = pixelRect();
    float halfH = orthographicSize, halfW = orthographicSize * aspect();
    float nx = ((world.x - c.x) / halfW + 1) * 0.5f;
    float ny = ((world.y - c.y) / halfH + 1) * 0.5f;
    return {r.x + nx * r.width, r.y + ny * r.height, 0};
}

}  // namespace engine
