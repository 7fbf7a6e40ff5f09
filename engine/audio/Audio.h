#pragma once
// Sound output as the game sees it: named clips played once (overlapping freely) and one music
// track. Names resolve to content/Sounds/<name>.wav (or .ogg). The platform supplies an
// AudioOutput; without one (headless runs, tests, no sound device) a silent output is used, and
// every request is still recorded so tests can check what would have been heard.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// What a platform implements. Files are full paths; volumes are already clamped to [0, 1].
class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    virtual void PlayClip(const std::string& file, float volume) = 0;
    virtual void PlayMusic(const std::string& file, bool loop) = 0;
    virtual void StopMusic() = 0;
    virtual void SetMusicVolume(float volume) = 0;
};

class Audio {
public:
    // One-shot effect at `volume` times the global effects volume. A missing clip plays nothing
    // (logged once per name).
    static void PlayClip(std::string_view name, float volume = 1);
    // Starts (or restarts) the music track; `loop` repeats it until stopped.
    static void PlayMusic(std::string_view name, bool loop = true);
    static void StopMusic();
    static void SetMusicVolume(float volume);
    static float MusicVolume();
    // Scales every effect; the music ignores it, so muting effects leaves the music playing.
    static void SetEffectsVolume(float volume);
    static float EffectsVolume();
    static const std::string& CurrentMusic();  // "" when no music plays
    static bool MusicLooping();

    // "Sounds/<name>.wav" or ".ogg" under the content directory; "" when neither exists.
    static std::string ClipPath(std::string_view name);
    // Where "Sounds/" is looked for; "" (the default) follows Resources::ContentRoot().
    static void SetContentDirectory(std::string dir);
    static std::string ContentDirectory();

    // Takes over the output; nullptr goes back to the silent one.
    static void SetOutput(std::unique_ptr<AudioOutput> output);
    static AudioOutput& Output();

    // The most recent clip requests (the oldest are dropped past a few hundred).
    struct PlayedClip {
        std::string name;
        float volume = 1;  // after the effects volume
        bool found = false;
    };
    static const std::vector<PlayedClip>& PlayedClips();
    static void ClearPlayedClips();

    // Silent output, default volumes, no music, empty history and lookup cache (for tests).
    static void Reset();
};

}  // namespace engine
