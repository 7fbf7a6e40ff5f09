#pragma once
// Assembles the game's scenes: each subsystem builds its objects, this layer adds what spans
// subsystems (camera fitting, the popup framework behind the board's popups).

namespace SceneFlow {

// Registers every scene of the game with the current engine.
void RegisterScenes();

}  // namespace SceneFlow
