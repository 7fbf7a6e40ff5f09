#pragma once
// Which SDL render driver the window gets. OpenGL on a software rasteriser (llvmpipe and kin,
// as under Xvfb or in a virtual machine) spends several times the CPU of SDL's own software
// renderer on the same picture, so such a driver is traded for the software renderer unless
// the player named a driver.

#include <string>
#include <string_view>

namespace engine {

// Whether an OpenGL renderer string (GL_RENDERER) names a rasteriser that runs on the CPU.
bool IsSoftwareRasteriser(std::string_view glRenderer);

// The driver asked for: the command line's wins over SDL_RENDER_DRIVER; "" when neither names
// one (then SDL's default is tried and traded as above).
std::string RequestedRenderDriver(std::string_view commandLine, const char* environment);

}  // namespace engine
