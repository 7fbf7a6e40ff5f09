/*
 * Turns queued raw events into the pointer, key and wheel state for one frame. BeginFrame offers a
 * press to the sink first; if taken, the moves and release after it go there too and the polled
 * pointer state stays as it was. The Input functions only read the current engine's state.
 */
#include "engine/core/Input.h"

#include <algorithm>

#include "engine/core/Engine.h"

namespace engine {

void InputState::BeginFrame() {
    // Most frames nothing was pressed, typed or scrolled, and the last frame's news is gone.
    if (m_queue.empty() && m_keys.empty() && keysDown.empty() && m_wheel == 0 && scrollDelta == 0 && !down &&
        !up)
        return;
    // held and position are kept, so a button stays held through frames without events.
    down = up = false;
    // Swapping hands the old buffer back for reuse instead of allocating each frame.
    keysDown.swap(m_keys);
    m_keys.clear();
    scrollDelta = m_wheel;
    m_wheel = 0;
    m_delivering.swap(m_queue);  // a sink may queue more: they wait for the next frame
    m_queue.clear();
    for (const auto& e : m_delivering) {
        switch (e.type) {
            case PointerEvent::Type::Press:
                if (m_sink && m_sink->OnPointer(e)) {
                    m_captured = true;
                    break;
                }
                // A press and release in the same frame leave down and up both true and held
                // false.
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
    m_delivering.clear();
}

// The button number is ignored: there is one pointer state.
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
