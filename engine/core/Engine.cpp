#include "engine/core/Engine.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <typeinfo>

#include "engine/core/Debug.h"
#include "engine/core/Random.h"
#include "engine/core/ServiceSlot.h"
#include "engine/core/TypeCache.h"
#include "engine/time/Time.h"

namespace engine {
namespace detail {
Engine* g_engine = nullptr;
}  // namespace detail
using detail::g_engine;

namespace {
constexpr double kInf = std::numeric_limits<double>::infinity();
}  // namespace

Engine::Engine() : Engine(Options{}) {}

Engine::Engine(Options options) {
    if (g_engine) Debug::LogError("A second engine was created; the newest one is now current");
    g_engine = this;
    Scheduler::SetCurrent(&m_scheduler);
    Time::Reset();
    Random::InitState(options.seed);
    Screen::width = options.screenWidth;
    Screen::height = options.screenHeight;
    Screen::safeArea = {0, 0, float(options.screenWidth), float(options.screenHeight)};
}

Engine::~Engine() {
    // Current while its objects go, even when a newer engine exists: they leave this one's lists.
    Engine* const newest = g_engine;
    Scheduler* const newestScheduler = Scheduler::Current();
    g_engine = this;
    Scheduler::SetCurrent(&m_scheduler);
    m_tearingDown = true;
    m_scheduler.StopAll();
    DestroyAllIn(m_activeScene);
    DestroyAllIn(m_persistent);
    for (auto& s : m_systems) s.reset();
    m_scheduler.StopAll();
    if (newest == this) {
        // Services installed for this run end with it, so the next engine starts unwired.
        ServiceRegistry::ResetAll();
        g_engine = nullptr;
        Scheduler::SetCurrent(nullptr);
    } else {
        g_engine = newest;
        Scheduler::SetCurrent(newestScheduler == &m_scheduler ? nullptr : newestScheduler);
    }
}

void Engine::NoEngine() {
    std::fputs("fatal: no engine exists\n", stderr);
    std::abort();
}

void Engine::SetSystem(SystemSlot slot, std::unique_ptr<EngineSystem> system) {
    m_systems[size_t(slot)] = std::move(system);
}

namespace {
// Appends `b` to `list`, noting its slot.
void Enlist(std::vector<Behaviour*>& list, Behaviour* b, uint32_t Behaviour::*slot) {
    b->*slot = uint32_t(list.size());
    list.push_back(b);
}

// Drops the holes (and entries `drop` picks), keeping the order and the slots in step.
template <class Drop>
void Compact(std::vector<Behaviour*>& list, uint32_t Behaviour::*slot, Drop drop) {
    size_t w = 0;
    for (Behaviour* b : list) {
        if (!b) continue;
        if (drop(b)) {
            b->*slot = Behaviour::kNotListed;
            continue;
        }
        b->*slot = uint32_t(w);
        list[w++] = b;
    }
    list.resize(w);
}

void Compact(std::vector<Behaviour*>& list, uint32_t Behaviour::*slot) {
    Compact(list, slot, [](Behaviour*) { return false; });
}
}  // namespace

void BehaviourList::Change(Behaviour* b, bool isLive) {
    if (!isLive) {
        m_items[b->*m_slot].b = nullptr;
        b->*m_slot = Behaviour::kNotListed;
        m_holes = true;
        return;
    }
    const uint64_t order = b->m_startOrder;
    // Mostly the newest behaviour: it goes at the end.
    size_t at = m_items.size();
    if (!m_items.empty() && m_items.back().order >= order)
        at = size_t(std::lower_bound(m_items.begin(), m_items.end(), order,
                                     [](const Entry& e, uint64_t o) { return e.order < o; }) -
                    m_items.begin());
    if (at < m_items.size() && m_items[at].order == order) {
        m_items[at].b = b;  // back into its own hole
    } else {
        m_items.insert(m_items.begin() + std::ptrdiff_t(at), Entry{order, b});
        for (size_t k = at + 1; k < m_items.size(); ++k)
            if (Behaviour* moved = m_items[k].b) moved->*m_slot = uint32_t(k);
        if (m_running && at <= m_cursor) ++m_cursor;  // joined behind the running entry
    }
    b->*m_slot = uint32_t(at);
}

void BehaviourList::Compact() {
    if (m_running) return;
    m_holes = false;
    size_t w = 0;
    for (size_t i = 0; i < m_items.size(); ++i) {
        Behaviour* b = m_items[i].b;
        if (!b) continue;
        b->*m_slot = uint32_t(w);
        m_items[w++] = m_items[i];
    }
    m_items.resize(w);
}

namespace {
// What a behaviour's type was found not to override: once one of a type has run the base Update
// (or FixedUpdate), the others of that type never join the list for it. Most pieces' components
// would otherwise join both lists when they start, be called once and leave.
struct IdleCalls {
    bool noUpdate = false, noFixedUpdate = false;
};
IdleCalls& IdleCallsOf(const Behaviour* b) {
    static thread_local TypeCache<IdleCalls, 256> table;
    static thread_local IdleCalls spare;  // a full table: nothing is learnt
    bool made = false;
    IdleCalls* kept = table.Find(&typeid(*b), made);
    if (!kept) {
        spare = IdleCalls{};
        return spare;
    }
    return *kept;
}
}  // namespace

void Engine::RegisterBehaviour(Behaviour* b) {
    ++m_behaviourCount;
    b->m_startOrder = ++m_startOrder;
    Enlist(m_pendingStart, b, &Behaviour::m_pendingSlot);
}

void Engine::StartedLivenessChanged(Behaviour* b) {
    const bool live = b->isActiveAndEnabled();
    m_updateList.SetLive(b, live && !b->m_updateIdle && !b->m_noUpdate);
    m_fixedList.SetLive(b, live && !b->m_noFixedUpdate);
}

void Engine::Wakened(Behaviour* b) {
    if (!b->m_dormant || !b->m_awoken || !b->isActiveAndEnabled()) return;
    b->m_dormant = false;
    --m_dormant;
    if (!m_pendingStart.empty()) m_pendingUnsorted = true;
    Enlist(m_pendingStart, b, &Behaviour::m_pendingSlot);
}

void Engine::EndDeferAwake() {
    if (--m_deferAwake > 0) return;
    // Taken whole (a wake may build another template, which queues anew); the emptied lists
    // are kept for their room, as every piece made passes through here.
    std::vector<Component*> queue = std::move(m_wakeQueue);
    if (!m_spareWakeQueues.empty()) {
        m_wakeQueue = std::move(m_spareWakeQueues.back());
        m_spareWakeQueues.pop_back();
    } else {
        m_wakeQueue = {};
    }
    for (Component* c : queue) c->gameObject()->Wake(c);
    queue.clear();
    m_spareWakeQueues.push_back(std::move(queue));
}

// One frame. Each step comes where it does for a reason:
//  1. the clock first, so everything in the frame sees the same time;
//  2. input, so Update reads this frame's presses (the UI takes its share first);
//  3. Start of new behaviours, then Update, over a snapshot: what Update creates runs next frame;
//  4. routines waiting on time, frames or predicates: they see the state Update left;
//  5. tweens, after routines, so a routine that starts a tween sees it move this frame;
//  6. fixed steps (0.02 s) with FixedUpdate and the routines awaiting them, as many as the
//     elapsed time holds, so physics-step logic is independent of the frame rate;
//  7. routines waiting for the end of the frame;
//  8. deferred destruction and a requested scene change, when nothing is running any more.
void Engine::Tick(float dt) {
    if (m_inTick) return;
    m_inTick = true;
    Scheduler::SetCurrent(&m_scheduler);
    dt = std::max(0.f, dt);
    Time::frameCount += 1;
    Time::timeAsDouble += dt;
    Time::time = float(Time::timeAsDouble);
    Time::deltaTime = dt;

    m_input.BeginFrame();
    if (auto* ui = GetSystem(SystemSlot::Ui)) ui->Tick();

    RunStarts();
    RunUpdates();

    m_scheduler.RunFramePhase();

    if (auto* tweens = GetSystem(SystemSlot::Tweens)) tweens->Tick();

    m_fixedAccumulator += dt;
    const double step = Time::fixedDeltaTime;
    while (m_fixedAccumulator + 1e-9 >= step) {
        m_fixedAccumulator -= step;
        Time::fixedTime += step;
        Time::inFixedTimeStep = true;
        Time::time = float(Time::fixedTime);
        Time::deltaTime = float(step);
        RunFixedUpdates();
        m_scheduler.RunFixedPhase();
        Time::inFixedTimeStep = false;
    }
    Time::time = float(Time::timeAsDouble);
    Time::deltaTime = dt;

    m_scheduler.RunEndOfFramePhase();

    RunDestroys();
    if (m_hasPendingScene) {
        m_hasPendingScene = false;
        DoLoadScene(m_pendingScene);
    }
    if (m_holes) {
        m_holes = false;
        CompactLists();
    }
    m_inTick = false;
}

void Engine::RunStarts() {
    if (m_pendingStart.empty()) return;
    if (m_pendingUnsorted) {
        // Woken behaviours take their place by creation order, as if they had waited in line.
        m_pendingUnsorted = false;
        std::erase(m_pendingStart, nullptr);
        std::stable_sort(m_pendingStart.begin(), m_pendingStart.end(),
                         [](Behaviour* a, Behaviour* b) { return a->m_startOrder < b->m_startOrder; });
        for (size_t i = 0; i < m_pendingStart.size(); ++i) m_pendingStart[i]->m_pendingSlot = uint32_t(i);
    }
    // Taken whole: behaviours made by a Start wait for the next frame. Slots point into the
    // taken list until each entry has had its turn, so a destruction meanwhile still finds it.
    m_starting.swap(m_pendingStart);  // the emptied list keeps its room for the next frame
    for (size_t i = 0; i < m_starting.size(); ++i) {
        Behaviour* b = m_starting[i];
        if (!b) continue;
        m_starting[i] = nullptr;
        b->m_pendingSlot = Behaviour::kNotListed;
        if (b->IsBeingDestroyed()) continue;
        if (!b->isActiveAndEnabled() || !b->m_awoken) {
            // Starts on the first frame it is active; until then it costs nothing per frame.
            b->m_dormant = true;
            ++m_dormant;
            continue;
        }
        if (!b->m_started) {
            b->m_started = true;
            const IdleCalls& idle = IdleCallsOf(b);
            b->m_noUpdate = b->m_noUpdate || idle.noUpdate;
            b->m_noFixedUpdate = b->m_noFixedUpdate || idle.noFixedUpdate;
            LivenessChanged(b);
            b->Start();
        }
    }
    m_starting.clear();
}

void Engine::RunUpdates() {
    m_updateList.Run([](Behaviour* b) {
        b->Update();
        if (!b->m_noUpdate) return true;
        IdleCallsOf(b).noUpdate = true;  // the base version: it never needs calling again
        return false;
    });
}

void Engine::RunFixedUpdates() {
    m_fixedList.Run([](Behaviour* b) {
        b->FixedUpdate();
        if (!b->m_noFixedUpdate) return true;
        IdleCallsOf(b).noFixedUpdate = true;
        return false;
    });
}

void Engine::QueueDestroy(GameObject* obj, double when) {
    for (auto& p : m_destroyObjects)
        if (p.obj.get() == obj) {
            p.when = std::min(p.when, when);
            return;
        }
    m_destroyObjects.push_back({obj, when});
}

void Engine::QueueDestroy(Component* c, double when) {
    m_destroyComponents.push_back({c, when});
}

void Engine::RunDestroys() {
    const double now = Time::timeAsDouble + 1e-9;
    if (!m_destroyComponents.empty()) {
        std::vector<PendingComponent> keep;
        auto list = std::move(m_destroyComponents);
        m_destroyComponents.clear();
        for (auto& p : list) {
            Component* c = p.comp.get();
            if (!c) continue;
            if (p.when > now) {
                keep.push_back(p);
                continue;
            }
            GameObject* go = c->gameObject();
            if (auto* b = dynamic_cast<Behaviour*>(c)) {
                c->m_destroyed = true;
                LivenessChanged(b);
                if (b->m_enableSent) {
                    b->m_enableSent = false;
                    b->OnDisable();
                }
                b->StopAllCoroutines();
                if (b->m_awoken) b->OnDestroy();
                std::vector<Behaviour*> gone{b};
                ForgetBehaviours(gone);
            }
            std::erase_if(go->m_components, [c](auto& u) { return u.get() == c; });
        }
        m_destroyComponents.insert(m_destroyComponents.end(), keep.begin(), keep.end());
    }
    if (!m_destroyObjects.empty()) {
        // Most frames nothing is due: the waiting ones stay where they are, nothing is copied.
        m_dueObjects.clear();
        size_t w = 0;
        for (auto& p : m_destroyObjects) {
            if (p.when <= now)
                m_dueObjects.push_back(p);
            else
                m_destroyObjects[w++] = p;
        }
        m_destroyObjects.resize(w);
        for (auto& p : m_dueObjects)
            if (GameObject* g = p.obj.get()) g->DestroyNow();  // a parent may already have taken it
        m_dueObjects.clear();
    }
}

void Engine::ForgetBehaviours(std::vector<Behaviour*>& gone) {
    if (gone.empty()) return;
    // Lists that may be mid-iteration keep their length; holes are skipped and pruned later.
    for (Behaviour* b : gone) {
        if (b->m_forgotten) continue;
        b->m_forgotten = true;
        --m_behaviourCount;
        if (b->m_dormant) {
            b->m_dormant = false;
            --m_dormant;
        }
        if (const uint32_t i = b->m_pendingSlot; i != Behaviour::kNotListed) {
            for (auto* list : {&m_starting, &m_pendingStart})
                if (i < list->size() && (*list)[i] == b) (*list)[i] = nullptr;
            b->m_pendingSlot = Behaviour::kNotListed;
        }
        m_updateList.Remove(b);
        m_fixedList.Remove(b);
    }
    if (!m_inTick && m_batchDepth == 0) {
        CompactLists();
    } else {
        m_holes = true;
    }
}

void Engine::CompactLists() {
    Compact(m_pendingStart, &Behaviour::m_pendingSlot);
    m_updateList.Compact();
    m_fixedList.Compact();
}

double Engine::TimeToNextEvent() const {
    // Behaviours waiting to start are looked at every frame, those not yet active too.
    if (m_hasPendingScene || !m_pendingStart.empty() || m_dormant > 0) return 0;
    if (m_scheduler.NeedsEveryFrame()) return 0;
    double next = m_scheduler.NextWakeTime();
    for (auto& s : m_systems)
        if (s) next = std::min(next, s->NextEventTime());
    for (auto& p : m_destroyObjects) next = std::min(next, p.when);
    for (auto& p : m_destroyComponents) next = std::min(next, p.when);
    if (m_scheduler.WaitsForFixedStep()) next = std::min(next, Time::fixedTime + Time::fixedDeltaTime);
    if (next == kInf) return kInf;
    return std::max(0.0, next - Time::timeAsDouble);
}

bool Engine::RunUntil(const std::function<bool()>& done, double limitSeconds, float frameDt,
                      bool fastForward) {
    const double end = Time::timeAsDouble + limitSeconds;
    while (!done()) {
        double left = end - Time::timeAsDouble;
        if (left <= 1e-9) return false;
        double dt = frameDt;
        if (fastForward) {
            double next = TimeToNextEvent();
            if (next > 0) dt = std::isfinite(next) ? next : std::min(1.0, left);
        }
        Tick(float(std::max(std::min(dt, left), 1e-6)));
    }
    return true;
}

void Engine::RegisterScene(const std::string& name, std::function<void()> builder) {
    m_sceneBuilders[name] = std::move(builder);
}

void Engine::LoadScene(const std::string& name) {
    if (!HasScene(name)) {
        Debug::LogError("Scene '" + name + "' couldn't be loaded because it has not been registered");
        return;
    }
    if (m_inTick) {
        // Changing the tree mid-frame would pull objects from under running code.
        m_pendingScene = name;
        m_hasPendingScene = true;
        return;
    }
    DoLoadScene(name);
}

void Engine::DoLoadScene(const std::string& name) {
    DestroyAllIn(m_activeScene);
    for (auto& s : m_systems)
        if (s) s->Clear();
    m_activeScene.name = name;
    auto it = m_sceneBuilders.find(name);
    if (it != m_sceneBuilders.end()) it->second();
}

void Engine::DestroyAllIn(Scene& scene) {
    auto roots = scene.roots;  // DestroyNow edits the list
    ++m_batchDepth;            // the lists are pruned once, after the last root
    for (auto* r : roots) r->DestroyNow();
    --m_batchDepth;
    scene.roots.clear();
    if (m_holes && !m_inTick) {
        m_holes = false;
        CompactLists();
    }
}

void Engine::DontDestroyOnLoad(GameObject* obj) {
    if (!obj) return;
    while (obj->transform()->parent()) obj = obj->transform()->parent()->gameObject();
    if (obj->m_scene == &m_persistent) return;
    if (obj->m_scene) std::erase(obj->m_scene->roots, obj);
    obj->m_scene = &m_persistent;
    m_persistent.roots.push_back(obj);
}

}  // namespace engine
