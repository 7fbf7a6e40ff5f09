#include "engine/core/Component.h"

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace engine {
namespace {
uint64_t OwnerKey(const Object* o) {
    return (uint64_t(o->id().generation) << 32) | o->id().index;
}
}  // namespace

void Behaviour::SetEnabled(bool on) {
    if (m_enabled == on) return;
    m_enabled = on;
    GameObject* go = gameObject();
    if (!go || !go->activeInHierarchy() || IsBeingDestroyed()) return;
    if (on) {
        if (!m_awoken) {
            m_awoken = true;
            Awake();
        }
        if (!m_enableSent && m_enabled) {
            m_enableSent = true;
            OnEnable();
        }
    } else if (m_enableSent) {
        m_enableSent = false;
        OnDisable();
    }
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
    return Engine::Current().scheduler().Start(std::move(routine), OwnerKey(this));
}

void Behaviour::StopCoroutine(Coroutine c) {
    Engine::Current().scheduler().Stop(c);
}

void Behaviour::StopAllCoroutines() {
    Engine::Current().scheduler().StopOwner(OwnerKey(this));
}

size_t Behaviour::RunningCoroutines() const {
    return Engine::Current().scheduler().CountOwner(OwnerKey(this));
}

}  // namespace engine
