#pragma once
// Timed routines as C++20 coroutines.
//
//   Routine Board::StartTargetPopup() {
//       co_await WaitForSeconds(1.0f);
//       ...
//       co_await OtherRoutine();   // runs inside this one; resumes us when it ends
//   }
//
// A routine is lazy: it starts when handed to StartCoroutine (which runs it at once up to its
// first wait) or when awaited by another routine. The scheduler owns started routines and
// resumes them in the engine's frame phases; stopping a routine destroys its frame and the
// frames of the routines it is awaiting.

#include <coroutine>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

#include "engine/memory/SmallBlocks.h"
#include "engine/time/Time.h"

namespace engine {

enum class WaitKind : uint8_t { None, Seconds, Frames, Until, EndOfFrame, FixedUpdate };

struct RoutineState {
    std::coroutine_handle<> leaf;  // innermost suspended frame: what to resume
    WaitKind kind = WaitKind::None;
    double wakeTime = 0;
    int64_t resumeFrame = 0;
    int64_t suspendFrame = 0;
    uint64_t suspendPass = 0;
    std::function<bool()> until;
    uint64_t owner = 0;
    uint32_t id = 0;
    bool running = false;
    bool cancelled = false;
};

class Routine {
public:
    struct promise_type {
        RoutineState state;            // used only when this frame is the root
        RoutineState* root = nullptr;  // the root state this frame reports its waits to
        std::coroutine_handle<> continuation;

        // Frames are made for every routine started and every one awaited: recycled memory.
        static void* operator new(std::size_t size) { return memory::AllocateSmall(size); }
        static void operator delete(void* p, std::size_t size) noexcept { memory::FreeSmall(p, size); }

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
                auto next = h.promise().continuation;
                return next ? next : std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& o) noexcept : m_handle(o.m_handle) { o.m_handle = {}; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool Valid() const { return bool(m_handle); }

    // Awaiting a routine runs it as part of the awaiting one.
    struct Awaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(std::coroutine_handle<> parent) noexcept;
        void await_resume() const noexcept {}
    };
    Awaiter operator co_await() && noexcept { return Awaiter{m_handle}; }

private:
    explicit Routine(Handle h) : m_handle(h) {}
    Handle Release() {
        auto h = m_handle;
        m_handle = {};
        return h;
    }
    Handle m_handle;
    friend class Scheduler;
};

// The id StartCoroutine hands back, for StopCoroutine.
struct Coroutine {
    uint32_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const Coroutine&) const = default;
};

// --- waits --------------------------------------------------------------------------------

// Shared by all waits: records the wait on the running routine's root state.
struct WaitBase {
    bool await_ready() const noexcept { return false; }
    void await_resume() const noexcept {}

protected:
    static RoutineState& Suspend(std::coroutine_handle<> h, WaitKind kind);
};

struct WaitForSeconds : WaitBase {
    float seconds;
    explicit WaitForSeconds(float s) : seconds(s) {}
    void await_suspend(std::coroutine_handle<> h);
};

struct WaitFrames : WaitBase {
    int frames;
    explicit WaitFrames(int n) : frames(n < 1 ? 1 : n) {}
    void await_suspend(std::coroutine_handle<> h);
};

// The next frame (what other engines write as "yield null").
struct NextFrame : WaitFrames {
    NextFrame() : WaitFrames(1) {}
};

struct WaitUntil : WaitBase {
    std::function<bool()> predicate;
    explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
    void await_suspend(std::coroutine_handle<> h);
};

struct WaitWhile : WaitUntil {
    explicit WaitWhile(std::function<bool()> p) : WaitUntil([p = std::move(p)] { return !p(); }) {}
};

struct WaitForEndOfFrame : WaitBase {
    void await_suspend(std::coroutine_handle<> h);
};

struct WaitForFixedUpdate : WaitBase {
    void await_suspend(std::coroutine_handle<> h);
};

// --- scheduler ----------------------------------------------------------------------------

class Scheduler {
public:
    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // The scheduler of the running engine (set by the engine; tests may own one directly).
    static Scheduler* Current();
    static void SetCurrent(Scheduler* s);

    // Runs the routine at once until its first wait. `owner` groups routines for StopOwner.
    Coroutine Start(Routine routine, uint64_t owner = 0);
    void Stop(Coroutine c);
    void StopOwner(uint64_t owner);
    void StopAll();
    bool IsRunning(Coroutine c) const;

    // Frame phases, called by the engine in its fixed order.
    void RunFramePhase() {  // seconds, frames and predicates
        // Most frames of a long turn have every routine waiting for a later time: answered here,
        // without the call.
        if (m_waiting[size_t(WaitKind::Frames)] + m_waiting[size_t(WaitKind::Until)] == 0 &&
            (m_waiting[size_t(WaitKind::Seconds)] == 0 || Time::timeAsDouble + kTimeSlack < m_earliestWake))
            return;
        RunPhase(WaitKind::Seconds);
    }
    void RunFixedPhase();  // after each fixed step
    void RunEndOfFramePhase();

    // Timers compare against accumulated float steps; a hair of slack keeps a jump to exactly
    // the wake time from missing it by rounding.
    static constexpr double kTimeSlack = 1e-7;

    // For fast-forward: the earliest wake time of a timed wait (infinity when none), and
    // whether some routine must be looked at every frame.
    double NextWakeTime() const;
    bool NeedsEveryFrame() const;
    bool WaitsForFixedStep() const;
    size_t Count() const;
    // Routines of one owner that have not ended (cancelled ones are gone already).
    size_t CountOwner(uint64_t owner) const;

    static RoutineState* Running();  // the root state of the routine now executing

private:
    void Resume(size_t index);
    void RunPhase(WaitKind kind);
    void Collect();
    static void DestroyRoot(Routine::Handle h);
    // Destroys the root at `index` and leaves its place empty.
    void Forget(size_t index);

    std::vector<Routine::Handle> m_roots;
    // What each root waits for, beside it (None: gone), so a phase passes over the routines
    // waiting for another without reaching into their frames.
    std::vector<WaitKind> m_kinds;
    // Their ids and owners beside them too, so stopping and "is it running?" scan plain arrays.
    std::vector<uint32_t> m_ids;
    std::vector<uint64_t> m_owners;
    std::vector<double> m_wakeTimes;  // of the roots waiting for seconds, beside them as well
    size_t m_waiting[6] = {};         // roots by what they wait for, so a phase nobody waits for is skipped
    // No root waits for a time before this one (a bound, made exact by each full frame pass), so
    // a frame whose routines all wait for later times passes them over at once.
    double m_earliestWake = -std::numeric_limits<double>::infinity();
    void NoteWake(double when) { m_earliestWake = when < m_earliestWake ? when : m_earliestWake; }
    void SetKind(size_t index, WaitKind kind) {
        --m_waiting[size_t(m_kinds[index])];
        ++m_waiting[size_t(kind)];
        m_kinds[index] = kind;
    }
    uint32_t m_nextId = 1;
    uint64_t m_pass = 1;
    bool m_dirty = false;
    // The first gone root: what lies before it stays where it is (long-lived routines sit at
    // the front, the short ones a turn starts come and go behind them).
    size_t m_firstGone = SIZE_MAX;
    int m_phaseDepth = 0;
    friend struct WaitBase;
};

}  // namespace engine
