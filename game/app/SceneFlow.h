#pragma once
// Assembles the game's scenes: each subsystem builds its objects, this layer adds what spans
// subsystems (camera fitting, music, the pause button, the back key) and registers them all.
//
//   0.SplashScene -> 1.HomeScene -> 2.MapScene_World1 … 6 <-> 3.PlayScene;  4.Info (hidden)

#include <string>

namespace SceneFlow {

inline const std::string kFirstScene = "0.SplashScene";

// Registers every scene and the app's templates with the current engine.
void RegisterScenes();

}  // namespace SceneFlow
