#pragma once
// The composition root: every service the game's lower subsystems call is installed here, in
// one place, by the program before its first scene.

namespace Composition {

// Installs the app's popups, scene navigation and platform services (and lets the play field
// reach them).
void InstallServices();

}  // namespace Composition
