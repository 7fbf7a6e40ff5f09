#pragma once
// The play scene "3.PlayScene" and the long-lived controllers it needs when it is the first
// scene of a run (the game opened directly on a level, tests, the headless runner).

#include <string>

namespace PlayScene {
inline const std::string kName = "3.PlayScene";

// Registers the scene builder with the current engine.
void Register();
// Creates Configure, LevelLoader and AudioManager unless they exist already.
void EnsureControllers();
}  // namespace PlayScene
