#pragma once
// Components give objects their behaviour. Behaviour adds the life-cycle calls the engine
// makes (Awake, OnEnable, Start, Update, FixedUpdate, OnDisable, OnDestroy) and routines.

#include <cstdint>
#include <memory>

#include "engine/core/Object.h"
#include "engine/time/Routine.h"

namespace engine {

class GameObject;
class Transform;

class Component : public Object {
public:
    GameObject* gameObject() const { return m_gameObject; }
    Transform* transform() const;
    bool IsBeingDestroyed() const { return m_destroyed; }

    // A copy for Instantiate of a hand-built object; components that return none are left out.
    virtual std::unique_ptr<Component> Clone() const { return nullptr; }

protected:
    Component() = default;

private:
    GameObject* m_gameObject = nullptr;
    bool m_destroyed = false;
    friend class GameObject;
    friend class Engine;
};

class Behaviour : public Component {
public:
    bool enabled() const { return m_enabled; }
    void SetEnabled(bool on);
    bool isActiveAndEnabled() const;

    // Starts a routine owned by this behaviour: it runs at once up to its first wait and is
    // stopped when the behaviour's object is deactivated or destroyed.
    Coroutine StartCoroutine(Routine routine);
    void StopCoroutine(Coroutine c);
    void StopAllCoroutines();
    // Routines this behaviour started that have not ended yet: "is it still busy?" for drivers.
    size_t RunningCoroutines() const;

protected:
    Behaviour() = default;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // The base versions report that they were not overridden, so the engine stops calling
    // them: only behaviours that really update cost anything per frame.
    virtual void Update() { m_noUpdate = true; }
    virtual void FixedUpdate() { m_noFixedUpdate = true; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

private:
    bool m_enabled = true;
    bool m_awoken = false;
    bool m_started = false;
    bool m_enableSent = false;  // OnEnable delivered and OnDisable not yet
    bool m_noUpdate = false;
    bool m_noFixedUpdate = false;
    bool m_inUpdateList = false;
    bool m_inFixedList = false;
    friend class GameObject;
    friend class Engine;
};

}  // namespace engine
