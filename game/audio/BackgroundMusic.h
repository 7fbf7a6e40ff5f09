#pragma once
// The scene's music (the scene object named "BackgroundMusic"): picks a volume by the scene it
// starts in and fades in when the player has music on. The music channel ignores the global
// effects volume, so switching effects off leaves the music playing.

#include <string>

#include "engine/core/Component.h"
#include "engine/time/Routine.h"
#include "game/audio/AudioManager.h"

class BackgroundMusic : public engine::Behaviour {
public:
    // The music object of the scene being shown (each scene brings its own).
    static inline BackgroundMusic* Instance = nullptr;

    // The track this object plays on its own music player; empty picks the scene's track
    // ("music_home", "music_map" or "music_play" by the scene name, as for the volume).
    AudioClip musicClip;

    float fAudioValue_Home = 0.5f;  // scenes whose name contains "Home"
    float fAudioValue_Map = 1.0f;   // ... "MapScene"
    float fAudioValue_Play = 0.3f;  // ... "Play"
    float fCurrenAudioValue = 0;    // the volume chosen for the current scene

    // Fade from 0 to the scene volume; only when music is on.
    void FadeIn();
    // Fade from the scene volume to 0; only when music is off.
    void FadeOut();
    // fadeType 0 fades in, 1 fades out, over `time` seconds. A new fade replaces a running one.
    engine::Routine FadeAudio(float time, int fadeType);

    static AudioClip SceneTrack(const std::string& sceneName);

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void StartFade(int fadeType);
    engine::Coroutine m_fade;
};
