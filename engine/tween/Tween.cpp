/*
 * Turns requests for animation into records of TweenSystem and gives back handles that hold just
 * an id. A maker lets Add reset a record, then fills in the end values; an animated object's
 * starting values are read later, in Begin, once the delay has passed. Handles look their record
 * up by id on each call, because records are reused for later tweens. Handle calls, queries and
 * stops go through Find, so they do nothing when there is no engine, while the makers go through
 * Get and need one.
 */
#include "engine/tween/Tween.h"

#include <cmath>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/tween/TweenSystem.h"

namespace engine {
namespace {
using Kind = TweenSystem::Kind;
using Record = TweenSystem::Record;

Record* Live(uint64_t id) {
    TweenSystem* s = TweenSystem::Find();
    return s ? s->Lookup(id) : nullptr;
}

// The handle returned has id 0, which Add never gives out because its serials start at 1.
TweenHandle NoTarget(const char* what) {
    Debug::LogError(std::string("Tween::") + what + " was given no object; nothing is animated");
    return {};
}
}  // namespace

// --- handle -------------------------------------------------------------------------------

TweenHandle& TweenHandle::OnStart(SmallFunction<void()> fn) {
    // Begin is where this gets called, so one set after the tween has started never runs.
    if (Record* r = Live(m_id)) r->onStart = std::move(fn);
    return *this;
}

TweenHandle& TweenHandle::OnUpdate(SmallFunction<void()> fn) {
    if (Record* r = Live(m_id)) {
        r->onUpdate = std::move(fn);
        // The Plain and Linear steps never look at onUpdate, so the record has to go back to the
        // Full lane or the callback would be skipped.
        TweenSystem::ChooseLane(*r);  // it may have something to call now
    }
    return *this;
}

TweenHandle& TweenHandle::OnComplete(SmallFunction<void()> fn) {
    if (Record* r = Live(m_id)) r->onComplete = std::move(fn);
    return *this;
}

TweenHandle& TweenHandle::SetDelay(float seconds) {
    // Counted from createTime, so a second call replaces the first instead of adding to it:
    // created at 10, a delay of 0.5 set at 10.2 starts it at 10.5. Negative, infinite and NaN
    // delays count as none.
    if (Record* r = Live(m_id); r && !r->started)
        r->startTime = r->createTime + (std::isfinite(seconds) && seconds > 0 ? seconds : 0);
    return *this;
}

TweenHandle& TweenHandle::SetName(std::string name) {
    if (Record* r = Live(m_id)) r->name = std::move(name);
    return *this;
}

TweenHandle& TweenHandle::SetEase(Ease ease) {
    if (Record* r = Live(m_id)) {
        r->ease = ease;
        // The Linear lane ignores the ease, so a running tween must leave it when given a curve.
        // Progress is kept, and the value jumps to the new curve at the same t.
        TweenSystem::ChooseLane(*r);
    }
    return *this;
}

void TweenHandle::Kill(bool complete) {
    // Completing a tween still in its delay begins it first, so OnStart runs before the end value
    // is set and OnComplete is called.
    if (TweenSystem* s = TweenSystem::Find()) s->EndId(m_id, complete);
}

bool TweenHandle::IsActive() const {
    return Live(m_id) != nullptr;
}

// --- makers -------------------------------------------------------------------------------

TweenHandle Tween::MoveTo(GameObject* obj, Vector3 target, float seconds, Ease ease, bool local) {
    if (!obj) return NoTarget("MoveTo");
    Record& r = TweenSystem::Get().Add(Kind::Move, obj, seconds, ease);
    r.to = target;
    r.local = local;
    return TweenHandle(r.id);
}

TweenHandle Tween::ScaleTo(GameObject* obj, Vector3 target, float seconds, Ease ease) {
    if (!obj) return NoTarget("ScaleTo");
    Record& r = TweenSystem::Get().Add(Kind::Scale, obj, seconds, ease);
    r.to = target;
    return TweenHandle(r.id);
}

TweenHandle Tween::RotateTo(GameObject* obj, float degrees, float seconds, Ease ease, bool local) {
    if (!obj) return NoTarget("RotateTo");
    Record& r = TweenSystem::Get().Add(Kind::Rotate, obj, seconds, ease);
    // Begin turns this into a wrapped difference: from 350 to 10 it is -340, wrapped to +20. Whole
    // extra turns are therefore not played.
    r.to = {degrees, 0, 0};
    r.local = local;
    return TweenHandle(r.id);
}

TweenHandle Tween::FadeTo(GameObject* obj, float alpha, float seconds, Ease ease, bool includeChildren) {
    if (!obj) return NoTarget("FadeTo");
    Record& r = TweenSystem::Get().Add(Kind::Fade, obj, seconds, ease);
    r.to = {alpha, 0, 0};
    // Graphics are gathered in Begin, so those added later are not faded.
    r.option = includeChildren;
    return TweenHandle(r.id);
}

TweenHandle Tween::MovePath(GameObject* obj, std::vector<Vector3> points, float seconds, Ease ease,
                            bool local, bool startAtFirstPoint) {
    if (!obj) return NoTarget("MovePath");
    // An empty path still takes its time and completes, so whoever counts on OnComplete gets it.
    Record& r = TweenSystem::Get().Add(Kind::Path, obj, seconds, ease);
    r.path = std::move(points);
    // Begin inserts the object's position at the front, which then needs no reallocation.
    r.path.reserve(r.path.size() + 1);  // room for the starting point
    r.local = local;
    r.option = startAtFirstPoint;
    return TweenHandle(r.id);
}

TweenHandle Tween::PunchScale(GameObject* obj, Vector3 punch, float seconds, int vibrato, float elasticity) {
    if (!obj) return NoTarget("PunchScale");
    Record& r = TweenSystem::Get().Add(Kind::Punch, obj, seconds, Ease::Linear);
    r.to = punch;
    // Half swings for the whole duration, rounded so that the sine ends at zero: 10 per second
    // over 0.25 s is 2.5, giving 3.
    r.vibrato = std::max(1.f, std::round(float(std::max(vibrato, 1)) * r.duration));
    // NaN would pass through clamp unchanged, hence the test before it.
    r.elasticity = std::clamp(std::isfinite(elasticity) ? elasticity : 1.f, 0.f, 1.f);
    return TweenHandle(r.id);
}

TweenHandle Tween::ShakeRotation(GameObject* obj, Vector3 amount, float seconds, std::string name) {
    if (!obj) return NoTarget("ShakeRotation");
    Record& r = TweenSystem::Get().Add(Kind::Shake, obj, seconds, Ease::Linear);
    // Only z is used; zero leaves a timer that holds the starting rotation.
    r.to = amount;
    r.name = std::move(name);
    return TweenHandle(r.id);
}

TweenHandle Tween::Value(float from, float to, float seconds, SmallFunction<void(float)> onValue, Ease ease) {
    Record& r = TweenSystem::Get().Add(Kind::Value, nullptr, seconds, ease);
    r.from = {from, 0, 0};
    r.to = {to, 0, 0};
    r.onValue = std::move(onValue);
    return TweenHandle(r.id);
}

TweenHandle Tween::Value(GameObject* owner, float from, float to, float seconds,
                         SmallFunction<void(float)> onValue, Ease ease) {
    if (!owner) return NoTarget("Value");
    auto h = Value(from, to, seconds, std::move(onValue), ease);
    Record* r = Live(h.id());
    // Set together with target: Step and the stops by object look at target only when hasTarget is
    // true.
    r->hasTarget = true;
    r->target = owner;
    return h;
}

TweenHandle Tween::ValueInt(int from, int to, float seconds, SmallFunction<void(int)> onValue, Ease ease) {
    Record& r = TweenSystem::Get().Add(Kind::ValueInt, nullptr, seconds, ease);
    // Kept as ints, since a float is exact only up to 16777216.
    r.intFrom = from;
    r.intTo = to;
    r.onInt = std::move(onValue);
    return TweenHandle(r.id);
}

TweenHandle Tween::ValueInt(GameObject* owner, int from, int to, float seconds,
                            SmallFunction<void(int)> onValue, Ease ease) {
    if (!owner) return NoTarget("ValueInt");
    auto h = ValueInt(from, to, seconds, std::move(onValue), ease);
    Record* r = Live(h.id());
    r->hasTarget = true;
    r->target = owner;
    return h;
}

TweenHandle Tween::Delay(float seconds, SmallFunction<void()> onComplete) {
    // Zero seconds still completes in a later Tick, never inside this call.
    Record& r = TweenSystem::Get().Add(Kind::Delay, nullptr, seconds, Ease::Linear);
    r.onComplete = std::move(onComplete);
    return TweenHandle(r.id);
}

TweenHandle Tween::Delay(GameObject* owner, float seconds, SmallFunction<void()> onComplete) {
    if (!owner) return NoTarget("Delay");
    Record& r = TweenSystem::Get().Add(Kind::Delay, owner, seconds, Ease::Linear);
    r.onComplete = std::move(onComplete);
    return TweenHandle(r.id);
}

// --- queries and stopping -----------------------------------------------------------------

int Tween::Stop(const std::string& name, bool complete) {
    TweenSystem* s = TweenSystem::Find();
    // An empty name would match every unnamed tween.
    if (!s || name.empty()) return 0;
    return s->EndWhere([&](const Record& r) { return r.name == name; }, complete);
}

int Tween::Stop(GameObject* obj, const std::string& name, bool complete) {
    TweenSystem* s = TweenSystem::Find();
    if (!s || !obj || name.empty()) return 0;
    // Read up front, as completion callbacks may destroy the object while the matching goes on.
    const ObjectId id = obj->id();
    return s->EndWhere([&](const Record& r) { return r.hasTarget && r.target.id() == id && r.name == name; },
                       complete);
}

int Tween::Kill(GameObject* obj, bool complete) {
    TweenSystem* s = TweenSystem::Find();
    if (!s || !obj) return 0;
    const ObjectId id = obj->id();
    return s->EndWhere([&](const Record& r) { return r.hasTarget && r.target.id() == id; }, complete);
}

bool Tween::IsTweening(GameObject* obj) {
    TweenSystem* s = TweenSystem::Find();
    // Tweens waiting out their delay count too, as do values and delays owned by the object.
    return s && obj && s->IsTweening(obj->id());
}

size_t Tween::Count() {
    TweenSystem* s = TweenSystem::Find();
    return s ? s->Count() : 0;
}

}  // namespace engine
