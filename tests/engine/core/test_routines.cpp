// Routines: waits resume at the right simulated time and phase; they end with their object.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/time/Time.h"
#include "tests/support/Harness.h"

using namespace engine;
using testing_support::Harness;

namespace {
// Starts routines on behaviours, steps simulated time by hand and checks when, how often and in
// which order they resume. Routines report through pointers to a test's locals or through this
// list, where Host also notes its updates, so a routine's steps can be placed between the
// engine's. A routine belongs to the behaviour that started it and ends when its object is
// destroyed or switched off, or when it is stopped. Later tests mix timers with routines that
// poll, and one test of Random stands apart.
std::vector<std::string> g_log;

struct Host : Behaviour {
    void Update() override { g_log.push_back("Update"); }
    void FixedUpdate() override { g_log.push_back("FixedUpdate"); }
};

struct RoutineFixture : ::testing::Test {
    Harness h;
    Host* host = nullptr;
    void SetUp() override {
        g_log.clear();
        host = GameObject::Create("Host")->AddComponent<Host>();
    }
};

// The arguments are copied into the routine's frame, so the pointer itself lasts through the wait,
// but the double it points to must outlive the routine.
Routine Seconds(float s, double* resumedAt) {
    co_await WaitForSeconds(s);
    *resumedAt = Time::timeAsDouble;
}
}  // namespace

TEST_F(RoutineFixture, WaitForSecondsResumesOnTheFirstFrameAtOrAfterItsTime) {
    double at = -1;
    host->StartCoroutine(Seconds(0.5f, &at));
    h.StepSeconds(0.49, 0.01f);
    EXPECT_EQ(at, -1);
    h.StepSeconds(0.02, 0.01f);
    // The timer may be noticed up to one frame of 0.01 s late; the rest of the tolerance is for
    // rounding.
    EXPECT_NEAR(at, 0.5, 0.011);
}

TEST_F(RoutineFixture, StartRunsAtOnceUpToTheFirstWait) {
    int stage = 0;
    // State comes in as an argument, not a capture: a capture lives in the lambda object and not
    // in the routine's frame, so it is lost if the lambda goes first.
    auto r = [](int* s) -> Routine {
        *s = 1;
        co_await NextFrame();
        *s = 2;
    };
    host->StartCoroutine(r(&stage));
    // No frame has run yet; StartCoroutine itself ran the body up to its first wait.
    EXPECT_EQ(stage, 1);
    h.StepFrames(1);
    EXPECT_EQ(stage, 2);
}

TEST_F(RoutineFixture, PhasesFollowTheFrameOrder) {
    auto r = []() -> Routine {
        for (int i = 0; i < 2; ++i) {
            co_await NextFrame();
            g_log.push_back("Frame");
            co_await WaitForFixedUpdate();
            g_log.push_back("Fixed");
            co_await WaitForEndOfFrame();
            g_log.push_back("EndOfFrame");
        }
    };
    h.StepFrames(1, 0.02f);  // Start runs; the host's Update begins
    g_log.clear();
    host->StartCoroutine(r());
    // Each frame of 0.02 s brings one fixed step, so one round of the three waits fits in one
    // frame and two frames hold both rounds.
    h.StepFrames(2, 0.02f);
    std::vector<std::string> one{"Update", "Frame", "FixedUpdate", "Fixed", "EndOfFrame"};
    std::vector<std::string> two = one;
    two.insert(two.end(), one.begin(), one.end());
    EXPECT_EQ(g_log, two);
}

TEST_F(RoutineFixture, WaitUntilChecksEveryFrameAfterUpdate) {
    bool flag = false;
    int done = 0;
    auto r = [](bool* f, int* d) -> Routine {
        // The predicate holds a copy of the pointer and reads the test's flag afresh each time it
        // is asked.
        co_await WaitUntil([f] { return *f; });
        ++*d;
    };
    host->StartCoroutine(r(&flag, &done));
    h.StepFrames(3);
    EXPECT_EQ(done, 0);
    flag = true;
    h.StepFrames(1);
    EXPECT_EQ(done, 1);
}

