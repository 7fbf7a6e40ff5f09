#pragma once
// A named node of the scene tree with a Transform and components.

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/memory/SmallBlocks.h"

namespace engine {

class Scene;
class Engine;

namespace detail {
extern const std::string& g_noTemplate;  // "", usable from any static constructor
}  // namespace detail

// An object's components, the transform first (kept in recycled memory: every piece has one).
using ComponentList =
    std::vector<std::unique_ptr<Component>, memory::SmallAllocator<std::unique_ptr<Component>>>;

class GameObject final : public Object {
public:
    // Objects belong to the engine; make them with Create and end them with Destroy.
    static GameObject* Create(std::string name, Transform* parent = nullptr);
    // Deferred: the object and its children are removed at the end of the frame in which
    // `delay` seconds have passed. Nothing is freed in the middle of a frame.
    static void Destroy(GameObject* obj, float delay = 0);
    static void Destroy(Component* component, float delay = 0);
    // For tools and tests outside a frame: removes at once.
    static void DestroyImmediate(GameObject* obj);

    // "A/B/C" resolves from a root object by names; a bare name is the first active object with
    // that name anywhere (depth first, scene order).
    static GameObject* Find(std::string_view pathOrName);
    // A copy of an object tree, named "<name>(Clone)". Components that cannot be copied are
    // left out; objects made from a template are copied by making the template again.
    static GameObject* Instantiate(GameObject* original, Transform* parent = nullptr);

    Transform* transform() { return m_transform; }
    const Transform* transform() const { return m_transform; }

    void SetActive(bool active);
    bool activeSelf() const { return m_activeSelf; }
    bool activeInHierarchy() const { return m_activeInHierarchy; }
    bool IsBeingDestroyed() const { return m_destroying; }
    Scene* scene() const;

    // The template path this object was made from ("" when built by hand). Inline: pools look
    // through their objects by it.
    const std::string& templatePath() const { return *m_templatePath; }
    void SetTemplatePath(std::string_view path);

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    template <class T>
    T* GetComponent() const {
        for (auto& c : m_components)
            if (auto* t = ComponentCast<T>(c.get()); t && !c->IsBeingDestroyed()) return t;
        return nullptr;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !m_activeInHierarchy) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (auto* child : m_transform->children())
            if (auto* t = child->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !m_activeInHierarchy) return;
        for (auto& c : m_components)
            if (auto* t = ComponentCast<T>(c.get()); t && !c->IsBeingDestroyed()) out.push_back(t);
        for (auto* child : m_transform->children())
            child->gameObject()->GetComponentsInChildren(out, includeInactive);
    }
    const ComponentList& components() const { return m_components; }

    // A note left by a walk over the tree (the UI's hit test marks where its targets are), so
    // a later step of the same walk can pass over unmarked parts. Walks number their notes.
    uint32_t walkMark() const { return m_walkMark; }
    void SetWalkMark(uint32_t mark) const { m_walkMark = mark; }

    ~GameObject() override;

private:
    explicit GameObject(std::string name);
    void Attach(std::unique_ptr<Component> c);
    void Wake(Component* c);
    // Mostly nothing changes (a re-parented piece stays active): no call then.
    void UpdateActiveInHierarchy(bool parentActive) {
        if ((parentActive && m_activeSelf) != m_activeInHierarchy)
            ChangeActiveInHierarchy(!m_activeInHierarchy);
    }
    void ChangeActiveInHierarchy(bool now);
    void DeliverActivation(bool nowActive);
    void DestroyNow();
    static void StopRoutinesOf(Engine& e, Behaviour* b);
    static const std::string* InternPath(std::string_view path);

    Transform* m_transform = nullptr;
    ComponentList m_components;
    bool m_activeSelf = true;
    bool m_activeInHierarchy = true;
    bool m_destroying = false;
    mutable uint32_t m_walkMark = 0;
    Scene* m_scene = nullptr;  // for root objects: the scene whose roots list holds them
    // Interned: every piece made names its template (never null: the empty path by default).
    const std::string* m_templatePath = &detail::g_noTemplate;
    friend class Engine;
    friend class Templates;
    friend class Transform;
    friend struct SceneManager;
};

// Shorthands used throughout the game code.
inline void Destroy(GameObject* obj, float delay = 0) {
    GameObject::Destroy(obj, delay);
}
inline GameObject* Instantiate(GameObject* original, Transform* parent = nullptr) {
    return GameObject::Instantiate(original, parent);
}

}  // namespace engine
