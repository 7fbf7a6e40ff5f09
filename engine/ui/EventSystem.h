#pragma once
// Pointer routing for the UI. The UI system is the engine's PointerSink (engine/core/Input.h)
// in SystemSlot::Ui, installed by the first Canvas.
//
// A press goes to the front-most graphic with raycastTarget under the pointer: canvases front
// to back (higher sortingOrder first), inside a canvas later siblings and children before
// earlier ones. Inactive objects, disabled graphics, subtrees of a CanvasGroup that does not
// block raycasts and points outside an enclosing mask are skipped. No such graphic: the press
// goes to the world (the board's polled input).
//
// From the graphic the press looks up its object and parents for handlers (the first object
// with one gets it): IPointerDownHandler receives the press, IPointerClickHandler the click,
// IDragHandler the drag. The element keeps the moves and the release. A click is a release over
// the same click handler that took the press. When the pointer moves more than dragThreshold
// pixels and a drag handler is found, the drag begins there (a scroll view behind a button) and
// the press is no longer a click. A graphic with no handler above it swallows the touch.
//
// The engine's pointer is the primary button; other buttons reach handlers only through
// Dispatch with an explicit button (the desktop host may choose to send them).

#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"

namespace engine::ui {

enum class InputButton { Left, Right, Middle };

struct PointerEventData {
    InputButton button = InputButton::Left;
    Vector2 position;       // screen pixels, origin bottom-left
    Vector2 pressPosition;  // where the press began
    Vector2 delta;          // since the previous event of this press
    bool dragging = false;
    bool eligibleForClick = false;
    Handle<GameObject> pointerPressRaycast;  // the graphic the press hit
    Handle<GameObject> pointerPress;         // the object whose handler took the press
    Handle<GameObject> pointerDrag;          // the object whose drag handler may drag
    Handle<GameObject> pointerEnter;         // the enter handler the pointer is over
    Handle<GameObject> pointerCurrentRaycast;
};

struct IPointerDownHandler {
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
struct IPointerUpHandler {
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
struct IPointerClickHandler {
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
// Enter and exit are reported while a press is held (touch screens have no hover).
struct IPointerEnterHandler {
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& e) = 0;
};
struct IPointerExitHandler {
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& e) = 0;
};
// Told at the press, before any drag, when this object would take a drag (a gliding list stops).
struct IInitializePotentialDragHandler {
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData& e) = 0;
};
struct IBeginDragHandler {
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& e) = 0;
};
struct IDragHandler {
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& e) = 0;
};
struct IEndDragHandler {
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& e) = 0;
};

class UiSystem final : public EngineSystem, public PointerSink {
public:
    // The engine's UI system, installed (and made the pointer sink) on first use.
    static UiSystem& Get();
    // The installed one, or none.
    static UiSystem* Find();

    UiSystem();
    ~UiSystem() override;

    bool OnPointer(const PointerEvent& e) override;
    // The same with a pointer button other than the primary one.
    bool Dispatch(const PointerEvent& e, InputButton button);

    void Tick() override;
    double NextEventTime() const override;
    void Clear() override;

    // The front-most raycast target under a screen point, or none.
    GameObject* Raycast(Vector2 screen) const;
    // Whether the UI holds the current press (the world does not see it).
    bool HasPress() const { return m_pressed; }

    float dragThreshold = 10;  // pixels

private:
    void Press(GameObject* hit, Vector2 screen, InputButton button);
    void Move(Vector2 screen);
    void Release(Vector2 screen);
    void UpdateHover(GameObject* over);

    PointerEventData m_data;
    bool m_pressed = false;
};

}  // namespace engine::ui