TEST_F(RoutineFixture, AwaitingARoutineRunsItInsideAndResumesAfterIt) {
    std::vector<std::string> order;
    auto inner = [](std::vector<std::string>* o) -> Routine {
        o->push_back("inner start");
        co_await WaitForSeconds(0.2f);
        o->push_back("inner end");
    };
    // `inner` is captured by value, so it lives in the lambda object `outer`, which has to exist
    // when the routine calls it.
    auto outer = [inner](std::vector<std::string>* o) -> Routine {
        o->push_back("outer start");
        // The outer routine stands still here for the whole of the inner one, its 0.2 s wait
        // included.
        co_await inner(o);
        o->push_back("outer end");
    };
    host->StartCoroutine(outer(&order));
    h.StepSeconds(0.3);
    EXPECT_EQ(order, (std::vector<std::string>{"outer start", "inner start", "inner end", "outer end"}));
}

TEST_F(RoutineFixture, RoutineOfADestroyedObjectNeverResumes) {
    int resumed = 0;
    struct Guard {
        int* destroyed;
        ~Guard() { ++*destroyed; }
    };
    int frameFreed = 0;
    auto r = [](int* res, int* freed) -> Routine {
        // A local of the routine, destroyed only with its frame. Since the body never gets past
        // the wait, the count shows whether a suspended frame was freed.
        Guard g{freed};
        co_await WaitForSeconds(0.1f);
        ++*res;
    };
    host->StartCoroutine(r(&resumed, &frameFreed));
    Destroy(host->gameObject());
    h.StepSeconds(0.5);
    EXPECT_EQ(resumed, 0);
    // Zero would mean a leaked frame, and two a frame destroyed twice.
    EXPECT_EQ(frameFreed, 1) << "the routine's frame (and its locals) is freed";
    EXPECT_EQ(h.engine().scheduler().Count(), 0u);
}

TEST_F(RoutineFixture, DeactivatingTheObjectStopsItsRoutines) {
    int resumed = 0;
    auto r = [](int* res) -> Routine {
        co_await WaitForSeconds(0.1f);
        ++*res;
    };
    host->StartCoroutine(r(&resumed));
    host->gameObject()->SetActive(false);
    h.StepSeconds(0.3);
    EXPECT_EQ(resumed, 0);
    // The Coroutine handed back tests false when nothing was started, which is how a caller finds
    // out.
    EXPECT_FALSE(host->StartCoroutine(r(&resumed))) << "an inactive object cannot start routines";
}

TEST_F(RoutineFixture, StopCoroutineFromOutsideAndFromInside) {
    int ticks = 0;
    auto looping = [](int* t) -> Routine {
        // Has no end of its own, so only StopCoroutine can make the ticks cease.
        for (;;) {
            co_await NextFrame();
            ++*t;
        }
    };
    Coroutine c = host->StartCoroutine(looping(&ticks));
    h.StepFrames(3);
    host->StopCoroutine(c);
    h.StepFrames(3);
    // One tick for each of the three frames before the stop and none after it.
    EXPECT_EQ(ticks, 3);

    int after = 0;
    auto selfStop = [](Host* hst, int* a) -> Routine {
        // The routine stops itself while it is running, so its frame must last until it reaches
        // the wait below. It is not resumed from there.
        hst->StopAllCoroutines();
        co_await NextFrame();
        ++*a;
    };
    host->StartCoroutine(selfStop(host, &after));
    h.StepFrames(2);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(h.engine().scheduler().Count(), 0u);
}

TEST_F(RoutineFixture, RunningCoroutinesCountsOnlyTheBehavioursOwnUnfinishedRoutines) {
    Host* other = GameObject::Create("Other")->AddComponent<Host>();
    double at = -1;
    auto forever = []() -> Routine {
        for (;;) co_await NextFrame();
    };
    host->StartCoroutine(Seconds(0.5f, &at));
    Coroutine loop = host->StartCoroutine(forever());
    other->StartCoroutine(forever());
    // Finishes before any wait, so it is over when StartCoroutine returns and must not be counted.
    auto instant = []() -> Routine { co_return; };
    host->StartCoroutine(instant());
    // The timer and the endless loop; the instant routine has ended, and the other loop belongs to
    // `other`.
    EXPECT_EQ(host->RunningCoroutines(), 2u);
    EXPECT_EQ(other->RunningCoroutines(), 1u);

    h.StepSeconds(0.6, 0.05f);
    EXPECT_GE(at, 0.5);
    EXPECT_EQ(host->RunningCoroutines(), 1u);
    host->StopCoroutine(loop);
    EXPECT_EQ(host->RunningCoroutines(), 0u);
    EXPECT_EQ(other->RunningCoroutines(), 1u);
}

