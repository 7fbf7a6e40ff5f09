#pragma once
// A stand-in scene that exercises the drawing until the game's scenes exist: a 9x9 board of
// pieces behind cell masks, columns of pieces falling through the masks, a spinning piece and
// a UI canvas.

namespace engine {
class Engine;
}

inline constexpr const char* kDemoScene = "Demo";
void RegisterDemoScene(engine::Engine& engine);
// Off: nothing falls, spins or counts down (a board at rest, for measurements).
void SetDemoMotion(bool on);
