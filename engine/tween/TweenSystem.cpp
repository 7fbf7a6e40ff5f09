#include "engine/tween/TweenSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/time/Time.h"

namespace engine {
namespace {
// Frame times are floats added to a double clock, so a jump to exactly a tween's end can land
// a hair short of it; a microsecond is far below any frame and still counts as the end.
constexpr double kTimeSlack = 1e-6;
constexpr float kPi = 3.14159265358979f;

// How far a started tween is at `now`, from 0 to 1 (1 from its end on, or at once without a duration).
inline float Progress(const TweenSystem::Record& r, double now) {
    if (!(r.duration > 0)) return 1;
    const double elapsed = now - r.startTime;
    return elapsed + kTimeSlack >= r.duration ? 1.f : std::clamp(float(elapsed / r.duration), 0.f, 1.f);
}

// Ids are unique for the whole process, so a handle kept from an earlier engine never names a
// tween of a later one: a serial number above the slot's index.
uint64_t g_nextSerial = 1;

float WrapDegrees(float d) {
    d = std::fmod(d, 360.f);
    if (d > 180.f) d -= 360.f;
    if (d <= -180.f) d += 360.f;
    return d;
}

float PathLength(const std::vector<Vector3>& path) {
    float len = 0;
    for (size_t i = 1; i < path.size(); ++i) len += Vector3::Distance(path[i - 1], path[i]);
    return len;
}

Vector3 PointAlong(const std::vector<Vector3>& path, float distance) {
    for (size_t i = 1; i < path.size(); ++i) {
        float seg = Vector3::Distance(path[i - 1], path[i]);
        if (distance <= seg && seg > 0) return Vector3::Lerp(path[i - 1], path[i], distance / seg);
        distance -= seg;
    }
    return path.back();
}

void SetPosition(Transform* t, Vector3 p, bool local) {
    if (local)
        t->localPosition = p;
    else
        t->SetPosition(p);
}

// Keeps the system's callbacks re-entrant: records are removed only when the outermost
// operation that may run callbacks has finished.
struct Pass {
    int& depth;
    explicit Pass(int& d) : depth(d) { ++depth; }
    ~Pass() { --depth; }
    Pass(const Pass&) = delete;
    Pass& operator=(const Pass&) = delete;
};
}  // namespace

TweenSystem::TweenSystem() = default;
TweenSystem::~TweenSystem() = default;

TweenSystem& TweenSystem::Get() {
    return *Engine::Current().System<TweenSystem>(SystemSlot::Tweens);
}

TweenSystem* TweenSystem::Find() {
    if (!Engine::HasCurrent()) return nullptr;
    return static_cast<TweenSystem*>(Engine::Current().GetSystem(SystemSlot::Tweens));
}

TweenSystem::Record& TweenSystem::Add(Kind kind, GameObject* target, float seconds, Ease ease) {
    Record* rec;
    if (!m_free.empty()) {
        rec = m_free.back();
        m_free.pop_back();
    } else {
        if (m_count % kBlock == 0) m_blocks.push_back(std::make_unique<Record[]>(kBlock));
        rec = &m_blocks.back()[m_count % kBlock];
        rec->slot = m_count++;
    }
    m_order.push_back(rec);
    Record& r = *rec;
    // A used slot keeps its vectors' room; what Compact released is empty already.
    r.id = (g_nextSerial++ << TweenSystem::kSlotBits) | r.slot;
    r.kind = kind;
    r.ease = ease;
    r.local = true;
    r.hasTarget = target != nullptr;
    r.started = false;
    r.dead = false;
    r.lane = Lane::Full;
    r.option = false;
    r.target = target;
    r.createTime = r.startTime = Time::timeAsDouble;
    r.duration = std::isfinite(seconds) && seconds > 0 ? seconds : 0;
    r.span = r.duration;
    r.from = r.to = r.delta = Vector3{};
    r.vibrato = r.elasticity = 0;
    r.intFrom = r.intTo = 0;
    r.noise = ++m_shakeSeeds * 2654435761u;
    if (r.noise == 0) r.noise = 1;
    r.pathLength = 0;
    return r;
}

namespace {
// The eased time; linear inside (0, 1) is the time itself, without the call.
inline float Eased(Ease ease, float t, bool end) {
    if (end) return 1.f;
    return ease == Ease::Linear && t > 0 ? t : Easing::Evaluate(ease, t);
}
}  // namespace

void TweenSystem::Step(Record& r, double now) {
    GameObject* go = nullptr;
    if (r.hasTarget && !(go = r.target.get())) {
        Kill(r);  // its object is gone: end without a word
        return;
    }
    if (!r.started) {
        if (now + kTimeSlack < r.startTime) return;
        if (!Begin(r)) return;
        if (r.hasTarget && !(go = r.target.get())) {
            Kill(r);
            return;
        }
    }
    const float t = Progress(r, now);
    Apply(r, go, t);
    if (r.onUpdate && !Call(r, &Record::onUpdate)) return;
    if (r.dead) return;
    if (t >= 1) {
        Kill(r);
        if (r.onComplete) CallOnce(r.onComplete);
    }
}

// A plain record's step: Step for a started move or scale with nothing to call on the way,
// with the value written in place.
void TweenSystem::StepPlain(Record& r, double now) {
    GameObject* go = r.target.get();
    if (!go) {
        Kill(r);
        return;
    }
    const float t = Progress(r, now);
    Transform* tr = go->transform();
    if (t >= 1) {
        if (r.kind == Kind::Scale)
            tr->localScale = r.to;
        else
            SetPosition(tr, r.to, r.local);
        Kill(r);
        if (r.onComplete) CallOnce(r.onComplete);
        return;
    }
    const Vector3 v = Vector3::Lerp(r.from, r.to, Eased(r.ease, t, false));
    if (r.kind == Kind::Scale)
        tr->localScale = v;
    else
        SetPosition(tr, v, r.local);
}

// A linear record's step: StepPlain for a local move or a scale without an ease, from the
// record's first cache line. The same sums as Progress and Lerp, so the values are the same.
[[gnu::always_inline]] inline void TweenSystem::StepLinear(Record& r, double now) {
    Object* o = Object::Resolve(r.target.id());
    if (!o) {
        Kill(r);
        return;
    }
    Transform* tr = static_cast<GameObject*>(o)->transform();
    const double elapsed = now - r.startTime;
    const float t = elapsed + kTimeSlack >= r.span ? 1.f : float(elapsed / r.span);
    if (t >= 1) {
        tr->*r.field = r.to;
        Kill(r);
        if (r.onComplete) CallOnce(r.onComplete);
        return;
    }
    tr->*r.field = r.from + r.delta * (t > 0 ? t : 0.f);  // a hair before the start is the start
}

void TweenSystem::Tick() {
    if (m_order.empty()) return;
    {
        Pass pass(m_depth);
        const double now = Time::timeAsDouble;
        const size_t n = m_order.size();  // tweens made by callbacks start next frame
        for (size_t i = 0; i < n; ++i) {
            Record& r = *m_order[i];
            if (r.lane == Lane::Linear) {
                StepLinear(r, now);
            } else if (r.lane == Lane::Plain) {
                StepPlain(r, now);
            } else if (!r.dead) {
                Step(r, now);
            }
        }
    }
    if (m_depth == 0) Compact();
}

namespace {
// Inline in Begin, which every tween passes through.
[[gnu::always_inline]] inline void SetLane(TweenSystem::Record& r) {
    using Kind = TweenSystem::Kind;
    using Lane = TweenSystem::Lane;
    if (!r.started || r.dead || !r.hasTarget || (r.kind != Kind::Move && r.kind != Kind::Scale) ||
        r.onUpdate) {
        r.lane = Lane::Full;
        return;
    }
    const bool field = r.kind == Kind::Scale || r.local;
    r.field = r.kind == Kind::Scale ? &Transform::localScale : &Transform::localPosition;
    r.lane = field && r.ease == Ease::Linear && r.duration > 0 ? Lane::Linear : Lane::Plain;
}
}  // namespace

bool TweenSystem::Begin(Record& r) {
    r.started = true;
    GameObject* go = r.target.get();
    if (go) {
        Transform* tr = go->transform();
        switch (r.kind) {
            case Kind::Move:
                r.from = r.local ? tr->localPosition : tr->position();
                break;
            case Kind::Scale:
            case Kind::Punch:
                r.from = tr->localScale;
                break;
            case Kind::Rotate: {
                float start = r.local ? tr->localRotation : tr->rotation();
                r.from = {start, WrapDegrees(r.to.x - start), 0};
                break;
            }
            case Kind::Shake:
                r.from = {tr->localRotation, 0, 0};
                break;
            case Kind::Fade: {
                std::vector<Graphic*> graphics;
                if (r.option) {
                    go->GetComponentsInChildren(graphics, true);
                } else {
                    for (auto& c : go->components())
                        if (auto* g = dynamic_cast<Graphic*>(c.get()); g && !c->IsBeingDestroyed())
                            graphics.push_back(g);
                }
                r.faded.reserve(graphics.size());
                for (Graphic* g : graphics) r.faded.push_back({g, g->color.a});
                break;
            }
            case Kind::Path:
                if (r.option) {
                    if (!r.path.empty()) SetPosition(tr, r.path.front(), r.local);
                } else {
                    r.path.insert(r.path.begin(), r.local ? tr->localPosition : tr->position());
                }
                r.pathLength = PathLength(r.path);
                break;
            default:
                break;
        }
    }
    if (r.onStart) CallOnce(r.onStart);
    if (r.dead) return false;
    r.delta = r.to - r.from;
    SetLane(r);
    return true;
}

void TweenSystem::ChooseLane(Record& r) {
    SetLane(r);
}

inline void TweenSystem::Apply(Record& r, GameObject* go, float t) {
    // The moves and scales of the pieces are nearly every step: they take the short road.
    const bool end = t >= 1;
    switch (r.kind) {
        case Kind::Move:
            SetPosition(go->transform(), end ? r.to : Vector3::Lerp(r.from, r.to, Eased(r.ease, t, end)),
                        r.local);
            return;
        case Kind::Scale:
            go->transform()->localScale = end ? r.to : Vector3::Lerp(r.from, r.to, Eased(r.ease, t, end));
            return;
        default:
            ApplyOther(r, go, t);
    }
}

void TweenSystem::ApplyOther(Record& r, GameObject* go, float t) {
    const bool end = t >= 1;
    const float e = Eased(r.ease, t, end);
    Transform* tr = go ? go->transform() : nullptr;
    switch (r.kind) {
        case Kind::Move:
            SetPosition(tr, end ? r.to : Vector3::Lerp(r.from, r.to, e), r.local);
            break;
        case Kind::Scale:
            tr->localScale = end ? r.to : Vector3::Lerp(r.from, r.to, e);
            break;
        case Kind::Rotate: {
            float a = end ? r.to.x : r.from.x + r.from.y * e;
            if (r.local)
                tr->localRotation = a;
            else
                tr->SetRotation(a);
            break;
        }
        case Kind::Fade:
            for (auto& f : r.faded)
                if (Graphic* g = f.graphic.get()) g->color.a = end ? r.to.x : f.from + (r.to.x - f.from) * e;
            break;
        case Kind::Path:
            if (!r.path.empty())
                SetPosition(tr,
                            end ? r.path.back() : PointAlong(r.path, std::clamp(e, 0.f, 1.f) * r.pathLength),
                            r.local);
            break;
        case Kind::Punch: {
            if (end) {
                tr->localScale = r.from;
                break;
            }
            float swing = std::sin(kPi * r.vibrato * t) * (1 - t);
            if (swing < 0) swing *= r.elasticity;
            tr->localScale = r.from + r.to * swing;
            break;
        }
        case Kind::Shake: {
            if (end) {
                tr->localRotation = r.from.x;
                break;
            }
            r.noise ^= r.noise << 13;
            r.noise ^= r.noise >> 17;
            r.noise ^= r.noise << 5;
            float u = float(r.noise) / float(std::numeric_limits<uint32_t>::max()) * 2 - 1;
            tr->localRotation = r.from.x + r.to.z * (1 - t) * u;
            break;
        }
        case Kind::Value:
            if (r.onValue) {
                float v = end ? r.to.x : r.from.x + (r.to.x - r.from.x) * e;
                auto fn = std::move(r.onValue);  // the callback may set another one
                fn(v);
                if (!r.onValue) r.onValue = std::move(fn);
            }
            break;
        case Kind::ValueInt:
            if (r.onInt) {
                int v = end ? r.intTo : int(r.intFrom + (double(r.intTo) - r.intFrom) * e);
                auto fn = std::move(r.onInt);
                fn(v);
                if (!r.onInt) r.onInt = std::move(fn);
            }
            break;
        case Kind::Delay:
            break;
    }
}

bool TweenSystem::Call(Record& r, SmallFunction<void()> Record::*fn) {
    if (r.*fn) {
        // Moved out while it runs: the callback may set another one.
        auto call = std::move(r.*fn);
        call();
        if (!(r.*fn)) r.*fn = std::move(call);
    }
    return !r.dead;
}

bool TweenSystem::End(Record& r, bool complete) {
    if (r.dead) return false;
    GameObject* go = r.target.get();
    if (!complete || (r.hasTarget && !go)) {
        Kill(r);
        return true;
    }
    Pass pass(m_depth);
    if (!r.started) {
        if (!Begin(r)) return true;
        go = r.target.get();
        if (r.hasTarget && !go) {
            Kill(r);
            return true;
        }
    }
    Apply(r, go, 1);
    if (r.dead) return true;
    Kill(r);
    if (r.onComplete) CallOnce(r.onComplete);
    return true;
}

bool TweenSystem::EndId(uint64_t id, bool complete) {
    Record* r = Lookup(id);
    if (!r) return false;
    bool ended = End(*r, complete);
    if (m_depth == 0) Compact();
    return ended;
}

int TweenSystem::EndWhere(const std::function<bool(const Record&)>& match, bool complete) {
    int ended = 0;
    {
        Pass pass(m_depth);
        const size_t n = m_order.size();  // not what completion callbacks start meanwhile
        for (size_t i = 0; i < n; ++i) {
            Record& r = *m_order[i];
            if (!r.dead && match(r) && End(r, complete)) ++ended;
        }
    }
    if (m_depth == 0) Compact();
    return ended;
}

double TweenSystem::NextEventTime() const {
    double best = std::numeric_limits<double>::infinity();
    const double now = Time::timeAsDouble;
    for (const Record* r : m_order) {
        if (r->dead) continue;
        // A start still ahead is an event (OnStart); otherwise the end is.
        best = std::min(best, !r->started && r->startTime > now ? r->startTime : r->startTime + r->duration);
    }
    return best;
}

void TweenSystem::Clear() {
    // Tweens of objects that survive the scene change go on; value tweens without an owner
    // belong to the old scene's code.
    for (Record* r : m_order)
        if (!r->hasTarget || !r->target.get()) Kill(*r);
    if (m_depth == 0) Compact();
}

void TweenSystem::Compact() {
    if (!m_dirty) return;
    m_dirty = false;
    size_t w = 0;
    for (Record* rec : m_order) {
        Record& r = *rec;
        if (!r.dead) {
            m_order[w++] = rec;
            continue;
        }
        // What the callbacks hold goes now, as it would with the record.
        r.onStart = nullptr;
        r.onUpdate = nullptr;
        r.onComplete = nullptr;
        r.onValue = nullptr;
        r.onInt = nullptr;
        r.target = {};
        r.path.clear();
        r.faded.clear();
        r.name.clear();
        m_free.push_back(rec);
    }
    m_order.resize(w);
}

bool TweenSystem::IsTweening(ObjectId target) const {
    return std::any_of(m_order.begin(), m_order.end(),
                       [&](const Record* r) { return !r->dead && r->hasTarget && r->target.id() == target; });
}

size_t TweenSystem::Count() const {
    return size_t(std::count_if(m_order.begin(), m_order.end(), [](const Record* r) { return !r->dead; }));
}

}  // namespace engine
