#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <typeinfo>

#include "engine/core/TypeCache.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

namespace engine::ui {
namespace {

bool Alive(Component* c) {
    if (c->IsBeingDestroyed()) return false;
    if (auto* b = ComponentCast<Behaviour>(c)) return b->isActiveAndEnabled();
    return c->gameObject() && c->gameObject()->activeInHierarchy();
}

template <class I>
bool HasHandler(GameObject* g) {
    for (auto& c : g->components())
        if (ComponentCast<I>(c.get()) && Alive(c.get())) return true;
    return false;
}

// The object on `from` or above that handles I.
template <class I>
GameObject* HandlerObject(GameObject* from) {
    for (Transform* t = from ? from->transform() : nullptr; t; t = t->parent())
        if (HasHandler<I>(t->gameObject())) return t->gameObject();
    return nullptr;
}

// Calls f on every live handler of I on `target` (collected first: a handler may add components).
template <class I, class F>
void Execute(GameObject* target, F&& f) {
    if (!target) return;
    std::vector<I*> handlers;
    for (auto& c : target->components())
        if (auto* h = ComponentCast<I>(c.get()); h && Alive(c.get())) handlers.push_back(h);
    for (auto* h : handlers) f(*h);
}

// What a component is to the hit test, found once per component type: a hit test asks every
// component of every active element about five types.
struct HitRoles {
    bool group = false, rect = false, rectMask = false, mask = false;
    std::int32_t graphicOffset = -1;  // to the UiGraphic inside it, or -1
};
HitRoles RolesOf(Component* c) {
    static thread_local TypeCache<HitRoles, 1024> table;
    bool made = false;
    HitRoles* kept = table.Find(&typeid(*c), made);
    if (kept && !made) return *kept;
    HitRoles r;
    r.group = dynamic_cast<CanvasGroup*>(c) != nullptr;
    r.rect = dynamic_cast<RectTransform*>(c) != nullptr;
    r.rectMask = dynamic_cast<RectMask2D*>(c) != nullptr;
    r.mask = dynamic_cast<Mask*>(c) != nullptr;
    auto* g = dynamic_cast<UiGraphic*>(c);
    r.graphicOffset = g ? std::int32_t(reinterpret_cast<char*>(g) - reinterpret_cast<char*>(c)) : -1;
    if (kept) *kept = r;
    return r;
}

// Each hit test's number for the objects it marks as holding a live target at or below them.
uint32_t g_hitPass = 0;

// Front to back: children (last first) before their parent. An unmarked object has no live
// target at or below it, so nothing there can be hit.
GameObject* HitIn(Transform* t, Vector2 screen, bool blocking) {
    GameObject* g = t->gameObject();
    if (g->walkMark() != g_hitPass) return nullptr;
    if (!g->activeInHierarchy() || g->IsBeingDestroyed()) return nullptr;
    // One pass over the components: the first live one of each kind, as GetComponent finds.
    CanvasGroup* group = nullptr;
    RectTransform* rt = nullptr;
    RectMask2D* rectMask = nullptr;
    Mask* mask = nullptr;
    bool target = false;
    for (auto& u : g->components()) {
        Component* c = u.get();
        const HitRoles r = RolesOf(c);
        if (r.graphicOffset >= 0 && !target) {
            auto* graphic = reinterpret_cast<UiGraphic*>(reinterpret_cast<char*>(c) + r.graphicOffset);
            target = graphic->raycastTarget && graphic->isActiveAndEnabled();
        }
        if (c->IsBeingDestroyed()) continue;
        if (r.group && !group) group = static_cast<CanvasGroup*>(c);
        if (r.rect && !rt) rt = static_cast<RectTransform*>(c);
        if (r.rectMask && !rectMask) rectMask = static_cast<RectMask2D*>(c);
        if (r.mask && !mask) mask = static_cast<Mask*>(c);
    }
    if (group && !group->blocksRaycasts) blocking = false;
    const bool clips = (rectMask && rectMask->isActiveAndEnabled()) || (mask && mask->isActiveAndEnabled());
    bool clipped = clips && rt && !rt->ContainsScreenPoint(screen);
    if (!clipped) {
        auto& kids = t->children();
        for (size_t i = kids.size(); i-- > 0;)
            if (GameObject* hit = HitIn(kids[i], screen, blocking)) return hit;
    }
    if (!blocking || !rt) return nullptr;
    return target && rt->ContainsScreenPoint(screen) ? g : nullptr;
}

std::vector<GameObject*> Chain(GameObject* g) {
    std::vector<GameObject*> out;
    for (Transform* t = g ? g->transform() : nullptr; t; t = t->parent()) out.push_back(t->gameObject());
    return out;
}

}  // namespace

UiSystem& UiSystem::Get() {
    Engine& e = Engine::Current();
    if (auto* existing = dynamic_cast<UiSystem*>(e.GetSystem(SystemSlot::Ui))) return *existing;
    e.SetSystem(SystemSlot::Ui, std::make_unique<UiSystem>());
    return *static_cast<UiSystem*>(e.GetSystem(SystemSlot::Ui));
}

UiSystem* UiSystem::Find() {
    if (!Engine::HasCurrent()) return nullptr;
    return dynamic_cast<UiSystem*>(Engine::Current().GetSystem(SystemSlot::Ui));
}

UiSystem::UiSystem() {
    Engine::Current().input().SetPointerSink(this);
}

UiSystem::~UiSystem() {
    if (Engine::HasCurrent() && Engine::Current().input().pointerSink() == this)
        Engine::Current().input().SetPointerSink(nullptr);
}

GameObject* UiSystem::Raycast(Vector2 screen) const {
    // Only active elements can be hit; the rest sync when next asked or next active.
    RectTransform::SyncedScope synced(true);
    // Most elements are pictures that take no touches: the walk goes only where targets are.
    if (++g_hitPass == 0) g_hitPass = 1;  // 0 is every new object's mark
    for (UiGraphic* graphic : UiGraphic::All()) {
        if (!graphic->raycastTarget || !graphic->isActiveAndEnabled()) continue;
        for (Transform* at = graphic->transform(); at && at->gameObject()->walkMark() != g_hitPass;
             at = at->parent())
            at->gameObject()->SetWalkMark(g_hitPass);
    }
    auto canvases = Canvas::InDrawOrder();
    for (size_t i = canvases.size(); i-- > 0;)
        if (GameObject* hit = HitIn(canvases[i]->transform(), screen, true)) return hit;
    return nullptr;
}

bool UiSystem::OnPointer(const PointerEvent& e) {
    return Dispatch(e, InputButton::Left);
}

bool UiSystem::Dispatch(const PointerEvent& e, InputButton button) {
    switch (e.type) {
        case PointerEvent::Type::Press: {
            GameObject* hit = Raycast(e.screen);
            InputField::PressedOn(hit);  // a press elsewhere ends editing
            if (!hit) return false;
            Press(hit, e.screen, button);
            return true;
        }
        case PointerEvent::Type::Move:
            if (m_pressed) Move(e.screen);
            return true;
        case PointerEvent::Type::Release:
            if (m_pressed) Release(e.screen);
            return true;
    }
    return false;
}

void UiSystem::Press(GameObject* hit, Vector2 screen, InputButton button) {
    m_data = PointerEventData{};
    m_data.button = button;
    m_data.position = m_data.pressPosition = screen;
    m_data.eligibleForClick = true;
    m_data.pointerPressRaycast = hit;
    m_data.pointerCurrentRaycast = hit;
    m_pressed = true;
    UpdateHover(hit);

    GameObject* down = HandlerObject<IPointerDownHandler>(hit);
    GameObject* click = HandlerObject<IPointerClickHandler>(hit);
    m_data.pointerDrag = HandlerObject<IDragHandler>(hit);
    // The press belongs to the down handler, or without one to the click handler.
    m_data.pointerPress = down ? down : click;
    Execute<IInitializePotentialDragHandler>(
        m_data.pointerDrag.get(),
        [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(m_data); });
    Execute<IPointerDownHandler>(down, [&](IPointerDownHandler& h) { h.OnPointerDown(m_data); });
}

void UiSystem::Move(Vector2 screen) {
    m_data.delta = screen - m_data.position;
    m_data.position = screen;
    GameObject* over = Raycast(screen);
    m_data.pointerCurrentRaycast = over;
    UpdateHover(over);

    GameObject* drag = m_data.pointerDrag.get();
    if (drag && !m_data.dragging && (screen - m_data.pressPosition).Magnitude() >= dragThreshold) {
        m_data.dragging = true;
        m_data.eligibleForClick = false;
        Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(m_data); });
        // The drag takes over: a button under the finger is released without a click.
        GameObject* press = m_data.pointerPress.get();
        if (press && press != drag) {
            Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(m_data); });
            m_data.pointerPress.reset();
        }
    }
    if (m_data.dragging)
        if (GameObject* d = m_data.pointerDrag.get())
            Execute<IDragHandler>(d, [&](IDragHandler& h) { h.OnDrag(m_data); });
}

