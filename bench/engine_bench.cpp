// The cost of one engine frame in a busy scene, and of fast-forwarding a short timed sequence.
//
//   cmake --preset release && cmake --build --preset release --target bench_engine
//   build/release/bench/bench_engine
//
// BM_EngineFrame: one Engine::Tick(1/60) with 500 objects (a sprite and one of three small
// behaviours each), 200 routines looping on waits of assorted lengths (a few on the fixed step)
// and 200 tweens that restart when they complete. The budget is a 60 Hz frame (16.7 ms); the
// aim is well under 0.2 ms so headless turns stay cheap.
// BM_FastForwardSequence: a 3 s sequence of routine waits and tweens, run from event to event
// the way tests and headless runs do (Engine::RunUntil).
// BM_PieceChurn: what a cascade does to the engine, 30 times over: 30 pieces made from a
// template (a sprite, a collider and a behaviour each, under cells of a board), each falling
// with a tween and ended when it lands, frame by frame.
// BM_CascadeTweens: the tweens of a cascade alone, on 81 pieces that stay: each shrinks with a
// start and an end callback, then falls back in from above with its own pair, a counter label
// punches, frame by frame until every one has landed (the board's pattern without the making
// and ending of objects).
// BM_LongTurnFrames: the frames of a long turn, where a few tweens step and every routine waits
// for a later time: a column's pieces taken one at a time, 12 of them, frame by frame.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Physics2D.h"
#include "engine/core/Sprite.h"
#include "engine/core/Templates.h"
#include "engine/time/Time.h"
#include "engine/tween/Tween.h"

using namespace engine;

namespace {

struct Spinner : Behaviour {
    float speed = 90;
    void Update() override {
        transform()->localRotation = std::fmod(transform()->localRotation + speed * Time::deltaTime, 360.f);
    }
};

struct Drifter : Behaviour {
    Vector3 velocity{0.5f, 0.25f, 0};
    void Update() override {
        Vector3& p = transform()->localPosition;
        p += velocity * Time::deltaTime;
        if (std::fabs(p.x) > 4) velocity.x = -velocity.x;
        if (std::fabs(p.y) > 6) velocity.y = -velocity.y;
    }
};

struct Pulse : Behaviour {
    float phase = 0;
    int beats = 0;
    void Update() override {
        phase += Time::deltaTime;
        if (phase > 0.5f) {
            phase -= 0.5f;
            ++beats;
        }
        if (auto* sprite = gameObject()->GetComponent<SpriteRenderer>()) sprite->color.a = 0.5f + phase;
    }
};

Routine Every(float seconds, int* count) {
    for (;;) {
        co_await WaitForSeconds(seconds);
        ++*count;
    }
}

Routine EveryFixedStep(int* count) {
    for (;;) {
        co_await WaitForFixedUpdate();
        ++*count;
    }
}

// A tween of one of five kinds that starts again when it completes, like the board's pieces.
void Loop(Handle<GameObject> target, int kind) {
    GameObject* g = target.get();
    if (!g) return;
    const float seconds = 0.3f + 0.05f * float(kind * 7 % 13);
    auto again = [target, kind] { Loop(target, kind); };
    switch (kind % 5) {
        case 0:
            Tween::MoveTo(g, {float(kind % 9) - 4, -g->transform()->localPosition.y, 0}, seconds,
                          Ease::OutBack)
                .OnComplete(again);
            break;
        case 1:
            Tween::ScaleTo(g, g->transform()->localScale.x > 1 ? Vector3::one() : Vector3{1.5f, 1.5f, 1},
                           seconds, Ease::InOutQuad)
                .OnComplete(again);
            break;
        case 2:
            Tween::RotateTo(g, g->transform()->localRotation + 90, seconds, Ease::OutElastic)
                .OnComplete(again);
            break;
        case 3:
            Tween::FadeTo(g, g->GetComponent<SpriteRenderer>()->color.a > 0.5f ? 0.f : 1.f, seconds)
                .OnComplete(again);
            break;
        default:
            Tween::MovePath(g, {{0, 0, 0}, {0.96f, 0, 0}, {0.96f, -0.96f, 0}, {0, -0.96f, 0}}, seconds,
                            Ease::Linear, true, true)
                .OnComplete(again);
            break;
    }
}

struct BusyScene {
    std::unique_ptr<Engine> engine = std::make_unique<Engine>();
    int counts[4] = {};

