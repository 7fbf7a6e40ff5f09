#pragma once
// A small state player for UI animations. Each named state has a clip: a function that starts
// tweens or sets values on the object, and a length. Play(name) runs the clip at once; after
// `length` seconds the state moves on to `next` when one is given, repeats when it loops, and
// otherwise stays (a popup stays in "Open" until it is closed). defaultState plays whenever
// the animator is enabled (so a popup's opening plays when it is created).
//
//   auto* anim = popup->AddComponent<Animator>();
//   anim->AddState("Open", {0.3f, [](GameObject& g) { Tween::ScaleTo(&g, Vector3::one(), 0.3f); }});
//   anim->AddState("Close", {0.3f, [](GameObject& g) { Tween::ScaleTo(&g, Vector3::zero(), 0.3f); }});
//   anim->defaultState = "Open";

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/time/Routine.h"

namespace engine {
class GameObject;
}

namespace engine::ui {

struct AnimationClip {
    float length = 0;
    std::function<void(GameObject&)> play;
    bool loop = false;
    std::string next;  // state to go to when the clip ends ("" stays)

    AnimationClip() = default;
    AnimationClip(float seconds, std::function<void(GameObject&)> start, bool loops = false,
                  std::string then = {})
        : length(seconds), play(std::move(start)), loop(loops), next(std::move(then)) {}
};

struct AnimatorStateInfo {
    std::string name;
    float length = 0;
    float normalizedTime = 0;  // time in the state / length (grows past 1 while it stays)
    bool IsName(std::string_view n) const { return !name.empty() && name == n; }
};

class Animator final : public Behaviour {
public:
    std::string defaultState;

    void AddState(std::string stateName, AnimationClip clip);
    bool HasState(std::string_view stateName) const;
    // Unknown names write a log line and change nothing.
    void Play(std::string_view stateName);

    const std::string& currentState() const { return m_current; }
    bool IsInState(std::string_view stateName) const { return !m_current.empty() && m_current == stateName; }
    // Layer 0 is the only layer; other layers report no state.
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    struct State {
        std::string name;
        AnimationClip clip;
    };
    const State* FindState(std::string_view stateName) const;
    void Enter(const State& s);
    Routine AfterClip(std::string stateName, float length);

    std::vector<State> m_states;
    std::string m_current;
    double m_enteredAt = 0;
    Coroutine m_timer;
};

}  // namespace engine::ui
