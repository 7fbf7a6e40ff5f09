#include "engine/core/Input.h"

#include <algorithm>

#include "engine/core/Engine.h"

namespace engine {

void InputState::BeginFrame() {
    down = up = false;
    keysDown.swap(m_keys);
    m_keys.clear();
    scrollDelta = m_wheel;
    m_wheel = 0;
    auto events = std::move(m_queue);
    m_queue.clear();
    for (const auto& e : events) {
        switch (e.type) {
            case PointerEvent::Type::Press:
                if (m_sink && m_sink->OnPointer(e)) {
                    m_captured = true;
                    break;
                }
                down = held = true;
                position = e.screen;
                break;
            case PointerEvent::Type::Move:
                if (m_captured) {
                    m_sink->OnPointer(e);
                    break;
                }
                position = e.screen;
                break;
            case PointerEvent::Type::Release:
                if (m_captured) {
                    m_captured = false;
                    if (m_sink) m_sink->OnPointer(e);
                    break;
                }
                up = true;
                held = false;
                position = e.screen;
                break;
        }
    }
}

bool Input::GetMouseButtonDown(int) {
    return Engine::Current().input().down;
}
bool Input::GetMouseButton(int) {
    return Engine::Current().input().held;
}
bool Input::GetMouseButtonUp(int) {
    return Engine::Current().input().up;
}
Vector3 Input::mousePosition() {
    return Vector3(Engine::Current().input().position);
}
float Input::mouseScrollDelta() {
    return Engine::Current().input().scrollDelta;
}
bool Input::GetKeyDown(KeyCode key) {
    auto& k = Engine::Current().input().keysDown;
    return std::find(k.begin(), k.end(), key) != k.end();
}

}  // namespace engine
