#include "engine/time/Routine.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <limits>

#include "engine/time/Time.h"

namespace engine {
namespace {
Scheduler* g_current = nullptr;
RoutineState* g_running = nullptr;
uint64_t g_passCounter = 1;
}  // namespace

void Routine::promise_type::unhandled_exception() {
    // Game logic throws nothing; an escaping exception is a programming error.
    std::fputs("fatal: exception escaped a routine\n", stderr);
    std::terminate();
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (m_handle) m_handle.destroy();
        m_handle = o.m_handle;
        o.m_handle = {};
    }
    return *this;
}

Routine::~Routine() {
    if (m_handle) m_handle.destroy();
}

std::coroutine_handle<> Routine::Awaiter::await_suspend(std::coroutine_handle<> parent) noexcept {
    auto& p = child.promise();
    p.continuation = parent;
    p.root = g_running;
    return child;
}

RoutineState& WaitBase::Suspend(std::coroutine_handle<> h, WaitKind kind) {
    RoutineState* s = g_running;
    if (!s) {
        std::fputs("fatal: a wait was awaited outside a started routine\n", stderr);
        std::terminate();
    }
    s->leaf = h;
    s->kind = kind;
    s->suspendFrame = Time::frameCount;
    s->suspendPass = g_passCounter;
    return *s;
}

void WaitForSeconds::await_suspend(std::coroutine_handle<> h) {
    Suspend(h, WaitKind::Seconds).wakeTime = Time::timeAsDouble + double(seconds);
}

void WaitFrames::await_suspend(std::coroutine_handle<> h) {
    Suspend(h, WaitKind::Frames).resumeFrame = Time::frameCount + frames;
}

void WaitUntil::await_suspend(std::coroutine_handle<> h) {
    Suspend(h, WaitKind::Until).until = std::move(predicate);
}

void WaitForEndOfFrame::await_suspend(std::coroutine_handle<> h) {
    Suspend(h, WaitKind::EndOfFrame);
}

void WaitForFixedUpdate::await_suspend(std::coroutine_handle<> h) {
    Suspend(h, WaitKind::FixedUpdate);
}

Scheduler::Scheduler() = default;

Scheduler::~Scheduler() {
    StopAll();
}

Scheduler* Scheduler::Current() {
    return g_current;
}
void Scheduler::SetCurrent(Scheduler* s) {
    g_current = s;
}
RoutineState* Scheduler::Running() {
    return g_running;
}

Coroutine Scheduler::Start(Routine routine, uint64_t owner) {
    auto h = routine.Release();
    if (!h) return {};
    auto& p = h.promise();
    p.root = &p.state;
    p.state.leaf = h;
    p.state.owner = owner;
    p.state.id = m_nextId++;
    if (m_nextId == 0) m_nextId = 1;
    Coroutine c{p.state.id};
    m_roots.push_back(h);
    m_ids.push_back(p.state.id);
    m_owners.push_back(owner);
    m_kinds.push_back(WaitKind::None);
    m_wakeTimes.push_back(0);
    ++m_waiting[size_t(WaitKind::None)];
    Resume(m_roots.size() - 1);
    return c;
}

void Scheduler::Resume(size_t index) {
    auto h = m_roots[index];
    auto& s = h.promise().state;
    s.kind = WaitKind::None;
    s.until = nullptr;
    RoutineState* outer = g_running;  // a routine may start another from inside itself
    g_running = &s;
    s.running = true;
    s.leaf.resume();
    s.running = false;
    g_running = outer;
    // The vector may have grown while the routine ran; look the handle up again by index.
    if (h.done() || s.cancelled) {
        Forget(index);
    } else {
        SetKind(index, s.kind);
        m_wakeTimes[index] = s.wakeTime;
        if (s.kind == WaitKind::Seconds) NoteWake(s.wakeTime);
    }
}

void Scheduler::DestroyRoot(Routine::Handle h) {
    // Destroying the root frame destroys the awaited child frames it holds.
    h.destroy();
}

void Scheduler::Forget(size_t index) {
    DestroyRoot(m_roots[index]);
    // Looked up again by index: what the frame's destructors started may have grown the arrays.
    m_roots[index] = {};
    m_ids[index] = 0;
    SetKind(index, WaitKind::None);
    m_dirty = true;  // squeezed out by the next Collect
    if (index < m_firstGone) m_firstGone = index;
}