TEST_F(RoutineFixture, FastForwardJumpsToTheNextTimer) {
    std::vector<double> at;
    auto r = [](std::vector<double>* a) -> Routine {
        co_await WaitForSeconds(1.0f);
        a->push_back(Time::timeAsDouble);
        co_await WaitForSeconds(2.5f);
        a->push_back(Time::timeAsDouble);
    };
    host->StartCoroutine(r(&at));
    int64_t framesBefore = Time::frameCount;
    EXPECT_TRUE(h.FastForwardUntil([&] { return at.size() == 2; }, 10));
    ASSERT_EQ(at.size(), 2u);
    // So tight a tolerance means that the clock lands on the timer itself, not on the next frame
    // of a fixed rate. The second wait counts from there: 1.0 + 2.5 = 3.5.
    EXPECT_NEAR(at[0], 1.0, 1e-6);
    EXPECT_NEAR(at[1], 3.5, 1e-6);
    // At 60 frames a second, 3.5 s would take 210 frames.
    EXPECT_LT(Time::frameCount - framesBefore, 10) << "no frame-by-frame stepping while only timers wait";
}

// Frames where nothing polls and no timer is due pass the timers over at once; a timer set
// meanwhile (from outside any routine, from one that starts another, or after an earlier wake)
// must still be kept: each resumes on the first frame at or after its time.
TEST_F(RoutineFixture, TimersStartedAtAnyPointResumeOnTime) {
    struct Wake {
        const char* name;
        double at;
    };
    std::vector<Wake> woke;
    auto after = [](float s, const char* name, std::vector<Wake>* log) -> Routine {
        co_await WaitForSeconds(s);
        log->push_back({name, Time::timeAsDouble});
    };
    // `inner` is a plain function pointer; the unary plus at the call turns a lambda without
    // captures into one.
    auto chain = [](std::vector<Wake>* log, Behaviour* owner,
                    Routine (*inner)(float, const char*, std::vector<Wake>*)) -> Routine {
        co_await WaitForSeconds(0.3f);
        log->push_back({"chain 0.3", Time::timeAsDouble});
        // Due at 0.3 + 0.05 = 0.35 s. It is started in the middle of a pass, ahead of the chain's
        // own next wait and of the timer at 1.0.
        owner->StartCoroutine(inner(0.05f, "started by the chain 0.35", log));
        co_await WaitForSeconds(0.4f);
        log->push_back({"chain 0.7", Time::timeAsDouble});
    };
    host->StartCoroutine(after(1.0f, "late 1.0", &woke));
    host->StartCoroutine(chain(
        &woke, host, +[](float s, const char* n, std::vector<Wake>* l) -> Routine {
            co_await WaitForSeconds(s);
            l->push_back({n, Time::timeAsDouble});
        }));
    h.StepSeconds(0.2, 0.01f);
    // At 0.2 s the next timer due is the chain's at 0.3, so a wake-up time worked out before this
    // call would be too late for 0.25.
    host->StartCoroutine(after(0.05f, "started outside 0.25", &woke));  // earlier than any waiting
    h.StepSeconds(1.0, 0.01f);
    const Wake expected[] = {{"started outside 0.25", 0.25},
                             {"chain 0.3", 0.3},
                             {"started by the chain 0.35", 0.35},
                             {"chain 0.7", 0.7},
                             {"late 1.0", 1.0}};
    ASSERT_EQ(woke.size(), std::size(expected));
    for (size_t k = 0; k < woke.size(); ++k) {
        EXPECT_STREQ(woke[k].name, expected[k].name);
        EXPECT_GE(woke[k].at, expected[k].at - 1e-6) << woke[k].name;
        // Late by at most one frame of 0.01 s, with a little for rounding.
        EXPECT_LT(woke[k].at, expected[k].at + 0.0101) << woke[k].name;
    }
}

