/*
 * Two switches flip a picture and a stored 0 or 1. Start copies the stored choice into m_on, and
 * Toggle then works from that copy without reading the store again. The music switch acts on the
 * scene's music object, the sound switch on the global effects volume.
 */
#include "game/audio/SoundButtons.h"

#include "engine/audio/Audio.h"
#include "engine/core/GameObject.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/audio/BackgroundMusic.h"
#include "game/audio/SoundSettings.h"

using engine::PlayerPrefs;

namespace {
void FindImage(SpriteSwapper& swapper, engine::GameObject* obj) {
    if (!swapper.image) swapper.image = obj->GetComponent<engine::ui::Image>();
}
}  // namespace

void MusicButton::Start() {
    FindImage(m_spriteSwapper, gameObject());
    m_on = PlayerPrefs::GetInt(SoundSettings::kMusicKey, 1) == 1;
    m_spriteSwapper.Show(m_on);
}

void MusicButton::Toggle() {
    m_on = !m_on;
    m_spriteSwapper.Show(m_on);
    // Stored before the fade is asked for: FadeIn and FadeOut read this key again and do nothing
    // while it still holds the old choice.
    PlayerPrefs::SetInt(SoundSettings::kMusicKey, m_on ? 1 : 0);
    PlayerPrefs::Save();
    auto* obj = engine::GameObject::Find("BackgroundMusic");
    auto* music = obj ? obj->GetComponent<BackgroundMusic>() : nullptr;
    if (!music) return;  // a screen without music: the choice applies from the next scene on
    if (m_on)
        music->FadeIn();
    else
        music->FadeOut();
}

void MusicButton::ToggleSprite() {
    m_on = !m_on;
    m_spriteSwapper.Show(m_on);
}

void SoundButton::Start() {
    FindImage(m_spriteSwapper, gameObject());
    // Read for the picture alone; the effects volume is left as it is here.
    m_on = PlayerPrefs::GetInt(SoundSettings::kSoundKey, 0) == 1;
    m_spriteSwapper.Show(m_on);
}

void SoundButton::Toggle() {
    m_on = !m_on;
    m_spriteSwapper.Show(m_on);
    // the global volume mutes effects whoever plays them; the stored key gates the cues
    engine::Audio::SetEffectsVolume(m_on ? 1.f : 0.f);
    PlayerPrefs::SetInt(SoundSettings::kSoundKey, m_on ? 1 : 0);
    PlayerPrefs::Save();
}

void SoundButton::ToggleSprite() {
    m_on = !m_on;
    m_spriteSwapper.Show(m_on);
}
