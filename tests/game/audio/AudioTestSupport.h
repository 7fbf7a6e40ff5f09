#pragma once
// A fresh engine, an empty in-memory store and a silent audio output that records requests.

#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/core/GameObject.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/audio/AudioManager.h"
#include "game/audio/SoundSettings.h"
#include "tests/support/Harness.h"

class AudioTest : public ::testing::Test {
protected:
    AudioTest() {
        engine::PlayerPrefs::Close();
        engine::Audio::Reset();
    }
    ~AudioTest() override {
        engine::PlayerPrefs::Close();
        engine::Audio::Reset();
    }

    AudioManager& MakeManager() {
        auto* obj = engine::GameObject::Create("AudioManager");
        return *obj->AddComponent<AudioManager>();
    }
    static void SetSound(bool on) { engine::PlayerPrefs::SetInt(SoundSettings::kSoundKey, on ? 1 : 0); }
    static void SetMusic(bool on) { engine::PlayerPrefs::SetInt(SoundSettings::kMusicKey, on ? 1 : 0); }

    // Names of the clips requested since the last call.
    static std::vector<std::string> TakePlayed() {
        std::vector<std::string> names;
        for (const auto& c : engine::Audio::PlayedClips()) names.push_back(c.name);
        engine::Audio::ClearPlayedClips();
        return names;
    }

    testing_support::Harness h;
};
