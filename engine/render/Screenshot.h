#pragma once
// Saving what a renderer has drawn (before it is presented) as a PNG.

#include <SDL.h>

#include <string>

namespace engine {

// Reads the renderer's whole output; false (and a log line) on failure.
bool SaveScreenshot(SDL_Renderer* renderer, const std::string& path);
// A file name under `directory` that does not exist yet: sweetfall-YYYYMMDD-HHMMSS[-n].png.
std::string NextScreenshotPath(const std::string& directory);

}  // namespace engine
