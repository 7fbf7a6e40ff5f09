#pragma once
// Sound through SDL_mixer: effects on a pool of channels (overlapping freely), music streamed.

#include <memory>

#include "engine/audio/Audio.h"

namespace engine {

// Opens the sound device; none (and a log line) when there is no device, so the game runs on
// silently.
std::unique_ptr<AudioOutput> OpenMixerAudio();
// For the end of the program: when `output` (one OpenMixerAudio made) is released, it
// silences the device but leaves it open for the process's exit to end.
void LeaveMixerAudioOpen(AudioOutput* output);

}  // namespace engine
