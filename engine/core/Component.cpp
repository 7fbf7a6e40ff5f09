/*
 * Switches behaviours on and off and manages their routines. SetEnabled stores the new state and
 * tells the engine before any callback runs, so the per-frame lists already match when user code
 * is entered. Routines go to the engine's scheduler under a key made from the behaviour's id,
 * which later stops or counts them together.
 */
#include "engine/core/Component.h"

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace engine {
namespace {
// Generation 2 with index 5 gives 0x200000005, so ids sharing an index but not a generation get
// different keys.
uint64_t OwnerKey(const Object* o) {
    return (uint64_t(o->id().generation) << 32) | o->id().index;
}
}  // namespace

void Behaviour::SetEnabled(bool on) {
    if (m_enabled == on) return;
    m_enabled = on;
    if (gameObject()) Engine::Current().LivenessChanged(this);
    GameObject* go = gameObject();
    if (!go || !go->activeInHierarchy() || IsBeingDestroyed()) return;
    if (on) {
        if (!m_awoken) {
            m_awoken = true;
            Awake();
        }
        // Awake may itself call SetEnabled, so both flags are read again: OnEnable is neither sent
        // twice nor sent to a behaviour just switched off.
        if (!m_enableSent && m_enabled) {
            m_enableSent = true;
            OnEnable();
        }
        Engine::Current().Wakened(this);
    } else if (m_enableSent) {
        // Cleared before the call, so a nested SetEnabled cannot deliver OnDisable twice.
        m_enableSent = false;
        OnDisable();
    }
}

void Behaviour::SetUpdating(bool on) {
    if (m_updateIdle == !on) return;
    m_updateIdle = !on;
    if (gameObject()) Engine::Current().LivenessChanged(this);
}

bool Behaviour::isActiveAndEnabled() const {
    return m_enabled && gameObject() && gameObject()->activeInHierarchy() && !IsBeingDestroyed();
}

Coroutine Behaviour::StartCoroutine(Routine routine) {
    if (!gameObject() || !gameObject()->activeInHierarchy() || IsBeingDestroyed()) {
        Debug::LogWarning("Coroutine couldn't be started because the game object '" +
                          (gameObject() ? gameObject()->name : std::string("?")) + "' is inactive");
        return {};
    }
    m_ownsRoutines = true;
    return Engine::Current().scheduler().Start(std::move(routine), OwnerKey(this));
}

void Behaviour::StopCoroutine(Coroutine c) {
    Engine::Current().scheduler().Stop(c);
}

void Behaviour::StopAllCoroutines() {
    if (!m_ownsRoutines) return;
    m_ownsRoutines = false;
    Engine::Current().scheduler().StopOwner(OwnerKey(this));
}

size_t Behaviour::RunningCoroutines() const {
    if (!m_ownsRoutines) return 0;
    return Engine::Current().scheduler().CountOwner(OwnerKey(this));
}

}  // namespace engine
