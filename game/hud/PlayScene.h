#pragma once
// The play scene "3.PlayScene" and the long-lived controllers it needs when it is the first
// scene of a run (the game opened directly on a level, tests, the headless runner).

#include <string>

namespace PlayScene {
inline const std::string kName = "3.PlayScene";

// Builds the scene's objects into the current scene (the app layer adds the camera fitting
// and the popup framework around it).
void Build();
// Registers the templates of the board and of the screen around it (idempotent).
void RegisterTemplates();
// Registers Build as the scene's builder with the current engine.
void Register();
// Creates Configure, LevelLoader, AudioManager and GameData unless they exist already.
void EnsureControllers();
}  // namespace PlayScene