void Scheduler::Stop(Coroutine c) {
    if (!c) return;
    const size_t n = m_roots.size();
    for (size_t i = 0; i < n; ++i) {
        auto h = m_roots[i];
        if (m_ids[i] != c.id || !h) continue;
        auto& s = h.promise().state;
        if (s.running) {
            s.cancelled = true;  // destroyed as soon as it suspends
        } else {
            Forget(i);
        }
        return;
    }
}

void Scheduler::StopOwner(uint64_t owner) {
    // Not what the ending routines start meanwhile (a destructor may start one). The owners
    // are searched, not walked one by one: every piece and effect ends its routines this way.
    const size_t n = m_roots.size();
    for (size_t i = 0; i < n; ++i) {
        i = size_t(
            std::find(m_owners.begin() + std::ptrdiff_t(i), m_owners.begin() + std::ptrdiff_t(n), owner) -
            m_owners.begin());
        if (i == n) break;
        auto h = m_roots[i];
        if (!h) continue;
        auto& s = h.promise().state;
        if (s.running) {
            s.cancelled = true;
        } else {
            Forget(i);
        }
    }
}

void Scheduler::StopAll() {
    const size_t n = m_roots.size();  // as StopOwner
    for (size_t i = 0; i < n; ++i) {
        auto h = m_roots[i];
        if (!h) continue;
        if (h.promise().state.running) {
            h.promise().state.cancelled = true;
            continue;
        }
        Forget(i);
    }
    m_dirty = true;
    if (m_phaseDepth == 0) Collect();  // never shift indices under a running phase
}

bool Scheduler::IsRunning(Coroutine c) const {
    if (!c) return false;
    // A gone root's id is cleared with it, so the first match is the routine itself.
    const auto it = std::find(m_ids.begin(), m_ids.end(), c.id);
    if (it == m_ids.end()) return false;
    auto h = m_roots[size_t(it - m_ids.begin())];
    return h && !h.promise().state.cancelled;
}

namespace {
// The first root at or after `i` (before `n`) that polls every frame (waits for frames or a
// predicate), eight kinds a step: a frame with no timer due looks at nothing else, and the
// pollers are a few among the waiting routines.
size_t NextPoller(const WaitKind* kinds, size_t i, size_t n) {
    static_assert(size_t(WaitKind::Frames) == 2 && size_t(WaitKind::Until) == 3, "kinds 2 and 3 poll");
    const auto* k = reinterpret_cast<const unsigned char*>(kinds);
    constexpr std::uint64_t kOnes = 0x0101010101010101ull, kHighs = 0x8080808080808080ull;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t w;
        std::memcpy(&w, k + i, 8);
        const std::uint64_t t = (w & ~kOnes) ^ (2 * kOnes);  // a zero byte for each poller
        // The lowest flagged byte is the first zero one (borrows only reach the bytes above it).
        if (const std::uint64_t z = (t - kOnes) & ~t & kHighs) return i + size_t(std::countr_zero(z) >> 3);
    }
    for (; i < n; ++i)
        if ((k[i] & 0xFE) == 2) return i;
    return n;
}
}  // namespace

