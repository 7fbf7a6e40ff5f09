#pragma once
// The engine: owns the scene tree, the routine scheduler and the frame systems, and runs one
// frame in a fixed order (Tick). There is one engine at a time; tests make a fresh one each.

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/time/Routine.h"

namespace engine {

class Scene {
public:
    std::string name;
    std::vector<GameObject*> roots;
};

// A frame system driven by the engine at its place in the frame (tweens, UI, audio).
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void Tick() {}
    // For fast-forward: the earliest time something scheduled happens (infinity: nothing).
    virtual double NextEventTime() const { return std::numeric_limits<double>::infinity(); }
    // The engine is being torn down or the scene changes: drop what refers to old objects.
    virtual void Clear() {}
};

enum class SystemSlot { Tweens, Ui, Count };

class Engine;
namespace detail {
extern Engine* g_engine;  // the current engine; Engine::Current() reads it
}  // namespace detail

// One of the engine's per-frame lists: only the behaviours it has to call now (started, active
// and enabled, overriding the call, not resting), in creation order, so a frame costs nothing
// for the idle ones. A behaviour that stops being called leaves a hole that keeps its creation
// order, pruned after the pass; one that comes back takes its place by creation order. During a
// pass, one that joins ahead of the running entry is called this pass, one behind it is not,
// as if every behaviour stood in one fixed line.
class BehaviourList {
public:
    explicit BehaviourList(uint32_t Behaviour::*slot) : m_slot(slot) {}
    // Mostly nothing changes (a behaviour told again what it already is): no call then.
    void SetLive(Behaviour* b, bool live) {
        if ((b->*m_slot != Behaviour::kNotListed) != live) Change(b, live);
    }
    void Remove(Behaviour* b) { SetLive(b, false); }
    // Calls `call` on each entry in order; entries it returns false for leave the list.
    template <class Call>
    void Run(Call call) {
        if (m_holes) Compact();
        m_running = true;
        for (m_cursor = 0; m_cursor < m_items.size(); ++m_cursor) {
            Behaviour* b = m_items[m_cursor].b;
            if (b && !call(b)) Remove(b);
        }
        m_running = false;
        if (m_holes) Compact();
    }
    // Drops the holes, keeping the order (not during a pass).
    void Compact();
    size_t size() const { return m_items.size(); }
    bool empty() const { return m_items.empty(); }
    void clear() { m_items.clear(); }

private:
    struct Entry {
        uint64_t order;
        Behaviour* b;  // nullptr: a hole
    };
    void Change(Behaviour* b, bool live);
    uint32_t Behaviour::*m_slot;
    std::vector<Entry> m_items;
    size_t m_cursor = 0;
    bool m_running = false;
    bool m_holes = false;
};

class Engine {
public:
    struct Options {
        uint64_t seed = 1;
        int screenWidth = 720;
        int screenHeight = 1280;
    };
    Engine();
    explicit Engine(Options options);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Asked by nearly every engine call (every component added, woken or destroyed): inline.
    static Engine& Current() {
        if (!detail::g_engine) NoEngine();
        return *detail::g_engine;
    }
    static bool HasCurrent() { return detail::g_engine != nullptr; }

    // One frame of `dt` seconds. The order is the contract every routine and test relies on.
    void Tick(float dt);
    bool InTick() const { return m_inTick; }

    // Seconds until the next scheduled happening (timer, tween end, delayed destroy, fixed step
    // awaited by a routine); 0 when some routine polls every frame. Used to fast-forward.
    double TimeToNextEvent() const;
    // Ticks until `done` holds or `limitSeconds` of simulated time pass. With fastForward the
    // clock jumps from event to event (frames of `frameDt` only while a routine polls every
    // frame); without it every frame is `frameDt`. Returns whether `done` held.
    bool RunUntil(const std::function<bool()>& done, double limitSeconds, float frameDt = 1.f / 60.f,
                  bool fastForward = true);

    Scheduler& scheduler() { return m_scheduler; }
    InputState& input() { return m_input; }

    EngineSystem* GetSystem(SystemSlot slot) const { return m_systems[size_t(slot)].get(); }
    void SetSystem(SystemSlot slot, std::unique_ptr<EngineSystem> system);
    template <class T>
    T* System(SystemSlot slot) {
        if (!m_systems[size_t(slot)]) m_systems[size_t(slot)] = std::make_unique<T>();
        return static_cast<T*>(m_systems[size_t(slot)].get());
    }

