// Frame cost of the software renderer at 720 x 1280 on the demo board (9 x 9 pieces behind
// cell masks, a HUD with texts and fills): update + draw, drawn into a plain surface as the
// software renderer draws into a window. Run: build/release/bench/bench_render

#include <benchmark/benchmark.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "app/DemoScene.h"
#include "engine/assets/Resources.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/render/FrameStats.h"
#include "engine/render/SceneDrawer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/DrawnWhole.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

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
        drawer->SetOutputSurface(surface);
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

// A popup opening over the still board, as the game's do: its backdrop fades in over 0.4 s
// while the popup grows from 0.6 of its size past its own and settles in 0.3 s, then rests.
// Each iteration is one opening, the first of its popup; the counters give its frames' mean
// and slowest CPU time. `whole`: drawn from one picture of it while it grows (as in the game).
void OpenPopup(benchmark::State& state, bool whole) {
    Frame f(false);
    if (!f.renderer) {
        state.SkipWithError("no software renderer");
        return;
    }
    ui::Canvas* canvas = ui::Canvas::CreateRoot("Popups", 10);
    auto element = [](const char* name, Transform* parent, Vector2 size, Vector2 at) {
        GameObject* go = GameObject::Create(name, parent);
        ui::RectTransform::Of(go)->Place({0.5f, 0.5f}, {0.5f, 0.5f}, size, at);
        return go;
    };
    auto panel = std::make_shared<Sprite>();
    panel->path = "Art/PlayScene/UI/Panel.svg";
    panel->size = {0.96f, 0.96f};
    auto icon = std::make_shared<Sprite>();
    icon->path = "Art/Cookies/green.svg";
    auto shade = std::make_shared<Sprite>();
    shade->size = {1, 1};
    shade->tint = {10 / 255.f, 10 / 255.f, 10 / 255.f, 0.6f};
    double total = 0, slowest = 0;
    int frames = 0;
    for (auto _ : state) {
        // A drawer of its own: the board's pictures made, the popup's labels not yet.
        f.drawer = std::make_unique<SceneDrawer>(f.renderer, Resources::ContentRoot().string());
        f.drawer->SetOutputSurface(f.surface);
        f.drawer->SetWholePictures(whole);
        for (int i = 0; i < 10; ++i) f.Step();
        auto* backdrop =
            element("Backdrop", canvas->transform(), {720, 1280}, {0, 0})->AddComponent<ui::Image>();
        backdrop->sprite = shade;
        GameObject* popup = element("Popup", canvas->transform(), {620, 560}, {0, 0});
        auto* frame = popup->AddComponent<ui::Image>();
        frame->sprite = panel;
        frame->type = ui::Image::Type::Sliced;
        frame->sliceBorder = {0.25f, 0.25f, 0.25f, 0.25f};
        frame->sliceSize = {40, 40, 40, 40};
        frame->color = {0.98f, 0.93f, 0.86f, 1};
        auto text = [&](const char* words, Vector2 size, Vector2 at, int fontSize) {
            auto* t = element("Text", popup->transform(), size, at)->AddComponent<ui::Text>();
            t->text = words;
            t->fontSize = fontSize;
            t->alignment = ui::TextAnchor::MiddleCenter;
            t->color = {0.3f, 0.2f, 0.3f, 1};
        };
        text("Targets", {520, 80}, {0, 210}, 44);
        text("Collect green sweets and make striped ones", {560, 100}, {0, 120}, 28);
        for (int i = 0; i < 2; ++i) {
            element("Icon", popup->transform(), {90, 90}, {-70.f + 140.f * float(i), -40})
                ->AddComponent<ui::Image>()
                ->sprite = icon;
            text(i ? "1" : "30", {120, 50}, {-70.f + 140.f * float(i), -120}, 32);
        }
        ui::DrawnWhole::Mark(popup);
        for (int n = 0; n < 30; ++n) {
            const float t = std::min(1.f, float(n) / 18.f), back = 1.70158f;
            const float eased =
                1 + (back + 1) * std::pow(t - 1, 3.f) + back * std::pow(t - 1, 2.f);  // out-back
            const float s = n >= 18 ? 1.f : 0.6f + 0.4f * eased;
            popup->transform()->localScale = {s, s, 1};
            backdrop->color = {1, 1, 1, std::min(1.f, float(n) / 24.f)};
            const double start = ThreadCpuMilliseconds();
            f.Step();
            const double ms = ThreadCpuMilliseconds() - start;
            total += ms, slowest = std::max(slowest, ms), ++frames;
        }
        GameObject::DestroyImmediate(popup);
        GameObject::DestroyImmediate(backdrop->gameObject());
    }
    state.counters["frame_mean_ms"] = frames ? total / frames : 0;
    state.counters["frame_max_ms"] = slowest;
}

void BM_PopupOpening(benchmark::State& state) {
    OpenPopup(state, true);
}
// The same, drawn piece by piece at every size of the opening, for comparison.
void BM_PopupOpeningPieceByPiece(benchmark::State& state) {
    OpenPopup(state, false);
}

BENCHMARK(BM_DemoFrameMoving)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DemoFrameAtRest)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DemoFrameMovingNothingKept)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PopupOpening)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PopupOpeningPieceByPiece)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
