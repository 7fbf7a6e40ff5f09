#pragma once
// Tweens: values of an object animated over virtual time.
//
//   Tween::MoveTo(item, target, Configure::instance->swapTime)
//       .OnStart([this] { OnStartSwap(); })
//       .OnComplete([this, forced] { OnCompleteSwap(forced); });
//   Tween::ShakeRotation(piece, {0, 0, 0}, 1.f, "HintAnimation").OnComplete(...);
//   Tween::Stop("HintAnimation");
//
// Elapsed time since the start maps to progress t in [0, 1] through the easing curve; the last
// update sets the end value exactly. A tween's start is the time it was created plus its delay,
// even when it is created in the middle of a frame. Tweens follow their object through a
// Handle: when the object is destroyed, its tweens end silently (no callbacks). Callbacks run
// at most once each (OnUpdate once per frame) and may start or kill tweens, this one included.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/tween/Ease.h"
#include "engine/tween/SmallFunction.h"

namespace engine {

class GameObject;

// Refers to one tween; the configuring calls chain and do nothing once the tween has ended.
class TweenHandle {
public:
    TweenHandle() = default;
    explicit TweenHandle(uint64_t id) : m_id(id) {}

    TweenHandle& OnStart(SmallFunction<void()> fn);     // when the delay has passed
    TweenHandle& OnUpdate(SmallFunction<void()> fn);    // every frame it moves, after the new value is set
    TweenHandle& OnComplete(SmallFunction<void()> fn);  // at the end value; not when killed
    // Delay from the creation time; only before the tween has started.
    TweenHandle& SetDelay(float seconds);
    TweenHandle& SetName(std::string name);
    TweenHandle& SetEase(Ease ease);

    // Ends the tween; with `complete` it first jumps to the end value and calls OnComplete.
    void Kill(bool complete = false);
    bool IsActive() const;
    uint64_t id() const { return m_id; }

private:
    uint64_t m_id = 0;
};

struct Tween {
    // Position (local by default, else world) to `target`.
    static TweenHandle MoveTo(GameObject* obj, Vector3 target, float seconds, Ease ease = Ease::Linear,
                              bool local = true);
    static TweenHandle ScaleTo(GameObject* obj, Vector3 target, float seconds, Ease ease = Ease::Linear);
    // Z rotation in degrees, the short way round.
    static TweenHandle RotateTo(GameObject* obj, float degrees, float seconds, Ease ease = Ease::Linear,
                                bool local = true);
    // Alpha of every Graphic on the object (and its children, active or not, if asked); each keeps
    // its own starting alpha.
    static TweenHandle FadeTo(GameObject* obj, float alpha, float seconds, Ease ease = Ease::Linear,
                              bool includeChildren = false);
    // Straight lines through the waypoints at constant speed (by length; the ease shapes the
    // progress along the whole path). The path starts where the object is, unless
    // `startAtFirstPoint` places the object on the first waypoint at once.
    static TweenHandle MovePath(GameObject* obj, std::vector<Vector3> points, float seconds,
                                Ease ease = Ease::Linear, bool local = true, bool startAtFirstPoint = false);
    // Scale swings towards scale + punch and back, `vibrato` half swings per second, dying out
    // linearly, and ends at the scale it had. `elasticity` (0..1) is how far it swings past the
    // original scale to the other side.
    static TweenHandle PunchScale(GameObject* obj, Vector3 punch, float seconds, int vibrato = 10,
                                  float elasticity = 1);
    // Random z rotation around the starting one within ±amount.z degrees, dying out linearly,
    // ending at the starting rotation. Named so that it can be stopped by name.
    static TweenHandle ShakeRotation(GameObject* obj, Vector3 amount, float seconds, std::string name = {});

    // Counting tweens, for labels. `onValue` gets the value every frame, `to` exactly at the end;
    // the integer one passes the integer part of the interpolation. With an owner, the tween ends
    // silently when the owner is destroyed; without one, it ends on a scene change.
    static TweenHandle Value(float from, float to, float seconds, SmallFunction<void(float)> onValue,
                             Ease ease = Ease::Linear);
    static TweenHandle Value(GameObject* owner, float from, float to, float seconds,
                             SmallFunction<void(float)> onValue, Ease ease = Ease::Linear);
    static TweenHandle ValueInt(int from, int to, float seconds, SmallFunction<void(int)> onValue,
                                Ease ease = Ease::Linear);
    static TweenHandle ValueInt(GameObject* owner, int from, int to, float seconds,
                                SmallFunction<void(int)> onValue, Ease ease = Ease::Linear);
    // Nothing but time: OnComplete after `seconds`.
    static TweenHandle Delay(float seconds, SmallFunction<void()> onComplete = {});
    static TweenHandle Delay(GameObject* owner, float seconds, SmallFunction<void()> onComplete = {});

    // Each returns how many tweens it ended. With `complete`, they jump to their end values and
    // call OnComplete first.
    static int Stop(const std::string& name, bool complete = false);
    static int Stop(GameObject* obj, const std::string& name, bool complete = false);
    static int Kill(GameObject* obj, bool complete = false);

    static bool IsTweening(GameObject* obj);
    static size_t Count();  // tweens not yet ended
};

}  // namespace engine