    // Scenes.
    Scene& activeScene() { return m_activeScene; }
    Scene& persistentScene() { return m_persistent; }
    void RegisterScene(const std::string& name, std::function<void()> builder);
    bool HasScene(const std::string& name) const { return m_sceneBuilders.count(name) != 0; }
    void LoadScene(const std::string& name);
    void DontDestroyOnLoad(GameObject* obj);

    // Awake of components added while a template is being built waits until the whole tree
    // exists, so components see the fields their template set.
    void BeginDeferAwake() { ++m_deferAwake; }
    void EndDeferAwake();

    size_t BehaviourCount() const { return m_behaviourCount; }

    // The game asks to end the run; the host's loop stops after the frame.
    void RequestQuit() { m_quitRequested = true; }
    bool QuitRequested() const { return m_quitRequested; }

private:
    friend class GameObject;
    friend class Behaviour;
    [[noreturn]] static void NoEngine();
    void RegisterBehaviour(Behaviour* b);
    // A behaviour was woken or enabled: one waiting for its Start goes back in line.
    void Wakened(Behaviour* b);
    // Its enabled flag, its object's activity or its destruction changed. One that has not
    // started is in no list yet, whatever changed.
    void LivenessChanged(Behaviour* b) {
        if (b->m_started) StartedLivenessChanged(b);
    }
    void StartedLivenessChanged(Behaviour* b);
    // Being destroyed: out of the per-frame lists, whatever else holds.
    void Unlist(Behaviour* b) {
        m_updateList.Remove(b);
        m_fixedList.Remove(b);
    }
    void QueueDestroy(GameObject* obj, double when);
    void QueueDestroy(Component* c, double when);
    void RunStarts();
    void RunUpdates();
    void RunFixedUpdates();
    void RunDestroys();
    void DoLoadScene(const std::string& name);
    void DestroyAllIn(Scene& scene);
    void ForgetBehaviours(std::vector<Behaviour*>& gone);
    void CompactLists();

    Scheduler m_scheduler;
    InputState m_input;
    std::unique_ptr<EngineSystem> m_systems[size_t(SystemSlot::Count)];
    Scene m_activeScene;
    Scene m_persistent{"DontDestroyOnLoad", {}};
    std::unordered_map<std::string, std::function<void()>> m_sceneBuilders;
    std::string m_pendingScene;
    bool m_hasPendingScene = false;

    size_t m_behaviourCount = 0;
    uint64_t m_startOrder = 0;
    // Behaviours to start, in creation order; those that cannot start yet (inactive, disabled)
    // wait outside it, counted, until they are woken.
    std::vector<Behaviour*> m_pendingStart;
    size_t m_dormant = 0;
    bool m_pendingUnsorted = false;
    std::vector<Behaviour*> m_starting;  // the list RunStarts is going through
    BehaviourList m_updateList{&Behaviour::m_updateSlot};
    BehaviourList m_fixedList{&Behaviour::m_fixedSlot};

    struct PendingObject {
        Handle<GameObject> obj;
        double when;
    };
    struct PendingComponent {
        Handle<Component> comp;
        double when;
    };
    std::vector<PendingObject> m_destroyObjects;
    std::vector<PendingObject> m_dueObjects;  // RunDestroys' own, kept for its room
    std::vector<PendingComponent> m_destroyComponents;

    std::vector<Component*> m_wakeQueue;
    std::vector<std::vector<Component*>> m_spareWakeQueues;
    int m_deferAwake = 0;
    double m_fixedAccumulator = 0;
    bool m_inTick = false;
    bool m_holes = false;
    int m_batchDepth = 0;  // nulls left in the per-frame lists by destruction mid-tick
    bool m_tearingDown = false;
    bool m_quitRequested = false;
};

struct SceneManager {
    static void LoadScene(const std::string& name) { Engine::Current().LoadScene(name); }
    static const std::string& GetActiveSceneName() { return Engine::Current().activeScene().name; }
};

inline void DontDestroyOnLoad(GameObject* obj) {
    Engine::Current().DontDestroyOnLoad(obj);
}

}  // namespace engine
