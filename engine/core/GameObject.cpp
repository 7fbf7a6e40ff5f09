/*
 * Creates, activates, searches, copies and destroys the nodes of the scene tree. Attach hands a
 * component to its object and registers behaviours with the engine; Wake then sends Awake and
 * OnEnable, at once or later while awakes are deferred. Activity changes walk down the tree,
 * setting each object's flag before its callbacks run. Destruction tells a whole subtree first,
 * then unhooks it, then frees it. Most of this goes through Engine::Current(), so an engine has to
 * exist first.
 */
#include "engine/core/GameObject.h"

#include <algorithm>
#include <deque>
#include <unordered_set>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Templates.h"
#include "engine/time/Time.h"

namespace engine {

namespace {
// A union does not destroy its members by itself, which is what lets the empty destructor leave
// the string usable.
union NoTemplateHolder {
    std::string none;
    constexpr NoTemplateHolder() : none() {}
    ~NoTemplateHolder() {}  // left alone at exit: objects may outlive static destruction
};
// Constant-initialised, so static constructors in other files can already use it, whatever order
// they run in.
constinit NoTemplateHolder g_noTemplateHolder;
}  // namespace

namespace detail {
// The address matters, not just the text: Instantiate tells objects without a template by
// comparing pointers with this string.
constinit const std::string& g_noTemplate = g_noTemplateHolder.none;
}  // namespace detail

namespace {
// Generation in the high half, index in the low: generation 2, index 5 gives 0x200000005. The same
// index under another generation is another owner.
uint64_t OwnerKey(const Object* o) {
    return (uint64_t(o->id().generation) << 32) | o->id().index;
}

Behaviour* AsBehaviour(Component* c) {
    return c->IsBehaviour() ? static_cast<Behaviour*>(c) : nullptr;
}
}  // namespace

// Most behaviours never start a routine: they skip the scheduler's search.
void GameObject::StopRoutinesOf(Engine& e, Behaviour* b) {
    if (!b->m_ownsRoutines) return;
    b->m_ownsRoutines = false;
    e.scheduler().StopOwner(OwnerKey(b));
}

GameObject::GameObject(std::string n) {
    name = std::move(n);
    // The transform bypasses Attach, so it is never registered or queued for waking, and it always
    // takes the first place in the list.
    auto t = std::unique_ptr<Transform>(new Transform());
    t->m_gameObject = this;
    m_transform = t.get();
    m_components.reserve(4);  // the transform and the few most objects get: one allocation
    m_components.push_back(std::move(t));
}

GameObject::~GameObject() = default;

const std::string* GameObject::InternPath(std::string_view path) {
    struct PathHash {
        using is_transparent = void;
        size_t operator()(std::string_view v) const { return std::hash<std::string_view>{}(v); }
    };
    // A few hundred paths at most, kept for the whole run (never destroyed: objects may outlive
    // static destruction).
    static auto* paths = new std::unordered_set<std::string, PathHash, std::equal_to<>>();
    // The transparent hash lets a known path be found without building a string. Set elements keep
    // their address when the table grows, so the returned pointer stays good.
    auto it = paths->find(path);
    if (it == paths->end()) it = paths->emplace(path).first;
    return &*it;
}

void GameObject::SetTemplatePath(std::string_view path) {
    // An empty path must map to the shared empty string, not an interned one, or Instantiate would
    // take the object for a template's.
    m_templatePath = path.empty() ? &detail::g_noTemplate : InternPath(path);
}

GameObject* GameObject::Create(std::string name, Transform* parent) {
    auto* go = new GameObject(std::move(name));
    Engine& e = Engine::Current();
    if (parent) {
        // Only the flag is inherited here, without callbacks: the new object has no behaviours to
        // tell yet.
        go->m_transform->m_parent = parent;
        parent->m_children.push_back(go->m_transform);
        go->m_activeInHierarchy = parent->gameObject()->activeInHierarchy();
    } else {
        // Only objects created as roots get a scene here; scene() climbs to the root to answer for
        // the others.
        go->m_scene = &e.activeScene();
        e.activeScene().roots.push_back(go);
    }
    return go;
}

Scene* GameObject::scene() const {
    const GameObject* root = this;
    while (root->m_transform->parent()) root = root->m_transform->parent()->gameObject();
    return root->m_scene;
}

void GameObject::Attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->m_gameObject = this;
    m_components.push_back(std::move(c));
    Engine& e = Engine::Current();
    if (auto* b = AsBehaviour(raw)) e.RegisterBehaviour(b);
    if (e.m_deferAwake > 0) {
        e.m_wakeQueue.push_back(raw);
    } else {
        Wake(raw);
    }
}