namespace {
using Log = std::vector<std::string>;
// Writes entries such as "poll 8". The expected frames count from 1, so the counter has to stand
// at zero when the test begins to step.
void Note(Log* log, const char* name) {
    log->push_back(name + std::string(" ") + std::to_string(Time::frameCount));
}
Routine After(float seconds, const char* name, Log* log) {
    co_await WaitForSeconds(seconds);
    Note(log, name);
}
Routine Poll(Log* log, Behaviour* owner) {
    // Twenty frames of polling and then the end, so the timer due in frame 32 waits with nothing
    // polling beside it.
    for (int i = 1; i <= 20; ++i) {
        co_await NextFrame();
        Note(log, "poll");
        // Started in frame 11 with a wait of four frames, so it is due in frame 15, while the poll
        // still runs.
        if (i == 11) owner->StartCoroutine(After(4 / 64.f, "started by the poll", log));
    }
}
}  // namespace

// Frames of 1/64 s, so every wait below ends exactly on a frame. Within a frame, routines resume
// in the order they were started, whatever they wait for.
TEST_F(RoutineFixture, TimersResumeOnTimeBesideARoutineThatPollsEveryFrame) {
    Log log;
    host->StartCoroutine(After(8 / 64.f, "early", &log));
    host->StartCoroutine(Poll(&log, host));
    host->StartCoroutine(After(32 / 64.f, "after the poll", &log));  // nothing polls by then
    // 1/64 is exact in binary, so forty additions bring no rounding that could push a timer into
    // the next frame.
    h.StepFrames(40, 1 / 64.f);

    Log expected;
    for (int f = 1; f <= 20; ++f) {
        // The order of these three lines is the order of starting: "early" came before the poll,
        // and the timer from frame 11 after it.
        if (f == 8) expected.push_back("early 8");
        expected.push_back("poll " + std::to_string(f));
        if (f == 15) expected.push_back("started by the poll 15");
    }
    expected.push_back("after the poll 32");
    EXPECT_EQ(log, expected);
}

TEST(RandomRanges, IntegerTopIsExcludedAndSeedsReplay) {
    Random::InitState(42);
    std::vector<int> first;
    bool sawMin = false, sawTop = false;
    // With a fixed seed the run is the same each time, and 2000 draws from three values leave no
    // real chance of missing the lowest.
    for (int i = 0; i < 2000; ++i) {
        int v = Random::Range(0, 3);
        sawMin |= v == 0;
        sawTop |= v == 3;
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3);
        if (i < 10) first.push_back(v);
    }
    EXPECT_TRUE(sawMin);
    EXPECT_FALSE(sawTop);
    Random::InitState(42);
    // The replay holds for the same calls in the same order, counted from InitState.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(Random::Range(0, 3), first[size_t(i)]);
    EXPECT_EQ(Random::Range(5, 5), 5) << "an empty range gives its minimum";
    for (int i = 0; i < 1000; ++i) {
        float f = Random::Range(-2.f, 2.f);
        ASSERT_GE(f, -2.f);
        // Unlike the integer range, the float range may return its top.
        ASSERT_LE(f, 2.f);
    }
}

namespace {
// Ends by starting its successor from a local's destructor, as the board's turn work does when
// its routine is stopped: stopping must not chase successors for ever.
struct Successor {
    Behaviour* owner;
    int* started;
    // Defined further down because it calls Relay, and Relay in turn needs this type complete for
    // its local.
    ~Successor();
};
Routine Relay(Behaviour* owner, int* started) {
    Successor s{owner, started};
    // The loop never ends, so `s` is destroyed only when the routine is stopped and its frame
    // freed.
    for (;;) co_await WaitForSeconds(1);
}
Successor::~Successor() {
    // Counts each run of the destructor, including one that starts nothing because the owner is
    // inactive.
    ++*started;
    // The way out of the chain: once the owner is inactive, an ending routine leaves no successor.
    if (owner->gameObject()->activeInHierarchy()) owner->StartCoroutine(Relay(owner, started));
}
}  // namespace