void UiSystem::Release(Vector2 screen) {
    m_data.delta = screen - m_data.position;
    m_data.position = screen;
    GameObject* over = Raycast(screen);
    m_data.pointerCurrentRaycast = over;

    GameObject* press = m_data.pointerPress.get();
    if (press) Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(m_data); });
    GameObject* clickUnder = HandlerObject<IPointerClickHandler>(over);
    if (press && press == clickUnder && m_data.eligibleForClick)
        Execute<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(m_data); });
    if (m_data.dragging)
        if (GameObject* d = m_data.pointerDrag.get())
            Execute<IEndDragHandler>(d, [&](IEndDragHandler& h) { h.OnEndDrag(m_data); });
    UpdateHover(nullptr);
    m_pressed = false;
    m_data.dragging = false;
}

void UiSystem::UpdateHover(GameObject* over) {
    GameObject* old = m_data.pointerEnter.get();
    if (old == over) return;
    auto oldChain = Chain(old), newChain = Chain(over);
    auto inChain = [](const std::vector<GameObject*>& chain, GameObject* g) {
        return std::find(chain.begin(), chain.end(), g) != chain.end();
    };
    m_data.pointerEnter = over;
    for (GameObject* g : oldChain) {
        if (inChain(newChain, g)) break;
        Execute<IPointerExitHandler>(g, [&](IPointerExitHandler& h) { h.OnPointerExit(m_data); });
    }
    for (GameObject* g : newChain) {
        if (inChain(oldChain, g)) break;
        Execute<IPointerEnterHandler>(g, [&](IPointerEnterHandler& h) { h.OnPointerEnter(m_data); });
    }
}

void UiSystem::Tick() {
    // Layouts are brought up to date where they are read: by hit tests, by the draw list and
    // by anchoredPosition. A pass every frame would cost the headless board more than the
    // whole turn it resolves, and a shift found later is the same shift.
}

double UiSystem::NextEventTime() const {
    // A scroll view gliding or springing back changes every frame, so fast-forward steps frames.
    for (ScrollRect* s : ScrollRect::All())
        if (s->IsMoving()) return Time::timeAsDouble;
    return std::numeric_limits<double>::infinity();
}

void UiSystem::Clear() {
    m_pressed = false;
    m_data = PointerEventData{};
}

}  // namespace engine::ui
