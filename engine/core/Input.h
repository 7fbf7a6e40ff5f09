#pragma once
// Pointer and key input. The host (SDL on the desktop, the harness in tests) queues raw events;
// the engine delivers them at the start of a frame: first to the UI (the front-most
// interactable element under the pointer may take a press and everything up to its release),
// and otherwise to the polled state that world objects read, like the board.

#include <functional>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

// The keys the game reads: the back key, screenshots, and keyboard play (a cursor moved by the
// arrows, picked up with Space or Return, the hint key, the booster keys 1 to 5).
enum class KeyCode {
    None,
    Escape,
    F11,
    F12,
    Space,
    Return,
    Left,
    Right,
    Up,
    Down,
    H,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5
};

struct PointerEvent {
    enum class Type { Press, Move, Release };
    Type type = Type::Press;
    Vector2 screen;  // pixels, origin bottom-left, y up
};

class PointerSink {
public:
    virtual ~PointerSink() = default;
    // Return true to take the event (a taken press also takes the moves and the release).
    virtual bool OnPointer(const PointerEvent& e) = 0;
};

class InputState {
public:
    void QueuePointer(PointerEvent e) { m_queue.push_back(e); }
    void QueueKey(KeyCode k) { m_keys.push_back(k); }
    // Mouse wheel notches (positive: away from the player, "up").
    void QueueWheel(float notches) { m_wheel += notches; }
    void SetPointerSink(PointerSink* sink) { m_sink = sink; }
    PointerSink* pointerSink() const { return m_sink; }

    // Called by the engine at the start of each frame.
    void BeginFrame();

    bool down = false, held = false, up = false;
    Vector2 position;
    std::vector<KeyCode> keysDown;
    float scrollDelta = 0;  // wheel notches of this frame

private:
    std::vector<PointerEvent> m_queue;
    std::vector<PointerEvent> m_delivering;  // the frame's events, kept for its room
    std::vector<KeyCode> m_keys;
    PointerSink* m_sink = nullptr;
    bool m_captured = false;
    float m_wheel = 0;
};

// The polled view, as game code reads it.
struct Input {
    static bool GetMouseButtonDown(int button = 0);
    static bool GetMouseButton(int button = 0);
    static bool GetMouseButtonUp(int button = 0);
    static Vector3 mousePosition();
    static bool GetKeyDown(KeyCode key);
    static float mouseScrollDelta();
};

struct Screen {
    static inline int width = 720;
    static inline int height = 1280;
    static inline Rect safeArea{0, 0, 720, 1280};
    static inline float dpi = 96;
    // False when nothing draws the frames (a headless run): motions that only pose pictures
    // may skip the posing, never their timing or their callbacks.
    static inline bool drawn = true;
};

}  // namespace engine
