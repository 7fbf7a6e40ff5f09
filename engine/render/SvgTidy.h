#pragma once
// Our generated art repeats points in its outlines (the same corner written several times in a
// row). The SVG rasteriser spends milliseconds on every zero-length segment whatever the
// output size: a 15-pixel crumb took 4 ms to make, the same crumb without the repeats 0.08 ms.
// Dropping the repeats before rasterising leaves the pixels unchanged.

#include <string>
#include <string_view>

namespace engine {

// The path data `d` with every point that repeats the one before it in the same outline
// removed, except where it is the outline's only segment (a stroked dot). Path data with
// commands other than absolute moves, lines and closes is returned as it is.
std::string TidyPathData(std::string_view d);

// The document with TidyPathData applied to every `d` attribute.
std::string TidySvg(std::string_view svg);

}  // namespace engine