    BusyScene(int objects, int routines, int tweens) {
        std::vector<Behaviour*> hosts;
        for (int i = 0; i < objects; ++i) {
            auto* g = GameObject::Create("Piece");
            g->transform()->localPosition = {float(i % 9) - 4, float(i / 9 % 12) - 6, 0};
            g->AddComponent<SpriteRenderer>();
            switch (i % 3) {
                case 0:
                    hosts.push_back(g->AddComponent<Spinner>());
                    break;
                case 1:
                    hosts.push_back(g->AddComponent<Drifter>());
                    break;
                default:
                    hosts.push_back(g->AddComponent<Pulse>());
                    break;
            }
        }
        engine->Tick(1.f / 60);  // Start runs
        for (int i = 0; i < routines; ++i) {
            Behaviour* host = hosts[size_t(i) % hosts.size()];
            if (i % 20 == 0)
                host->StartCoroutine(EveryFixedStep(&counts[0]));
            else
                host->StartCoroutine(Every(0.05f + 0.1f * float(i % 17), &counts[1 + i % 3]));
        }
        for (int i = 0; i < tweens; ++i) Loop(hosts[size_t(i * 7) % hosts.size()]->gameObject(), i);
        for (int i = 0; i < 120; ++i) engine->Tick(1.f / 60);  // settle into the steady state
    }
};

void BM_EngineFrame(benchmark::State& state) {
    BusyScene scene(int(state.range(0)), int(state.range(1)), int(state.range(2)));
    for (auto _ : state) scene.engine->Tick(1.f / 60);
    state.counters["routines"] = double(scene.engine->scheduler().Count());
    state.counters["tweens"] = double(Tween::Count());
    state.counters["behaviours"] = double(scene.engine->BehaviourCount());
}
BENCHMARK(BM_EngineFrame)->Args({500, 200, 200})->Args({0, 0, 0})->Unit(benchmark::kMicrosecond);

// A turn in miniature: wait, swap (two moves), poll the counter every 0.1 s, shrink, wait for
// the end of the frame and a fixed step, fall along a path, count up a score: 3 s in all.
Routine Sequence(GameObject* a, GameObject* b, int* moving, bool* done) {
    co_await WaitForSeconds(0.5f);
    *moving = 2;
    Tween::MoveTo(a, b->transform()->localPosition, 0.25f).OnComplete([moving] { --*moving; });
    Tween::MoveTo(b, a->transform()->localPosition, 0.25f).OnComplete([moving] { --*moving; });
    while (*moving > 0) co_await WaitForSeconds(0.1f);
    co_await WaitForEndOfFrame();
    *moving = 1;
    Tween::ScaleTo(a, {0, 0, 0}, 0.3f).OnComplete([moving] { --*moving; });
    while (*moving > 0) co_await WaitForSeconds(0.1f);
    co_await WaitForFixedUpdate();
    a->transform()->localScale = Vector3::one();
    *moving = 1;
    Tween::MovePath(a, {{0, 5, 0}, {0, 1, 0}, {1, 0, 0}}, 0.75f, Ease::Linear, true, true)
        .OnComplete([moving] { --*moving; });
    while (*moving > 0) co_await WaitForSeconds(0.1f);
    int score = 0;
    Tween::ValueInt(a, 0, 5000, 1.f, [&score](int v) { score = v; });
    co_await WaitForSeconds(1.05f);
    benchmark::DoNotOptimize(score);
    *done = true;
}

struct Host : Behaviour {};

void BM_FastForwardSequence(benchmark::State& state) {
    Engine engine;
    auto* a = GameObject::Create("A");
    auto* b = GameObject::Create("B");
    b->transform()->localPosition = {0.96f, 0, 0};
    Host* host = a->AddComponent<Host>();
    engine.Tick(1.f / 60);
    int64_t frames = 0;
    double simulated = 0;
    for (auto _ : state) {
        int moving = 0;
        bool done = false;
        int64_t f0 = Time::frameCount;
        double t0 = Time::timeAsDouble;
        host->StartCoroutine(Sequence(a, b, &moving, &done));
        engine.RunUntil([&] { return done; }, 10);
        frames += Time::frameCount - f0;
        simulated += Time::timeAsDouble - t0;
    }
    state.counters["frames"] = benchmark::Counter(double(frames), benchmark::Counter::kAvgIterations);
    state.counters["simulated_s"] = benchmark::Counter(simulated, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FastForwardSequence)->Unit(benchmark::kMicrosecond);

struct Piece : Behaviour {
    int color = 0;
    void OnDestroy() override { benchmark::DoNotOptimize(color); }
};

void BM_PieceChurn(benchmark::State& state) {
    Engine engine;
    Templates::Register("Bench/Piece", [](Transform* parent) {
        GameObject* go = GameObject::Create("piece", parent);
        go->AddComponent<SpriteRenderer>();
        go->AddComponent<BoxCollider2D>();
        go->AddComponent<Piece>();
        return go;
    });
    auto* board = GameObject::Create("Board");
    std::vector<Transform*> cells;
    for (int i = 0; i < 30; ++i) {
        auto* cell = GameObject::Create("Cell", board->transform());
        cell->transform()->localPosition = {float(i % 9), float(i / 9), 0};
        cells.push_back(cell->transform());
    }
    engine.Tick(1.f / 60);
    for (auto _ : state) {
        for (int wave = 0; wave < 30; ++wave) {
            for (Transform* cell : cells) {
                GameObject* piece = Templates::Instantiate("Bench/Piece", cell);
                piece->transform()->localPosition = {0, 2, 0};
                Tween::MoveTo(piece, {0, 0, 0}, 0.05f).OnComplete([piece] { Destroy(piece); });
            }
            for (int f = 0; f < 5; ++f) engine.Tick(1.f / 60);
        }
    }
    Templates::Clear();
}
BENCHMARK(BM_PieceChurn)->Unit(benchmark::kMicrosecond);

struct Falling {
    int started = 0, moving = 0;
};

void Fall(GameObject* piece, Falling* state) {
    Transform* t = piece->transform();
    t->localScale = Vector3::one();
    const Vector3 home = t->localPosition;
    const int column = int(home.x);
    t->localPosition = home + Vector3{0, 3, 0};
    ++state->moving;
    Tween::MoveTo(piece, home, 0.15f + 0.05f * float(column % 5))
        .OnStart([state] { ++state->started; })
        .OnComplete([state] { --state->moving; });
}

void BM_CascadeTweens(benchmark::State& state) {
    Engine engine;
    std::vector<GameObject*> pieces;
    for (int i = 0; i < 81; ++i) {
        auto* g = GameObject::Create("Piece");
        g->transform()->localPosition = {float(i % 9), float(i / 9), 0};
        pieces.push_back(g);
    }
    auto* label = GameObject::Create("Score");
    engine.Tick(1.f / 60);
    Falling falling;
    int64_t frames = 0;
    for (auto _ : state) {
        for (GameObject* piece : pieces) {
            ++falling.moving;
            Tween::ScaleTo(piece, Vector3::zero(), 0.2f)
                .OnStart([&falling] { ++falling.started; })
                .OnComplete([piece, &falling] {
                    --falling.moving;
                    Fall(piece, &falling);
                });
        }
        Tween::PunchScale(label, {0.3f, 0.3f, 0}, 0.4f);
        while (falling.moving > 0) {
            engine.Tick(1.f / 60);
            ++frames;
        }
    }
    benchmark::DoNotOptimize(falling.started);
    state.counters["frames"] = benchmark::Counter(double(frames), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_CascadeTweens)->Unit(benchmark::kMicrosecond);

// The pieces of a column taken one at a time, as a rainbow combination does: each shrinks, the
// routine polls a counter every 0.1 s until it has, then the column above falls one cell and it
// waits again. Frame by frame at 1/60 s, as the rules step, with nothing else moving: the frames
// where a few tweens step and every routine waits for a later time.
struct Column {
    std::vector<GameObject*> pieces;
    int busy = 0;
};

Routine TakeOneAtATime(Column* col, int rounds, bool* done) {
    for (int k = 0; k < rounds; ++k) {
        GameObject* piece = col->pieces.front();
        ++col->busy;
        Tween::ScaleTo(piece, Vector3::zero(), 0.2f).OnComplete([col] { --col->busy; });
        while (col->busy > 0) co_await WaitForSeconds(0.1f);
        // It comes back in above the column, and the column falls one cell.
        col->pieces.erase(col->pieces.begin());
        piece->transform()->localScale = Vector3::one();
        piece->transform()->localPosition = {0, float(col->pieces.size() + 1), 0};
        col->pieces.push_back(piece);
        for (GameObject* p : col->pieces) {
            ++col->busy;
            Tween::MoveTo(p, p->transform()->localPosition - Vector3{0, 1, 0}, 0.1f).OnComplete([col] {
                --col->busy;
            });
        }
        while (col->busy > 0) co_await WaitForSeconds(0.1f);
        co_await WaitForEndOfFrame();
    }
    *done = true;
}

void BM_LongTurnFrames(benchmark::State& state) {
    Engine engine;
    Column col;
    auto* host = GameObject::Create("Board")->AddComponent<Host>();
    for (int i = 0; i < 9; ++i) {
        auto* g = GameObject::Create("Piece", host->transform());
        col.pieces.push_back(g);
    }
    engine.Tick(1.f / 60);
    int64_t frames = 0;
    for (auto _ : state) {
        for (int i = 0; i < 9; ++i) col.pieces[size_t(i)]->transform()->localPosition = {0, float(i), 0};
        bool done = false;
        host->StartCoroutine(TakeOneAtATime(&col, 12, &done));
        for (int f = 0; f < 1200 && !done; ++f) {
            engine.Tick(1.f / 60);
            ++frames;
        }
        if (!done) state.SkipWithError("the column never emptied");
    }
    state.counters["frames"] = benchmark::Counter(double(frames), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_LongTurnFrames)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
