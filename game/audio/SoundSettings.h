#pragma once
// The player's two sound switches as kept in the store. Both read as off when absent: the
// first start of the game stores 1 for each, so a fresh install has sound and music on.

#include "engine/prefs/PlayerPrefs.h"

struct SoundSettings {
    static constexpr const char* kSoundKey = "sound_on";  // 1 = effects on
    static constexpr const char* kMusicKey = "music_on";  // 1 = music on

    static bool SoundOn() { return engine::PlayerPrefs::GetInt(kSoundKey, 0) == 1; }
    static bool MusicOn() { return engine::PlayerPrefs::GetInt(kMusicKey, 0) == 1; }
};
