/*
 * Runs one named state at a time. Play looks the state up and Enter makes it current, calls its
 * clip and, if the clip loops or names a next state, starts AfterClip to wait out the length.
 * AfterClip then goes back through Play or Enter, so a chain or loop continues until something
 * else is played. m_current and m_timer tie these together: one names the state, the other holds
 * its pending wait.
 */
#include "engine/ui/Animator.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/time/Time.h"

namespace engine::ui {

void Animator::AddState(std::string stateName, AnimationClip clip) {
    for (auto& s : m_states)
        if (s.name == stateName) {
            // A wait already running keeps the old length, but reads the new clip's next when it
            // ends.
            s.clip = std::move(clip);
            return;
        }
    m_states.push_back({std::move(stateName), std::move(clip)});
}

const Animator::State* Animator::FindState(std::string_view stateName) const {
    for (auto& s : m_states)
        if (s.name == stateName) return &s;
    return nullptr;
}

bool Animator::HasState(std::string_view stateName) const {
    return FindState(stateName) != nullptr;
}

void Animator::Play(std::string_view stateName) {
    const State* s = FindState(stateName);
    if (!s) {
        Debug::LogWarning("Animator on '" + gameObject()->name + "': no state named '" +
                          std::string(stateName) + "'");
        return;
    }
    Enter(*s);
}

void Animator::Enter(const State& s) {
    // Without this, replaying the current state would leave two waits that both pass AfterClip's
    // name check.
    if (m_timer) StopCoroutine(m_timer);
    m_timer = {};
    m_current = s.name;
    m_enteredAt = Time::timeAsDouble;
    // Copies: the clip may add states or play another one.
    AnimationClip clip = s.clip;
    std::string stateName = s.name;
    if (clip.play) clip.play(*gameObject());
    if (m_current != stateName) return;  // the clip moved on by itself
    if ((clip.loop || !clip.next.empty()) && gameObject()->activeInHierarchy())
        m_timer = StartCoroutine(AfterClip(stateName, clip.length));
}

Routine Animator::AfterClip(std::string stateName, float length) {
    if (length > 0)
        co_await WaitForSeconds(length);
    else
        co_await NextFrame();  // a zero-length loop must not spin inside one frame
    // Cleared first, as Enter would otherwise stop the very routine that is calling it.
    m_timer = {};
    // Looked up again by name: AddState may have moved the states during the wait.
    const State* s = FindState(stateName);
    if (!s || m_current != stateName) co_return;
    if (!s->clip.next.empty())
        Play(s->clip.next);
    else
        Enter(*s);  // loops
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    AnimatorStateInfo info;
    if (layer != 0 || m_current.empty()) return info;
    info.name = m_current;
    if (const State* s = FindState(m_current)) info.length = s->clip.length;
    double elapsed = Time::timeAsDouble - m_enteredAt;
    // 0.45 s into a 0.3 s clip gives 1.5; each loop re-enters the state and counts from 0 again.
    info.normalizedTime = info.length > 0 ? float(elapsed / info.length) : 1.f;
    return info;
}

void Animator::OnEnable() {
    if (!defaultState.empty()) Play(defaultState);
}

void Animator::OnDisable() {
    // Routines end with the object; a re-enabled animator starts over from its default state.
    m_timer = {};
    m_current.clear();
}

}  // namespace engine::ui
