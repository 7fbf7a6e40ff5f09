/*
 * String work alone, with no SDL or OpenGL calls: both functions fold case first, then match or
 * return the name.
 */
#include "engine/render/RendererChoice.h"

#include <algorithm>
#include <cctype>

namespace engine {
namespace {
std::string Lower(std::string_view s) {
    std::string out(s);
    // std::tolower is undefined for negative values other than EOF, hence the unsigned char.
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}
}  // namespace

bool IsSoftwareRasteriser(std::string_view glRenderer) {
    // The words below are lower case; "Software Rasterizer" matches only once lowered.
    const std::string name = Lower(glRenderer);
    // Mesa's CPU drivers, Google's, and the generic ones some stacks report.
    for (const char* word : {"llvmpipe", "softpipe", "swiftshader", "swrast", "software rasterizer"})
        if (name.find(word) != std::string::npos) return true;
    return false;
}

std::string RequestedRenderDriver(std::string_view commandLine, const char* environment) {
    if (!commandLine.empty()) return Lower(commandLine);
    // Null is tested before the read; an empty value counts as unset.
    if (environment && *environment) return Lower(environment);
    return {};
}

}  // namespace engine
