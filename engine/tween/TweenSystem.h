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
#include "engine/tween/Tween.h"

namespace engine {

class TweenSystem final : public EngineSystem {
public:
    enum class Kind : uint8_t { Move, Scale, Rotate, Fade, Path, Punch, Shake, Value, ValueInt, Delay };

    // What every step reads comes first, so a step touches the fewest cache lines.
    struct Record {
        uint64_t id = 0;
        Kind kind = Kind::Delay;
        Ease ease = Ease::Linear;
        bool local = true;
        bool hasTarget = false;
        bool started = false;
        bool dead = false;
        bool option = false;  // FadeTo: include children; MovePath: start at the first point
        // Started, live, a move or scale of an object, no OnUpdate: stepped the short way.
        bool plain = false;
        float duration = 0;
        Handle<GameObject> target;
        double startTime = 0;  // createTime + delay
        Vector3 from, to;      // meaning by kind; Rotate keeps the start and the signed turn in from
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
    Record* Lookup(uint64_t id);  // nullptr once the tween has ended
    // End tweens, completing them first if asked; each returns how many it ended.
    bool EndId(uint64_t id, bool complete);
    int EndWhere(const std::function<bool(const Record&)>& match, bool complete);

    bool IsTweening(ObjectId target) const;
    size_t Count() const;

private:
    void Step(Record& r, double now);
    void StepPlain(Record& r, double now);
    bool Begin(Record& r);  // false when the tween ended inside OnStart
    void Apply(Record& r, GameObject* go, float t);
    [[gnu::noinline]] void ApplyOther(Record& r, GameObject* go, float t);  // the rarer kinds
    bool End(Record& r, bool complete);
    bool Call(Record& r, SmallFunction<void()> Record::*fn);  // a callback kept for the next step
    // A start or end callback: taken out of its record as it runs, so it may set another one.
    static void CallOnce(SmallFunction<void()>& fn) { SmallFunction<void()>(std::move(fn))(); }
    void Kill(Record& r) {
        r.dead = true;
        r.plain = false;
        m_dirty = true;
    }
    void Compact();

    static constexpr uint32_t kBlock = 64;
    std::vector<std::unique_ptr<Record[]>> m_blocks;  // slot s is m_blocks[s / kBlock][s % kBlock]
    uint32_t m_count = 0;                             // slots made so far
    std::vector<Record*> m_order;                     // the tweens not yet removed, in creation order
    std::vector<Record*> m_free;
    uint32_t m_shakeSeeds = 0;
    int m_depth = 0;  // > 0 while the pass or a completion is running callbacks
    bool m_dirty = false;
};

}  // namespace engine
