/*
 * Plays one looping track for the scene and moves its volume between 0 and a level picked from the
 * scene name. Start silences the channel before it starts the track, then fades in if the stored
 * switch is on. Later switch changes arrive through FadeIn and FadeOut, which read the stored
 * switch themselves, so the new choice must be stored before either is called.
 */
#include "game/audio/BackgroundMusic.h"

#include <algorithm>

#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/time/Time.h"
#include "game/audio/SoundSettings.h"

using engine::Audio;
using engine::Routine;
using engine::Time;

namespace {
bool Contains(const std::string& s, const char* part) {
    return s.find(part) != std::string::npos;
}
}  // namespace

AudioClip BackgroundMusic::SceneTrack(const std::string& sceneName) {
    if (Contains(sceneName, "Home")) return "music_home";
    if (Contains(sceneName, "MapScene")) return "music_map";
    if (Contains(sceneName, "Play")) return "music_play";
    return {};
}

void BackgroundMusic::Awake() {
    Instance = this;
}

void BackgroundMusic::Start() {
    const std::string& scene = engine::SceneManager::GetActiveSceneName();
    if (Contains(scene, "Home"))
        fCurrenAudioValue = fAudioValue_Home;
    else if (Contains(scene, "MapScene"))
        fCurrenAudioValue = fAudioValue_Map;
    else if (Contains(scene, "Play"))
        fCurrenAudioValue = fAudioValue_Play;

    // The track always runs, silent while music is off, so the switch only has to fade it.
    Audio::SetMusicVolume(0);
    AudioClip clip = musicClip.empty() ? SceneTrack(scene) : musicClip;
    // A clip that is already the current music is left running instead of starting over.
    if (!clip.empty() && Audio::CurrentMusic() != clip) Audio::PlayMusic(clip, true);
    if (SoundSettings::MusicOn()) FadeIn();
}

void BackgroundMusic::OnDestroy() {
    // If a newer object has taken Instance in its Awake, the music now belongs to that object and
    // must not be stopped here.
    if (Instance != this) return;
    Instance = nullptr;
    Audio::StopMusic();
}

void BackgroundMusic::FadeIn() {
    if (SoundSettings::MusicOn()) StartFade(0);
}

void BackgroundMusic::FadeOut() {
    if (!SoundSettings::MusicOn()) StartFade(1);
}

void BackgroundMusic::StartFade(int fadeType) {
    // two fades fighting over the volume would leave it wherever the last step put it
    if (m_fade) StopCoroutine(m_fade);
    m_fade = StartCoroutine(FadeAudio(1.f, fadeType));
}

Routine BackgroundMusic::FadeAudio(float time, int fadeType) {
    const float start = fadeType == 0 ? 0.f : fCurrenAudioValue;
    const float end = fadeType == 0 ? fCurrenAudioValue : 0.f;
    // The floor keeps a time of 0 from dividing by zero.
    const float rate = 1.f / std::max(time, 1e-3f);
    float i = 0;
    while (i < 1.f) {
        i += rate * Time::deltaTime;
        // The step that passes 1 is capped: 0.98 + 0.05 counts as 1, so the last volume set is
        // exactly end.
        Audio::SetMusicVolume(start + (end - start) * std::min(i, 1.f));
        co_await engine::WaitForSeconds(rate * Time::deltaTime);
    }
    // Lets StartFade see that there is no fade left to stop.
    m_fade = {};
}
