// SDL_mixer, loaded when the sound device is opened. Linked at start it brings some twenty
// decoder and sound-server libraries (FluidSynth, GLib, PulseAudio, JACK, ...) whose loading
// held back every start, the window's included, though sound is needed only after it is up.
//
// These are the entry points MixerAudio uses, each forwarding to the library's own. Without
// the library the device cannot be opened and the game runs on silently.

#include <SDL.h>
#include <SDL_mixer.h>
#include "engine/core/SharedLibrary.h"

namespace {

const engine::SharedLibrary& Library() {
    static const engine::SharedLibrary lib({"libSDL2_mixer-2.0.so.0", "libSDL2_mixer.so"});
    return lib;
}

#define MIX_ENTRY(name) SHARED_LIBRARY_ENTRY(Library(), name)

}  // namespace

extern "C" {

int Mix_Init(int flags) {
    MIX_ENTRY(Mix_Init);
    return real ? real(flags) : 0;
}

void Mix_Quit(void) {
    MIX_ENTRY(Mix_Quit);
    if (real) real();
}

int Mix_OpenAudio(int frequency, Uint16 format, int channels, int chunksize) {
    MIX_ENTRY(Mix_OpenAudio);
    if (!real) return SDL_SetError("SDL_mixer could not be loaded");
    return real(frequency, format, channels, chunksize);
}

void Mix_CloseAudio(void) {
    MIX_ENTRY(Mix_CloseAudio);
    if (real) real();
}

int Mix_AllocateChannels(int numchans) {
    MIX_ENTRY(Mix_AllocateChannels);
    return real ? real(numchans) : 0;
}

Mix_Chunk* Mix_LoadWAV(const char* file) {
    MIX_ENTRY(Mix_LoadWAV);
    if (!real) return SDL_SetError("SDL_mixer could not be loaded"), nullptr;
    return real(file);
}

void Mix_FreeChunk(Mix_Chunk* chunk) {
    MIX_ENTRY(Mix_FreeChunk);
    if (real) real(chunk);
}

Mix_Music* Mix_LoadMUS(const char* file) {
    MIX_ENTRY(Mix_LoadMUS);
    if (!real) return SDL_SetError("SDL_mixer could not be loaded"), nullptr;
    return real(file);
}

void Mix_FreeMusic(Mix_Music* music) {
    MIX_ENTRY(Mix_FreeMusic);
    if (real) real(music);
}

int Mix_PlayChannel(int channel, Mix_Chunk* chunk, int loops) {
    MIX_ENTRY(Mix_PlayChannel);
    return real ? real(channel, chunk, loops) : -1;
}

int Mix_Volume(int channel, int volume) {
    MIX_ENTRY(Mix_Volume);
    return real ? real(channel, volume) : 0;
}

int Mix_HaltChannel(int channel) {
    MIX_ENTRY(Mix_HaltChannel);
    return real ? real(channel) : 0;
}

int Mix_PlayMusic(Mix_Music* music, int loops) {
    MIX_ENTRY(Mix_PlayMusic);
    return real ? real(music, loops) : -1;
}

int Mix_HaltMusic(void) {
    MIX_ENTRY(Mix_HaltMusic);
    return real ? real() : 0;
}

int Mix_VolumeMusic(int volume) {
    MIX_ENTRY(Mix_VolumeMusic);
    return real ? real(volume) : 0;
}

int Mix_Playing(int channel) {
    MIX_ENTRY(Mix_Playing);
    return real ? real(channel) : 0;
}

int Mix_PlayingMusic(void) {
    MIX_ENTRY(Mix_PlayingMusic);
    return real ? real() : 0;
}

}  // extern "C"
