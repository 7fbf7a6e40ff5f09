#include "engine/core/Camera.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"

namespace engine {
namespace {
std::vector<Camera*>& Cameras() {
    static std::vector<Camera*> v;
    return v;
}
}  // namespace

Camera::Camera() { Cameras().push_back(this); }
Camera::~Camera() { std::erase(Cameras(), this); }

Camera* Camera::main() {
    for (auto* c : Cameras())
        if (c->isMainCamera && c->isActiveAndEnabled()) return c;
    return nullptr;
}

float Camera::aspect() const { return Screen::height > 0 ? float(Screen::width) / float(Screen::height) : 1.f; }

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    Vector3 c = transform()->position();
    float halfH = orthographicSize, halfW = orthographicSize * aspect();
    float nx = Screen::width > 0 ? screen.x / float(Screen::width) : 0.5f;
    float ny = Screen::height > 0 ? screen.y / float(Screen::height) : 0.5f;
    return {c.x + (nx * 2 - 1) * halfW, c.y + (ny * 2 - 1) * halfH, 0};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    Vector3 c = transform()->position();
    float halfH = orthographicSize, halfW = orthographicSize * aspect();
    float nx = ((world.x - c.x) / halfW + 1) * 0.5f;
    float ny = ((world.y - c.y) / halfH + 1) * 0.5f;
    return {nx * float(Screen::width), ny * float(Screen::height), 0};
}

}  // namespace engine
