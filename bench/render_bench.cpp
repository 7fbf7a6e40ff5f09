// Frame cost of the software renderer at 720 x 1280 on the demo board (9 x 9 pieces behind
// cell masks, a HUD with texts and fills): update + draw, drawn into a plain surface as the
// software renderer draws into a window. Run: build/release/bench/bench_render

#include <benchmark/benchmark.h>

#include <SDL.h>

#include "app/DemoScene.h"
#include "engine/assets/Resources.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/render/SceneDrawer.h"

using namespace engine;

namespace {

struct Frame {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 720, 1280, 32, SDL_PIXELFORMAT_RGB888);
    SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    Engine engine{Engine::Options{7, 720, 1280}};
    std::unique_ptr<SceneDrawer> drawer;

    explicit Frame(bool motion) {
        Debug::SetStderr(false);
        SetDemoMotion(motion);
        drawer = std::make_unique<SceneDrawer>(renderer, Resources::ContentRoot().string());
        RegisterDemoScene(engine);
        engine.LoadScene(kDemoScene);
        for (int i = 0; i < 30; ++i) Step();  // every picture rasterised at its size
    }
    ~Frame() {
        drawer.reset();
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
        SetDemoMotion(true);
        Debug::SetStderr(true);
    }
    void Step() {
        engine.Tick(1.f / 60.f);
        drawer->Draw(engine, 720, 1280);
        SDL_RenderFlush(renderer);
    }
};

void Run(benchmark::State& state, bool motion, bool keepPrefix) {
    Frame f(motion);
    if (!f.renderer) {
        state.SkipWithError("no software renderer");
        return;
    }
    f.drawer->SetKeptLayer(keepPrefix);
    const int64_t made = f.drawer->textures().Rasterisations();
    for (auto _ : state) f.Step();
    state.counters["rasterised"] = double(f.drawer->textures().Rasterisations() - made);
    state.counters["copies"] = f.drawer->stats().copies;
    state.counters["kept"] = f.drawer->stats().keptRecords;
}

// Columns falling through the masks, a spinning piece, a moves ring and a bar that change.
void BM_DemoFrameMoving(benchmark::State& state) {
    Run(state, true, true);
}
// The board at rest: what the player looks at between moves.
void BM_DemoFrameAtRest(benchmark::State& state) {
    Run(state, false, true);
}
// Everything drawn again every frame, for comparison.
void BM_DemoFrameMovingNothingKept(benchmark::State& state) {
    Run(state, true, false);
}

BENCHMARK(BM_DemoFrameMoving)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DemoFrameAtRest)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DemoFrameMovingNothingKept)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
