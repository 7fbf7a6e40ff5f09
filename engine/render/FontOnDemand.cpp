// SDL_ttf, loaded when the first text is drawn rather than linked. Linked, it and FreeType,
// HarfBuzz and GLib were loaded and bound before main, ahead of the window.
//
// These are the entry points the game uses, each forwarding to the library's own (a new one
// is one more forwarder here). Without the library texts are not drawn (logged once).

#include <SDL.h>
#include <SDL_ttf.h>
#include "engine/core/SharedLibrary.h"

namespace {

const engine::SharedLibrary& Library() {
    static const engine::SharedLibrary lib({"libSDL2_ttf-2.0.so.0", "libSDL2_ttf.so"});
    return lib;
}

#define TTF_ENTRY(name) SHARED_LIBRARY_ENTRY(Library(), name)

}  // namespace

extern "C" {

int TTF_Init(void) {
    TTF_ENTRY(TTF_Init);
    if (!real) return SDL_SetError("SDL_ttf could not be loaded");
    return real();
}

void TTF_Quit(void) {
    TTF_ENTRY(TTF_Quit);
    if (real) real();
}

TTF_Font* TTF_OpenFont(const char* file, int ptsize) {
    TTF_ENTRY(TTF_OpenFont);
    if (!real) return SDL_SetError("SDL_ttf could not be loaded"), nullptr;
    return real(file, ptsize);
}

void TTF_CloseFont(TTF_Font* font) {
    TTF_ENTRY(TTF_CloseFont);
    if (real) real(font);
}

void TTF_SetFontHinting(TTF_Font* font, int hinting) {
    TTF_ENTRY(TTF_SetFontHinting);
    if (real) real(font, hinting);
}

void TTF_SetFontOutline(TTF_Font* font, int outline) {
    TTF_ENTRY(TTF_SetFontOutline);
    if (real) real(font, outline);
}

int TTF_SetFontSize(TTF_Font* font, int ptsize) {
    TTF_ENTRY(TTF_SetFontSize);
    if (!real) return SDL_SetError("SDL_ttf could not be loaded");
    return real(font, ptsize);
}

int TTF_SizeUTF8(TTF_Font* font, const char* text, int* w, int* h) {
    TTF_ENTRY(TTF_SizeUTF8);
    if (!real) return SDL_SetError("SDL_ttf could not be loaded");
    return real(font, text, w, h);
}

SDL_Surface* TTF_RenderUTF8_Blended(TTF_Font* font, const char* text, SDL_Color fg) {
    TTF_ENTRY(TTF_RenderUTF8_Blended);
    if (!real) return SDL_SetError("SDL_ttf could not be loaded"), nullptr;
    return real(font, text, fg);
}

SDL_Surface* TTF_RenderUTF8_Blended_Wrapped(TTF_Font* font, const char* text, SDL_Color fg,
                                            Uint32 wrapLength) {
    TTF_ENTRY(TTF_RenderUTF8_Blended_Wrapped);
    if (!real) return SDL_SetError("SDL_ttf could not be loaded"), nullptr;
    return real(font, text, fg, wrapLength);
}

}  // extern "C"
