// The SDL_mixer output on SDL's dummy audio driver: real decoding and mixing, no sound card.

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdlib>

#include "engine/audio/Audio.h"
#include "engine/render/MixerAudio.h"
#include "tests/support/Harness.h"

using namespace engine;

TEST(MixerAudio, PlaysClipsAndMusicFromTheGamesSounds) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    testing_support::Harness h;
    Audio::Reset();
    Audio::SetContentDirectory(SWEETFALL_CONTENT_DIR);
    auto out = OpenMixerAudio();
    if (!out) GTEST_SKIP() << "no dummy audio driver";
    Audio::SetOutput(std::move(out));

    for (int i = 0; i < 40; ++i) Audio::PlayClip("swap", 0.5f);  // more than there are channels
    EXPECT_GT(Mix_Playing(-1), 0);
    Audio::SetMusicVolume(0.25f);
    Audio::PlayMusic("music_home");
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    EXPECT_EQ(Mix_VolumeMusic(-1), 32);
    Audio::StopMusic();
    EXPECT_EQ(Mix_PlayingMusic(), 0);
    EXPECT_FALSE(h.LogContains("could not"));

    Audio::Reset();  // closes the device
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
}
