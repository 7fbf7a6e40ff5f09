#pragma once
// The composition root: every service the game's subsystems call is installed here, so one
// file shows the whole wiring of the program. The engine puts the null ones back when it
// shuts down.

#include <memory>

#include "engine/services/Services.h"

namespace Composition {
// Installs every service and makes the long-lived controllers that come with them. Call once
// the settings object exists. `platform` is the desktop's (none: headless runs open nothing).
void InstallServices(std::unique_ptr<engine::PlatformService> platform = nullptr);
}  // namespace Composition
