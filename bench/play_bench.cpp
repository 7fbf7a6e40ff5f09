// The board's hot paths: the match search over a full 9 x 9 board, and one whole turn of the
// autoplay bot resolved headless with fast-forward (swap, cascades, falls, every routine and
// tween), measured in CPU time; and a whole headless game of a shipped level.
//
//   cmake --preset release && cmake --build --preset release --target bench_play
//   build/release/bench/bench_play

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/assets/Resources.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/hud/PlayScene.h"
#include "game/play/Board.h"
#include "game/play/LevelLoader.h"
#include "game/playdev/HeadlessRun.h"
#include "game/playdev/PlayDriver.h"
#include "game/playdev/TiledWriter.h"

using namespace engine;

namespace {
double CpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// A 9 x 9 level of random cookies in five colours, in a scratch content folder.
std::filesystem::path MakeContent() {
    auto dir = std::filesystem::temp_directory_path() / "sweetfall-bench-content";
    std::filesystem::create_directories(dir / "Levels");
    LevelDraft d;
    d.rows.assign(9, "? ? ? ? ? ? ? ? ?");
    d.moves = 1000000;
    d.targets[0] = "1,100000000";
    std::ofstream(dir / "Levels" / "1.json") << TiledWriter::Write(d);
    return dir;
}

struct Game {
    Engine engine;
    PlayDriver driver{engine};
    explicit Game(uint64_t seed)
        : engine(Engine::Options{
              seed,
              720,
              1280,
          }) {
        static auto dir = MakeContent();
        Debug::SetStderr(false);
        Screen::drawn = false;  // as in a headless run
        Resources::SetContentRoot(dir.string());
        PlayScene::Register();
        PlayScene::EnsureControllers();
        LevelLoader::instance->level = 1;
        LevelLoader::instance->LoadLevel(false);
        engine.LoadScene(PlayScene::kName);
        driver.WaitUntilPlayable();
    }
};
}  // namespace

static void BM_GetMatchesFullBoard(benchmark::State& state) {
    Game g(7);
    Board* b = Board::Instance;
    for (auto _ : state) benchmark::DoNotOptimize(b->GetMatches(FIND_DIRECTION::NONE, 3));
}
BENCHMARK(BM_GetMatchesFullBoard);

// Median CPU time of one bot turn, over many turns; reported as the iteration time.
static void BM_AutoplayTurn(benchmark::State& state) {
    Game g(11);
    AutoPlay::Chooser bot(11);
    std::vector<double> samples;
    for (auto _ : state) {
        auto move = bot.ChooseMove(*Board::Instance);
        if (!move) {
            state.SkipWithError("no move");
            break;
        }
        double t0 = CpuSeconds();
        g.driver.Swap(move->r, move->c, move->dir);
        g.driver.RunUntilSettled();
        double t1 = CpuSeconds();
        samples.push_back(t1 - t0);
        state.SetIterationTime(t1 - t0);
    }
    if (!samples.empty()) {
        std::sort(samples.begin(), samples.end());
        state.counters["median_us"] = samples[samples.size() / 2] * 1e6;
        state.counters["p99_us"] = samples[samples.size() * 99 / 100] * 1e6;
    }
}
BENCHMARK(BM_AutoplayTurn)->UseManualTime()->Iterations(300)->Unit(benchmark::kMicrosecond);

// A whole game of level 2 as a headless run plays it (the engine made, the level loaded, the
// bot playing to the end popup), seeds 1-20 in turn; the median over the runs is reported too.
static void BM_HeadlessGameLevel2(benchmark::State& state) {
    Debug::SetStderr(false);
    Screen::drawn = false;
    std::vector<double> samples;
    uint64_t seed = 0;
    for (auto _ : state) {
        seed = seed % 20 + 1;
        double t0 = CpuSeconds();
        {
            Engine engine(Engine::Options{seed, 720, 1280});
            PlayerPrefs::UseMemory();
            Resources::SetContentRoot(SWEETFALL_CONTENT_DIR);
            auto result = HeadlessRun::Autoplay(engine, 2, seed, -1);
            benchmark::DoNotOptimize(result.turns);
        }
        double t1 = CpuSeconds();
        samples.push_back(t1 - t0);
        state.SetIterationTime(t1 - t0);
    }
    std::sort(samples.begin(), samples.end());
    state.counters["median_ms"] = samples[samples.size() / 2] * 1e3;
}
BENCHMARK(BM_HeadlessGameLevel2)->UseManualTime()->Iterations(60)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