void GameObject::Wake(Component* c) {
    auto* b = AsBehaviour(c);
    // A behaviour on an inactive object gets no Awake yet; DeliverActivation comes back here once
    // the object becomes active.
    if (!b || c->m_destroyed || !m_activeInHierarchy) return;
    if (!b->m_awoken) {
        // Set before the call, so an Awake that leads back here, say by toggling its own object,
        // is not sent twice.
        b->m_awoken = true;
        b->Awake();
    }
    // Awake may have deactivated the object or disabled the behaviour.
    if (m_activeInHierarchy && b->m_enabled && !b->m_enableSent && !c->m_destroyed) {
        b->m_enableSent = true;
        b->OnEnable();
    }
    Engine::Current().Wakened(b);
}

void GameObject::SetActive(bool active) {
    if (m_activeSelf == active) return;
    m_activeSelf = active;
    Transform* p = m_transform->parent();
    // Under an inactive parent only m_activeSelf changes: the combined flag stays false, so no
    // callback runs until the parent is activated.
    UpdateActiveInHierarchy(p ? p->gameObject()->activeInHierarchy() : true);
}

void GameObject::ChangeActiveInHierarchy(bool now) {
    // Every object's flag follows its parent's (creation, re-parenting and this walk keep it
    // so), so an unchanged one has nothing to change below it either: only changes come here.
    m_activeInHierarchy = now;
    Engine& e = Engine::Current();
    for (auto& c : m_components)
        if (auto* b = AsBehaviour(c.get())) e.LivenessChanged(b);
    DeliverActivation(now);  // parents are told before their children
    const auto& kids = m_transform->children();
    if (kids.empty()) return;
    // Copy: a callback may re-parent children (most objects have a few: no allocation then).
    constexpr size_t kFew = 8;
    // Up to 8 children are copied to the stack; a ninth means a vector. Children whose combined
    // flag already matches are passed over, with everything below them.
    if (kids.size() <= kFew) {
        Transform* few[kFew];
        const size_t n = kids.size();
        std::copy(kids.begin(), kids.end(), few);
        for (size_t k = 0; k < n; ++k) few[k]->gameObject()->UpdateActiveInHierarchy(now);
        return;
    }
    auto children = kids;
    for (auto* child : children) child->gameObject()->UpdateActiveInHierarchy(now);
}

void GameObject::DeliverActivation(bool nowActive) {
    Engine& e = Engine::Current();
    // By index, with the size read anew each time: a callback may add components, and the list may
    // move as it grows.
    for (size_t i = 0; i < m_components.size(); ++i) {
        Component* c = m_components[i].get();
        auto* b = AsBehaviour(c);
        if (!b || c->m_destroyed) continue;
        if (nowActive) {
            if (e.m_deferAwake > 0 && !b->m_awoken) continue;  // the wake queue will handle it
            Wake(c);
        } else {
            if (b->m_enableSent) {
                b->m_enableSent = false;
                b->OnDisable();
            }
            // Routines end when their object goes inactive.
            StopRoutinesOf(e, b);
        }
    }
}

void GameObject::Destroy(GameObject* obj, float delay) {
    if (!obj) return;
    Engine& e = Engine::Current();
    // A negative delay counts as none: at time 10, a delay of -1 is due at 10.
    e.QueueDestroy(obj, Time::timeAsDouble + std::max(0.f, delay));
}

void GameObject::Destroy(Component* component, float delay) {
    if (!component) return;
    // An object cannot go without its transform, so destroying the transform means destroying the
    // object.
    if (auto* t = dynamic_cast<Transform*>(component)) {
        Destroy(t->gameObject(), delay);
        return;
    }
    Engine::Current().QueueDestroy(component, Time::timeAsDouble + std::max(0.f, delay));
}

void GameObject::DestroyImmediate(GameObject* obj) {
    if (obj) obj->DestroyNow();
}

