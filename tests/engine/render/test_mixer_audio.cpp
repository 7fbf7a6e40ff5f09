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

// The device opens on a thread of its own; what is wrong is logged where the output is taken.
TEST(MixerAudio, OpensOnAThreadOfItsOwn) {
    struct Case {
        const char* driver;
        bool output;
    } cases[] = {{"dummy", true}, {"no-such-driver", false}};
    for (const auto& c : cases) {
        setenv("SDL_AUDIODRIVER", c.driver, 1);
        testing_support::Harness h;
        Audio::Reset();
        std::unique_ptr<AudioOutput> out;
        {
            MixerAudioOpening opening;
            out = opening.Take();
            EXPECT_TRUE(opening.Ready()) << c.driver;
            EXPECT_EQ(opening.Take(), nullptr) << c.driver << ": once only";
        }
        if (c.output && !out) GTEST_SKIP() << "no dummy audio driver";
        EXPECT_EQ(out != nullptr, c.output) << c.driver;
        EXPECT_EQ(h.LogContains("No sound"), !c.output) << c.driver;
        if (out) Audio::SetOutput(std::move(out));
        Audio::Reset();
        EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << c.driver;
    }
}
