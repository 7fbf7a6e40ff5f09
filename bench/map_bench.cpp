// Frame cost of a world map (500 level buttons) at 720 x 1280 in the software renderer, while
// it glides and while it rests: update + draw into a plain surface.
// Run: build/release/bench/bench_map

#include <benchmark/benchmark.h>

#include <SDL.h>

#include "engine/assets/Resources.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/SceneDrawer.h"
#include "engine/ui/ScrollRect.h"
#include "game/app/Composition.h"
#include "game/app/MapScene.h"
#include "game/app/SceneFlow.h"
#include "game/data/GameData.h"
#include "game/hud/PlayScene.h"

using namespace engine;

namespace {

// Members initialise in declaration order, so the surface must precede the renderer that draws
// into it; if the surface fails, the renderer stays null and the benchmarks check for that.
struct MapFrame {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 720, 1280, 32, SDL_PIXELFORMAT_RGB888);
    SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    Engine engine{Engine::Options{7, 720, 1280}};
    std::unique_ptr<SceneDrawer> drawer;

    MapFrame() {
        Debug::SetStderr(false);
        PlayerPrefs::UseMemory();
        drawer = std::make_unique<SceneDrawer>(renderer, Resources::ContentRoot().string());
        drawer->SetOutputSurface(surface);
        Composition::InstallServices();
        SceneFlow::RegisterScenes();
        PlayScene::EnsureControllers();
        GameData::instance->SaveOpendedLevel(250);
        engine.LoadScene(MapLayout::SceneName(1));
        // Runs half a second of simulated time (30 frames of 1/60 s) here, so the frames just
        // after loading stay out of the timed loops.
        for (int i = 0; i < 30; ++i) Step();
    }
    // The drawer was built on the renderer, and the renderer draws into the surface, so they go in
    // that order. The engine is a member and outlives this body.
    ~MapFrame() {
        drawer.reset();
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
        Debug::SetStderr(true);
    }
    void Step() {
        engine.Tick(1.f / 60.f);
        drawer->Draw(engine, 720, 1280);
        // SDL may queue draw commands; flushing makes the rasterising happen within this frame's
        // measured time.
        SDL_RenderFlush(renderer);
    }
};

// A steady glide down the road: new buttons come into view every few frames.
void BM_MapFrameScrolling(benchmark::State& state) {
    MapFrame f;
    if (!f.renderer) {
        state.SkipWithError("no software renderer");
        return;
    }
    float direction = 1;
    for (auto _ : state) {
        ui::ScrollRect* scroll = MapScene::Instance->scroll.get();
        const float y = MapScene::Instance->scrollContent->anchoredPosition().y;
        if (y > -2000) direction = -1;
        if (y < -80000) direction = 1;
        // Set again before every step, so each frame starts at a speed of 1500 whatever the
        // previous tick left.
        scroll->velocity = {0, 1500 * -direction};
        f.Step();
    }
}

// Leaves the scroll untouched, so each iteration times just the tick, draw and flush.
void BM_MapFrameAtRest(benchmark::State& state) {
    MapFrame f;
    if (!f.renderer) {
        state.SkipWithError("no software renderer");
        return;
    }
    for (auto _ : state) f.Step();
}

BENCHMARK(BM_MapFrameScrolling)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapFrameAtRest)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