void GameObject::DestroyNow() {
    Engine& e = Engine::Current();
    // Tell the whole subtree first, then free it, so OnDestroy may still look at children.
    // The lists are kept for the next destruction (one may run inside another's OnDestroy).
    thread_local std::deque<std::vector<GameObject*>> subtrees;  // deque: growing keeps references
    thread_local std::deque<std::vector<Behaviour*>> gones;
    thread_local size_t depth = 0;
    // Each nested destruction works in its own pair of lists: the outer one uses index 0, one
    // started inside its OnDestroy uses index 1. Leave steps the depth back on every way out.
    if (subtrees.size() <= depth) {
        subtrees.resize(depth + 1);
        gones.resize(depth + 1);
    }
    std::vector<GameObject*>& subtree = subtrees[depth];
    std::vector<Behaviour*>& gone = gones[depth];
    subtree.clear();
    gone.clear();
    ++depth;
    struct Leave {
        size_t& d;
        ~Leave() { --d; }
    } leave{depth};
    auto collect = [&](auto&& self, GameObject* g) -> void {
        subtree.push_back(g);
        for (auto* c : g->m_transform->children()) self(self, c->gameObject());
    };
    collect(collect, this);
    for (auto* g : subtree) {
        g->m_destroying = true;
        for (auto& c : g->m_components) {
            auto* b = AsBehaviour(c.get());
            if (!b || c->m_destroyed) continue;
            // Marked before any callback, so GetComponent no longer finds it and Wake refuses it.
            // One already marked was dealt with earlier and is skipped.
            c->m_destroyed = true;
            e.Unlist(b);
            if (b->m_enableSent) {
                b->m_enableSent = false;
                b->OnDisable();
            }
            StopRoutinesOf(e, b);
            // A behaviour that never got its Awake gets no OnDestroy either.
            if (b->m_awoken) b->OnDestroy();
            StopRoutinesOf(e, b);  // OnDestroy may not start routines that outlive it
        }
    }
    // Only the top of the subtree is unhooked; the objects below are freed along with it.
    if (Transform* p = m_transform->parent()) {
        std::erase(p->m_children, m_transform);
    } else if (Scene* s = m_scene) {
        std::erase(s->roots, this);
    }
    // Gathered again without the m_destroyed check: behaviours skipped above are about to be freed
    // too, so the engine has to forget them as well.
    for (auto* g : subtree)
        for (auto& c : g->m_components)
            if (auto* b = AsBehaviour(c.get())) gone.push_back(b);
    // Out of the engine's lists before the memory goes, so no address can be reused meanwhile.
    e.ForgetBehaviours(gone);
    // Parents were collected before their children, so going backwards frees children first: A, B,
    // C in a chain go as C, B, A.
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) delete *it;
    subtree.clear();
    gone.clear();
}

GameObject* GameObject::Find(std::string_view pathOrName) {
    Engine& e = Engine::Current();
    Scene* scenes[] = {&e.activeScene(), &e.persistentScene()};
    size_t slash = pathOrName.find('/');
    if (slash != std::string_view::npos) {
        std::string_view rootName = pathOrName.substr(0, slash);
        // "A/B/C" splits into root "A" and rest "B/C". If several roots are called "A", the search
        // goes on until one of them has the rest.
        std::string_view rest = pathOrName.substr(slash + 1);
        for (Scene* s : scenes)
            for (auto* root : s->roots)
                if (root->name == rootName)
                    if (Transform* t = root->transform()->Find(rest)) return t->gameObject();
        return nullptr;
    }
    auto search = [&](auto&& self, GameObject* g) -> GameObject* {
        // Nothing below an inactive object is active in the hierarchy, so the whole branch can be
        // skipped.
        if (!g->m_activeInHierarchy) return nullptr;
        if (g->name == pathOrName) return g;
        for (auto* c : g->m_transform->children())
            if (auto* found = self(self, c->gameObject())) return found;
        return nullptr;
    };
    for (Scene* s : scenes)
        for (auto* root : s->roots)
            if (auto* found = search(search, root)) return found;
    return nullptr;
}

GameObject* GameObject::Instantiate(GameObject* original, Transform* parent) {
    if (!original) return nullptr;
    GameObject* copy = nullptr;
    if (original->m_templatePath != &detail::g_noTemplate) {
        copy = Templates::Instantiate(*original->m_templatePath, parent);
        if (copy) {
            // Only the top object's local placement is carried over to the remade copy; a template
            // that yields nothing gives a null result.
            copy->transform()->localPosition = original->transform()->localPosition;
            copy->transform()->localScale = original->transform()->localScale;
            copy->transform()->localRotation = original->transform()->localRotation;
        }
        return copy;
    }
    Engine& e = Engine::Current();
    e.BeginDeferAwake();
    auto clone = [&](auto&& self, GameObject* src, Transform* into) -> GameObject* {
        GameObject* g = Create(src->name, into);
        g->m_activeSelf = src->m_activeSelf;
        // Create assumed the copy itself is active, so the flag is worked out again. Parents are
        // cloned before their children, so the parent's flag is already final.
        g->m_activeInHierarchy = src->m_activeSelf && (into ? into->gameObject()->activeInHierarchy() : true);
        g->transform()->localPosition = src->transform()->localPosition;
        g->transform()->localScale = src->transform()->localScale;
        g->transform()->localRotation = src->transform()->localRotation;
        for (auto& c : src->m_components) {
            // Create has already made the copy's own transform.
            if (ComponentCast<Transform>(c.get()) || c->m_destroyed) continue;
            if (auto dup = c->Clone()) g->Attach(std::move(dup));
        }
        for (auto* child : src->transform()->children()) self(self, child->gameObject(), g->transform());
        return g;
    };
    copy = clone(clone, original, parent);
    // Set before the awakes are released, so they see the final name. Children keep their plain
    // names.
    copy->name = original->name + "(Clone)";
    e.EndDeferAwake();
    return copy;
}

}  // namespace engine
