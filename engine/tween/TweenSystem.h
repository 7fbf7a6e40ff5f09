#pragma once
// The tween frame system, updated by the engine after the frame's routines (SystemSlot::Tweens).
// Created on first use.
//
// Records live in a pool of slots that are used again, so starting a tween allocates nothing
// once the pool has grown to the game's needs; a list of the records keeps the creation order,
// which is the update order. A tween's id names its slot, so a handle finds its record at once.
// The pool grows by blocks and records never move, so a callback that starts tweens leaves every
// reference to a record good. Callbacks may start tweens (they update from the next frame) or
// end them (marked, their slots freed after the pass).

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Sprite.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"

namespace engine {

class TweenSystem final : public EngineSystem {
public:
    enum class Kind : uint8_t { Move, Scale, Rotate, Fade, Path, Punch, Shake, Value, ValueInt, Delay };

    // How a record is stepped. Started moves and scales of an object with nothing to call on the
    // way take a short road: Linear ones (local, unease) write their field straight from the hot
    // fields, Plain ones (eased or world) through the general move and scale.
    enum class Lane : uint8_t { Full, Plain, Linear };

    // What a linear step reads comes first, in one cache line.
    struct Record {
        Lane lane = Lane::Full;
        bool dead = false;
        Kind kind = Kind::Delay;
        Ease ease = Ease::Linear;
        bool local = true;
        bool hasTarget = false;
        bool started = false;
        bool option = false;  // FadeTo: include children; MovePath: start at the first point
        Handle<GameObject> target;
        double startTime = 0;  // createTime + delay
        double span = 0;       // the duration, widened once rather than every step
        Vector3 from;          // meaning by kind, as `to`; Rotate keeps the start and the signed turn
        Vector3 delta;         // to - from, set when a move or scale starts
        Vector3 Transform::*field = nullptr;  // what a linear step writes
        Vector3 to;
        float duration = 0;
        uint64_t id = 0;
        SmallFunction<void()> onUpdate, onComplete;
        double createTime = 0;
        float vibrato = 0, elasticity = 0;  // punch: half swings over the whole tween, swing back
        int intFrom = 0, intTo = 0;         // ValueInt, exact for every 32-bit value
        uint32_t noise = 0;  // shake: private random state, so shakes never draw from the game's Random
        float pathLength = 0;
        std::vector<Vector3> path;
        struct Faded {
            Handle<Graphic> graphic;
            float from;
        };
        std::vector<Faded> faded;
        std::string name;
        SmallFunction<void()> onStart;
        SmallFunction<void(float)> onValue;
        SmallFunction<void(int)> onInt;
        uint32_t slot = 0;  // its place in the pool, part of its id
    };

    TweenSystem();
    ~TweenSystem() override;

    // The engine's tween system, created on first use.
    static TweenSystem& Get();
    // The system if the current engine has one (queries need not create it).
    static TweenSystem* Find();

    void Tick() override;
    double NextEventTime() const override;
    void Clear() override;

    // A new record for `target` (nullptr: none) starting now; fill it in before the next call.
    Record& Add(Kind kind, GameObject* target, float seconds, Ease ease);
    // nullptr once the tween has ended. Inline: every configuring call on a handle asks.
    Record* Lookup(uint64_t id) {
        const uint64_t slot = id & kSlotMask;
        if (id == 0 || slot >= m_count) return nullptr;
        Record& r = m_blocks[slot / kBlock][slot % kBlock];
        return r.id == id && !r.dead ? &r : nullptr;
    }
    // End tweens, completing them first if asked; each returns how many it ended.
    bool EndId(uint64_t id, bool complete);
    int EndWhere(const std::function<bool(const Record&)>& match, bool complete);

    bool IsTweening(ObjectId target) const;
    size_t Count() const;

    // The lane a started record takes (after its start, a new ease or an OnUpdate).
    static void ChooseLane(Record& r);

private:
    void Step(Record& r, double now);
    void StepPlain(Record& r, double now);
    void StepLinear(Record& r, double now);
    bool Begin(Record& r);  // false when the tween ended inside OnStart
    void Apply(Record& r, GameObject* go, float t);
    [[gnu::noinline]] void ApplyOther(Record& r, GameObject* go, float t);  // the rarer kinds
    bool End(Record& r, bool complete);
    bool Call(Record& r, SmallFunction<void()> Record::*fn);  // a callback kept for the next step
    // A start or end callback: taken out of its record as it runs, so it may set another one.
    static void CallOnce(SmallFunction<void()>& fn) { SmallFunction<void()>(std::move(fn))(); }
    void Kill(Record& r) {
        r.dead = true;
        r.lane = Lane::Full;
        m_dirty = true;
    }
    void Compact();

    static constexpr uint32_t kBlock = 64;
    // An id is a serial number above its slot's index.
    static constexpr int kSlotBits = 24;
    static constexpr uint64_t kSlotMask = (uint64_t(1) << kSlotBits) - 1;
    std::vector<std::unique_ptr<Record[]>> m_blocks;  // slot s is m_blocks[s / kBlock][s % kBlock]
    uint32_t m_count = 0;                             // slots made so far
    std::vector<Record*> m_order;                     // the tweens not yet removed, in creation order
    std::vector<Record*> m_free;
    uint32_t m_shakeSeeds = 0;
    int m_depth = 0;  // > 0 while the pass or a completion is running callbacks
    bool m_dirty = false;
};

}  // namespace engine
