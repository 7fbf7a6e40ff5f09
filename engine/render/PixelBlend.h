#pragma once
// Blending a picture already stretched to its drawn size (ARGB8888, straight alpha) onto an
// RGB888 output, rounding exactly as the software renderer's own blitters do, a few times
// faster: SDL's generic blend costs some 50 instructions a pixel, a popup's opening picture
// over half a million of them a frame.

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "engine/render/SpriteDrawList.h"

namespace engine {

enum class BlendRounding : uint8_t {
    // c * a / 255 + d * (255 - a) / 255, each cut down, after colour and alpha are multiplied
    // by the draw's own (SDL's blitter for a modulated copy, or one that scales as it blends).
    Divide255,
    // c * a >> 8 + d * (255 - a) >> 8, a transparent pixel skipped and an opaque one copied
    // (SDL's blitter for a picture blended at its own size).
    Shift8,
    // c * m / 255, alpha ignored: a modulated copy that does not blend (an opaque panel's middle).
    Opaque255,
};

// Blends `src` (`srcPitch` pixels a row), whose top left corner lies at output pixel (x, y),
// onto `dst` (`dstPitch` pixels a row) inside `visible` (output pixels, wholly inside both).
// `modulate` (RGBA, 8 bits each) multiplies colour and alpha first; Shift8 takes none.
void BlendOnto(const uint32_t* src, int srcPitch, int x, int y, uint32_t* dst, int dstPitch,
               const PixelRect& visible, BlendRounding rounding, uint32_t modulate = 0xffffffffu);

// What SDL_RenderCopyF of `part` (none: all) of a texture made from `picture` (ARGB8888, scaled
// with `mode`, colour and alpha modulated by `modulate`, RGBA, blended or with `blend` false
// copied as it is) at `dst` does to `out` (RGB888, the software renderer's own output, nothing
// queued on it) inside `clip`: the same pixels, but
// for one cut by a clip, which the renderer stretches part by part (a level or a pixel
// apart); this draws what the whole stretch has there, so every region of a frame draws it
// alike. A smooth stretch is worked out for the visible pixels alone, sample for sample as
// SDL's; a nearest one is SDL's own of the whole. `scratch` holds the stretched pixels. False,
// drawing nothing, for an output it does not handle and for an unmodulated copy that does
// not blend (the renderer's own is a plain copy).
bool BlendCopy(SDL_Surface* picture, const SDL_Rect* part, const SDL_FRect& dst, SDL_ScaleMode mode,
               uint32_t modulate, bool blend, SDL_Surface* out, const PixelRect* clip,
               std::vector<uint32_t>& scratch);

}  // namespace engine
