#pragma once
// The composition root: every service the game's subsystems call is installed here, so one
// file shows the whole wiring of the program. The engine puts the null ones back when it
// shuts down.

namespace Composition {
void InstallServices();
}