TEST_F(RoutineFixture, StoppingRoutinesThatStartSuccessorsAsTheyEndStops) {
    struct Case {
        const char* what;
        std::function<void()> stop;
    };
    const Case cases[] = {
        {"all", [] { Scheduler::Current()->StopAll(); }},
        {"the owner's", [&] { host->StopAllCoroutines(); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        int started = 0;
        host->StartCoroutine(Relay(host, &started));
        host->StartCoroutine(Relay(host, &started));
        k.stop();
        // Two routines stopped, two destructors run. If the stop also took the successors it had
        // just caused, the count would go on rising.
        EXPECT_EQ(started, 2) << "each stopped routine started one successor";
        // Shorter than Relay's one-second wait, so the successors are still suspended.
        h.StepSeconds(0.5);
        // The successors hold a pointer to `started`, a local of this pass of the loop, so they
        // have to be gone before it is.
        host->gameObject()->SetActive(false);  // ends the successors without new ones
        host->gameObject()->SetActive(true);
    }
}

// A frame with no timer due looks only at the routines that poll, wherever they stand among
// the waiting ones; they still run in start order, one stopped by an earlier one that frame
// does not run, and timers due later still come on time.
TEST_F(RoutineFixture, PollingRoutinesAmongManyWaitingOnesRunInStartOrder) {
    struct Shared {
        std::vector<int> order;
        // No routine has the id -1, so nobody stops anything until a test step sets this.
        int stopper = -1;
        Coroutine victim;
        Behaviour* host = nullptr;
    } sh;
    sh.host = host;
    auto poll = [](Shared* shared, int id, bool frames) -> Routine {
        for (;;) {
            // Noted before the wait, so a poller logs once when it is started and once in each
            // frame after that.
            shared->order.push_back(id);
            if (id == shared->stopper) shared->host->StopCoroutine(shared->victim);
            // A predicate that is always true comes round every frame as NextFrame does, so both
            // kinds should appear side by side in the log.
            if (frames)
                co_await NextFrame();
            else
                co_await WaitUntil([] { return true; });
        }
    };
    auto timer = [](Shared* shared, int id, float s) -> Routine {
        co_await WaitForSeconds(s);
        // The added 100 keeps timers apart from pollers, whose ids are positions in the layout and
        // stay well below that.
        shared->order.push_back(100 + id);
    };
    // Kinds by start position: T a timer, F frames, U a predicate (spread across more than
    // one eight-wide step, with pollers at both ends and in runs).
    const std::string layout = "FTTTTTTTTUTFTTTTTTTTTTFFUTTTTTTTU";
    std::vector<Coroutine> started;
    std::vector<int> pollers;
    for (int i = 0; i < int(layout.size()); ++i) {
        if (layout[size_t(i)] == 'T') {
            // Due times rise by 0.01 s with the position, and the earliest is half a second off,
            // so the single frames stepped first contain pollers only.
            started.push_back(host->StartCoroutine(timer(&sh, i, 0.5f + 0.01f * float(i))));
        } else {
            started.push_back(host->StartCoroutine(poll(&sh, i, layout[size_t(i)] == 'F')));
            pollers.push_back(i);
        }
    }
    // Drops the entries the pollers made while they were being started.
    sh.order.clear();
    h.StepFrames(1);
    EXPECT_EQ(sh.order, pollers);

    // The second poller stops a later one in the middle of a frame: that one runs no more.
    sh.stopper = pollers[1];
    // The second of the two neighbouring F routines: its turn would still have come in the frame
    // that stops it.
    sh.victim = started[size_t(pollers[4])];
    std::vector<int> left = pollers;
    std::erase(left, pollers[4]);
    // In the first frame the victim is stopped during the pass. In the second it is already gone,
    // and stopping it again must change nothing.
    for (int frame = 0; frame < 2; ++frame) {
        sh.order.clear();
        h.StepFrames(1);
        EXPECT_EQ(sh.order, left) << "frame " << frame;
    }
    sh.stopper = -1;

    // The timers come due in their own order, beside the pollers.
    sh.order.clear();
    // Frames of 1/60 s are longer than the 0.01 s between timers, so one frame can wake two. Due
    // order and start order agree here, so the expected list is the same, and the last timer falls
    // due within this second.
    h.StepSeconds(1.0, 1.f / 60.f);
    std::vector<int> timers;
    for (int v : sh.order)
        if (v >= 100) timers.push_back(v - 100);
    std::vector<int> expectedTimers;
    for (int i = 0; i < int(layout.size()); ++i)
        if (layout[size_t(i)] == 'T') expectedTimers.push_back(i);
    EXPECT_EQ(timers, expectedTimers);
}
