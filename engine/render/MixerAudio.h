#pragma once
// Sound through SDL_mixer: effects on a pool of channels (overlapping freely), music streamed.

#include <future>
#include <memory>
#include <string>

#include "engine/audio/Audio.h"

namespace engine {

// Opens the sound device; none (and a log line) when there is no device, so the game runs on
// silently.
std::unique_ptr<AudioOutput> OpenMixerAudio();

// Opens the sound device on a thread of its own: reaching the sound server can take a tenth of
// a second, which the first pictures should not wait for. The output is taken, and any reason
// there is none logged, on the thread that asks.
class MixerAudioOpening {
public:
    MixerAudioOpening();
    ~MixerAudioOpening() = default;  // waits for the opening to end
    MixerAudioOpening(const MixerAudioOpening&) = delete;
    MixerAudioOpening& operator=(const MixerAudioOpening&) = delete;

    // Whether the opening has ended (Take returns at once).
    bool Ready() const;
    // The output, waiting for it if need be; null when there is no device. Once only.
    std::unique_ptr<AudioOutput> Take();

private:
    struct Result {
        std::unique_ptr<AudioOutput> output;
        std::string whyNot;
    };
    std::future<Result> m_result;
};

// For the end of the program: when `output` (one OpenMixerAudio made) is released, it
// silences the device but leaves it open for the process's exit to end.
void LeaveMixerAudioOpen(AudioOutput* output);

}  // namespace engine
