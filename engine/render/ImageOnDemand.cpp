// SDL_image, loaded with the first picture rather than linked. Linked, it and the codecs it
// brings (PNG, JPEG, TIFF with its compressors, WebP) were loaded and bound before main, ahead
// of the window; the window needs none of them to appear.
//
// These are the entry points the game uses, each forwarding to the library's own (a new one
// is one more forwarder here). Without the library no picture loads: each is logged and drawn
// as a magenta rectangle.

#include <SDL.h>
#include <SDL_image.h>
#include "engine/core/SharedLibrary.h"

namespace {

const engine::SharedLibrary& Library() {
    static const engine::SharedLibrary lib({"libSDL2_image-2.0.so.0", "libSDL2_image.so"});
    return lib;
}

#define IMG_ENTRY(name) SHARED_LIBRARY_ENTRY(Library(), name)

}  // namespace

extern "C" {

int IMG_Init(int flags) {
    IMG_ENTRY(IMG_Init);
    return real ? real(flags) : 0;
}

void IMG_Quit(void) {
    IMG_ENTRY(IMG_Quit);
    if (real) real();
}

SDL_Surface* IMG_Load(const char* file) {
    IMG_ENTRY(IMG_Load);
    if (!real) return SDL_SetError("SDL_image could not be loaded"), nullptr;
    return real(file);
}

SDL_Surface* IMG_LoadSizedSVG_RW(SDL_RWops* src, int width, int height) {
    IMG_ENTRY(IMG_LoadSizedSVG_RW);
    if (!real) return SDL_SetError("SDL_image could not be loaded"), nullptr;
    return real(src, width, height);
}

int IMG_SavePNG(SDL_Surface* surface, const char* file) {
    IMG_ENTRY(IMG_SavePNG);
    if (!real) return SDL_SetError("SDL_image could not be loaded");
    return real(surface, file);
}

}  // extern "C"
