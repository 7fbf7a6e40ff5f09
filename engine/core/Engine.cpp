#include "engine/core/Engine.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "engine/core/Debug.h"
#include "engine/core/Random.h"
#include "engine/core/ServiceSlot.h"
#include "engine/time/Time.h"

namespace engine {
namespace {
Engine* g_engine = nullptr;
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
    m_tearingDown = true;
    m_scheduler.StopAll();
    DestroyAllIn(m_activeScene);
    DestroyAllIn(m_persistent);
    for (auto& s : m_systems) s.reset();
    m_scheduler.StopAll();
    // Services installed for this run end with it, so the next engine starts unwired.
    if (g_engine == this) ServiceRegistry::ResetAll();
    if (g_engine == this) g_engine = nullptr;
    if (Scheduler::Current() == &m_scheduler) Scheduler::SetCurrent(nullptr);
}

Engine& Engine::Current() {
    if (!g_engine) {
        std::fputs("fatal: no engine exists\n", stderr);
        std::abort();
    }
    return *g_engine;
}

bool Engine::HasCurrent() {
    return g_engine != nullptr;
}

void Engine::SetSystem(SystemSlot slot, std::unique_ptr<EngineSystem> system) {
    m_systems[size_t(slot)] = std::move(system);
}

void Engine::RegisterBehaviour(Behaviour* b) {
    m_behaviours.push_back(b);
    m_pendingStart.push_back(b);
    b->m_inUpdateList = b->m_inFixedList = true;
    m_updateList.push_back(b);
    m_fixedList.push_back(b);
}

void Engine::EndDeferAwake() {
    if (--m_deferAwake > 0) return;
    auto queue = std::move(m_wakeQueue);
    m_wakeQueue.clear();
    for (Component* c : queue) c->gameObject()->Wake(c);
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
        std::erase(m_pendingStart, nullptr);
        std::erase(m_updateList, nullptr);
        std::erase(m_fixedList, nullptr);
    }
    m_inTick = false;
}

void Engine::RunStarts() {
    if (m_pendingStart.empty()) return;
    auto pending = std::move(m_pendingStart);
    m_pendingStart.clear();
    for (Behaviour* b : pending) {
        if (!b) continue;
        if (b->IsBeingDestroyed()) continue;
        if (!b->isActiveAndEnabled() || !b->m_awoken) {
            m_pendingStart.push_back(b);  // starts on the first frame it is active
            continue;
        }
        if (!b->m_started) {
            b->m_started = true;
            b->Start();
        }
    }
}

void Engine::RunUpdates() {
    size_t n = m_updateList.size();
    bool prune = false;
    for (size_t i = 0; i < n; ++i) {
        Behaviour* b = m_updateList[i];
        if (!b || !b->m_started || !b->isActiveAndEnabled()) continue;
        b->Update();
        if (b->m_noUpdate) prune = true;
    }
    if (prune)
        std::erase_if(m_updateList, [](Behaviour* b) {
            if (b && b->m_noUpdate) b->m_inUpdateList = false;
            return b && b->m_noUpdate;
        });
}

void Engine::RunFixedUpdates() {
    size_t n = m_fixedList.size();
    bool prune = false;
    for (size_t i = 0; i < n; ++i) {
        Behaviour* b = m_fixedList[i];
        if (!b || !b->m_started || !b->isActiveAndEnabled()) continue;
        b->FixedUpdate();
        if (b->m_noFixedUpdate) prune = true;
    }
    if (prune)
        std::erase_if(m_fixedList, [](Behaviour* b) {
            if (b && b->m_noFixedUpdate) b->m_inFixedList = false;
            return b && b->m_noFixedUpdate;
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
        std::vector<PendingObject> due, keep;
        for (auto& p : m_destroyObjects) (p.when <= now ? due : keep).push_back(p);
        m_destroyObjects = std::move(keep);
        for (auto& p : due)
            if (GameObject* g = p.obj.get()) g->DestroyNow();  // a parent may already have taken it
    }
}

void Engine::ForgetBehaviours(std::vector<Behaviour*>& gone) {
    if (gone.empty()) return;
    std::unordered_set<Behaviour*> set(gone.begin(), gone.end());
    auto dead = [&](Behaviour* b) { return b && set.count(b); };
    std::erase_if(m_behaviours, dead);
    // Lists that may be mid-iteration keep their length; holes are skipped and pruned later.
    for (auto& b : m_pendingStart)
        if (dead(b)) b = nullptr;
    for (auto& b : m_updateList)
        if (dead(b)) b = nullptr;
    for (auto& b : m_fixedList)
        if (dead(b)) b = nullptr;
    if (!m_inTick) {
        std::erase(m_pendingStart, nullptr);
        std::erase(m_updateList, nullptr);
        std::erase(m_fixedList, nullptr);
    } else {
        m_holes = true;
    }
}

double Engine::TimeToNextEvent() const {
    if (m_hasPendingScene || !m_pendingStart.empty()) return 0;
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
    for (auto* r : roots) r->DestroyNow();
    scene.roots.clear();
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
