// Frame cost of level 2 played by the bot at 540 x 960 in the software renderer (as the
// window's frame statistics measure it, without a window): the engine's tick plus the draw,
// frame by frame, in the thread's CPU time. The entrance, the tutorial, cascades and the
// popups are all in it; the counters give the median and the 99th percentile.
// Run: build/release/bench/bench_level

#include <benchmark/benchmark.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/assets/Resources.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/FrameStats.h"
#include "engine/render/SceneDrawer.h"
#include "game/app/Composition.h"
#include "game/app/SceneFlow.h"
#include "game/data/GameData.h"
#include "game/hud/PlayScene.h"
#include "game/play/LevelLoader.h"
#include "game/playdev/AutoPlayer.h"

using namespace engine;

namespace {

constexpr int kWidth = 540, kHeight = 960, kFrames = 900;

void BM_LevelTwoFrames(benchmark::State& state) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGB888);
    SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (!renderer) {
        state.SkipWithError("no software renderer");
        return;
    }
    Debug::SetStderr(false);
    std::vector<double> all;  // the first frames of each run rasterise everything once: left out
    for (auto _ : state) {
        state.PauseTiming();
        auto engine = std::make_unique<Engine>(Engine::Options{7, kWidth, kHeight});
        PlayerPrefs::UseMemory();
        auto drawer = std::make_unique<SceneDrawer>(renderer, Resources::ContentRoot().string());
        drawer->SetOutputSurface(surface);
        Composition::InstallServices();
        SceneFlow::RegisterScenes();
        PlayScene::EnsureControllers();
        if (!GameData::instance) GameObject::Create("GameData")->AddComponent<GameData>();
        LevelLoader::instance->level = 2;
        LevelLoader::instance->LoadLevel(false);
        engine->LoadScene(PlayScene::kName);
        GameObject::Create("AutoPlayer")->AddComponent<AutoPlayer>(3);
        state.ResumeTiming();
        for (int frame = 0; frame < kFrames; ++frame) {
            const double start = ThreadCpuMilliseconds();
            engine->Tick(1.f / 60.f);
            if (drawer->Prepare(*engine, kWidth, kHeight)) drawer->Render();
            SDL_RenderFlush(renderer);
            const double ms = ThreadCpuMilliseconds() - start;
            if (frame >= 10) all.push_back(ms);
        }
        state.PauseTiming();
        drawer.reset();
        engine.reset();
        state.ResumeTiming();
    }
    std::sort(all.begin(), all.end());
    auto rank = [&](double p) { return all[size_t(std::max(1.0, std::ceil(p * double(all.size())))) - 1]; };
    state.counters["median_ms"] = rank(0.5);
    state.counters["p99_ms"] = rank(0.99);
    state.counters["max_ms"] = all.back();
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    Debug::SetStderr(true);
}

BENCHMARK(BM_LevelTwoFrames)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