void Scheduler::RunPhase(WaitKind phase) {
    if (phase == WaitKind::Seconds
            ? m_waiting[size_t(WaitKind::Seconds)] + m_waiting[size_t(WaitKind::Frames)] +
                      m_waiting[size_t(WaitKind::Until)] ==
                  0
            : m_waiting[size_t(phase)] == 0)
        return;
    // No timer due this frame (the bound says so): only the polling routines need a look, and
    // the bound stays good, as no timed wait has changed.
    bool pollOnly = false;
    if (phase == WaitKind::Seconds) {
        pollOnly = Time::timeAsDouble + kTimeSlack < m_earliestWake;
        if (pollOnly && m_waiting[size_t(WaitKind::Frames)] + m_waiting[size_t(WaitKind::Until)] == 0)
            return;  // nothing polls and nothing is due
        if (!pollOnly) m_earliestWake = std::numeric_limits<double>::infinity();  // found again by this pass
    }
    uint64_t passStart = ++g_passCounter;
    ++m_phaseDepth;
    size_t n = m_roots.size();  // routines started during this pass wait for the next one
    static_assert(sizeof(WaitKind) == 1);
    for (size_t i = 0; i < n; ++i) {
        if (phase != WaitKind::Seconds) {
            // The end-of-frame and fixed phases have a waiter or two among many: jump to the
            // next (the kinds are read afresh each time, as a resumed routine may change them).
            const auto* kinds = reinterpret_cast<const unsigned char*>(m_kinds.data());
            const void* next = std::memchr(kinds + i, int(phase), n - i);
            if (!next) break;
            i = size_t(static_cast<const unsigned char*>(next) - kinds);
        } else if (pollOnly) {
            i = NextPoller(m_kinds.data(), i, n);  // afresh too: the arrays may have grown
            if (i >= n) break;
        }
        const WaitKind kind = m_kinds[i];
        // The frame phase handles every per-frame kind; the others their own.
        if (phase == WaitKind::Seconds) {
            if (kind == WaitKind::Seconds) {
                if (pollOnly) continue;
                if (Time::timeAsDouble + kTimeSlack < m_wakeTimes[i]) {  // not yet due
                    NoteWake(m_wakeTimes[i]);
                    continue;
                }
            } else if (kind != WaitKind::Frames && kind != WaitKind::Until) {
                continue;
            }
        } else if (kind != phase) {
            continue;
        }
        auto h = m_roots[i];
        auto& s = h.promise().state;
        bool ready = !s.cancelled && s.suspendPass < passStart;
        if (ready && phase == WaitKind::Seconds) {
            if (s.suspendFrame >= Time::frameCount)
                ready = false;
            else if (kind == WaitKind::Seconds)
                ready = Time::timeAsDouble + kTimeSlack >= s.wakeTime;
            else if (kind == WaitKind::Frames)
                ready = Time::frameCount >= s.resumeFrame;
            else
                ready = s.until && s.until();
        }
        if (ready) {
            Resume(i);  // notes its next wake time itself
        } else if (kind == WaitKind::Seconds) {
            NoteWake(m_wakeTimes[i]);
        }
    }
    if (--m_phaseDepth == 0) Collect();
}

void Scheduler::RunFixedPhase() {
    RunPhase(WaitKind::FixedUpdate);
}
void Scheduler::RunEndOfFramePhase() {
    RunPhase(WaitKind::EndOfFrame);
}

void Scheduler::Collect() {
    if (!m_dirty) return;
    const size_t from = std::min(m_firstGone, m_roots.size());
    size_t w = from;
    for (size_t i = from; i < m_roots.size(); ++i) {
        if (!m_roots[i]) continue;
        m_roots[w] = m_roots[i];
        m_ids[w] = m_ids[i];
        m_owners[w] = m_owners[i];
        m_kinds[w] = m_kinds[i];
        m_wakeTimes[w++] = m_wakeTimes[i];
    }
    m_waiting[size_t(WaitKind::None)] -= m_roots.size() - w;  // every gone root waits for nothing
    m_roots.resize(w);
    m_ids.resize(w);
    m_owners.resize(w);
    m_kinds.resize(w);
    m_wakeTimes.resize(w);
    m_dirty = false;
    m_firstGone = SIZE_MAX;
}

double Scheduler::NextWakeTime() const {
    double best = std::numeric_limits<double>::infinity();
    for (size_t i = 0; i < m_roots.size(); ++i)
        if (m_kinds[i] == WaitKind::Seconds) best = std::min(best, m_wakeTimes[i]);
    return best;
}

bool Scheduler::NeedsEveryFrame() const {
    return std::any_of(m_kinds.begin(), m_kinds.end(), [](WaitKind k) {
        return k == WaitKind::Frames || k == WaitKind::Until || k == WaitKind::EndOfFrame;
    });
}

bool Scheduler::WaitsForFixedStep() const {
    return std::find(m_kinds.begin(), m_kinds.end(), WaitKind::FixedUpdate) != m_kinds.end();
}

size_t Scheduler::Count() const {
    return size_t(std::count_if(m_roots.begin(), m_roots.end(), [](auto h) { return bool(h); }));
}

size_t Scheduler::CountOwner(uint64_t owner) const {
    return size_t(std::count_if(m_roots.begin(), m_roots.end(), [owner](auto h) {
        return h && !h.promise().state.cancelled && h.promise().state.owner == owner;
    }));
}

}  // namespace engine
