/*
 * Runs the background music and the two sound switches through scene loads, with the silent output
 * in place of real playback. Each scene of the fixture builds a new music object and new switches,
 * so a choice reaches the next scene through the stored preferences. The usual path is to store a
 * choice, enter a scene, step past the one-second fade and read the volume. Toggling a switch must
 * change the store, the picture and the sound together, whereas setting a preference directly
 * changes the store alone.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/ui/Image.h"
#include "game/audio/BackgroundMusic.h"
#include "game/audio/SoundButtons.h"
#include "tests/game/audio/AudioTestSupport.h"

using engine::Audio;
using engine::GameObject;
using engine::PlayerPrefs;

class MusicTest : public AudioTest {
protected:
    // All four scenes get the same three objects, so differences in track and volume come from the
    // scene name alone.
    MusicTest() {
        for (const char* scene : {"1.HomeScene", "2.MapScene_World3", "3.PlayScene", "4.Info"})
            h.engine().RegisterScene(scene, [] {
                GameObject::Create("BackgroundMusic")->AddComponent<BackgroundMusic>();
                MakeSwitch<MusicButton>("MusicButton");
                MakeSwitch<SoundButton>("SoundButton");
            });
    }
    // The extra frame lets the new scene's objects run once before a test looks at them.
    void Enter(const std::string& scene) {
        h.LoadScene(scene);
        h.StepFrames(1);
    }
    template <class T>
    static void MakeSwitch(const char* name) {
        auto* obj = GameObject::Create(name);
        obj->AddComponent<engine::ui::Image>();
        auto* button = obj->AddComponent<T>();
        button->m_spriteSwapper.onSprite = OnPicture();
        button->m_spriteSwapper.offSprite = OffPicture();
    }
    // The static keeps one sprite object for all switches, so comparing a switch's sprite with it
    // compares identity, not the path inside.
    static const engine::SpriteRef& OnPicture() {
        static engine::SpriteRef on = std::make_shared<engine::Sprite>(engine::Sprite{"Art/UI/on.svg"});
        return on;
    }
    static const engine::SpriteRef& OffPicture() {
        static engine::SpriteRef off = std::make_shared<engine::Sprite>(engine::Sprite{"Art/UI/off.svg"});
        return off;
    }
    // The lookup result is used directly, so a scene that holds the named button must be loaded.
    static engine::SpriteRef Picture(const char* button) {
        return GameObject::Find(button)->GetComponent<engine::ui::Image>()->sprite;
    }
    // Looked up anew on each call, because a scene load builds new buttons and a pointer from the
    // scene before must not be used.
    static MusicButton* Music() { return GameObject::Find("MusicButton")->GetComponent<MusicButton>(); }
    static SoundButton* Sound() { return GameObject::Find("SoundButton")->GetComponent<SoundButton>(); }
};

// For the map scene the target is 1.0: below 0.1 after the first frame, 0.4 to 0.6 after half a
// second, and exactly 1.0 once 1.1 s have passed.
TEST_F(MusicTest, SceneMusicFadesInToTheScenesVolumeOverASecond) {
    struct Case {
        const char* scene;
        const char* track;
        float volume;
    };
    const Case cases[] = {{"1.HomeScene", "music_home", 0.5f},
                          {"2.MapScene_World3", "music_map", 1.0f},
                          {"3.PlayScene", "music_play", 0.3f}};
    SetMusic(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        Enter(c.scene);
        EXPECT_EQ(Audio::CurrentMusic(), c.track);
        EXPECT_TRUE(Audio::MusicLooping());
        // fCurrenAudioValue is the volume the fade aims at, so it is complete at once, while
        // MusicVolume is still near zero.
        EXPECT_FLOAT_EQ(BackgroundMusic::Instance->fCurrenAudioValue, c.volume);
        EXPECT_LT(Audio::MusicVolume(), c.volume * 0.1f);
        h.StepSeconds(0.5);
        EXPECT_NEAR(Audio::MusicVolume(), c.volume * 0.5f, c.volume * 0.1f);
        h.StepSeconds(0.6);
        EXPECT_FLOAT_EQ(Audio::MusicVolume(), c.volume);
    }
}

TEST_F(MusicTest, MusicOffKeepsTheTrackSilentAndOtherScenesKeepTheLastVolumeChoice) {
    SetMusic(false);
    Enter("2.MapScene_World3");
    EXPECT_EQ(Audio::CurrentMusic(), "music_map");
    // Longer than a whole fade, so a fade that had started by mistake would be heard by now.
    h.StepSeconds(1.5);
    EXPECT_EQ(Audio::MusicVolume(), 0.f);

    // a scene named for none of the three has no track of its own and keeps the start value
    SetMusic(true);
    Enter("4.Info");
    EXPECT_EQ(Audio::CurrentMusic(), "");
    EXPECT_EQ(BackgroundMusic::Instance->fCurrenAudioValue, 0.f);
}

TEST_F(MusicTest, MusicSwitchStoresTheChoiceAndFadesTheSceneMusic) {
    SetMusic(true);
    Enter("2.MapScene_World3");
    h.StepSeconds(1.2);
    MusicButton* button = Music();
    ASSERT_TRUE(button->m_on);
    EXPECT_EQ(Picture("MusicButton"), OnPicture());

    // Toggle changes the flag, the picture and the store at once; the volume follows over the next
    // second.
    button->Toggle();
    EXPECT_FALSE(button->m_on);
    EXPECT_EQ(Picture("MusicButton"), OffPicture());
    EXPECT_EQ(PlayerPrefs::GetInt("music_on", -1), 0);
    EXPECT_FALSE(PlayerPrefs::HasUnsavedChanges()) << "the choice is flushed at once";
    h.StepSeconds(0.5);
    EXPECT_NEAR(Audio::MusicVolume(), 0.5f, 0.1f);
    h.StepSeconds(0.6);
    EXPECT_EQ(Audio::MusicVolume(), 0.f);
    // Switching off lowers the volume but keeps the track, so switching on again can fade the same
    // music back in.
    EXPECT_EQ(Audio::CurrentMusic(), "music_map");

    // switching again in the middle of a fade: the newer fade decides where the volume ends
    button->Toggle();
    EXPECT_EQ(PlayerPrefs::GetInt("music_on", -1), 1);
    // Leaves the fade-in about a fifth done. After the next toggle and 1.1 s both fades would have
    // ended, so a result of 0 shows that the older one no longer writes the volume.
    h.StepSeconds(0.2);
    button->Toggle();
    h.StepSeconds(1.1);
    EXPECT_EQ(Audio::MusicVolume(), 0.f);
    button->Toggle();
    h.StepSeconds(1.1);
    EXPECT_FLOAT_EQ(Audio::MusicVolume(), 1.f);
}

// Both fades check the stored choice first. SetMusic writes that choice without starting a fade,
// which lets the test set store and request against each other.
TEST_F(MusicTest, FadesOnlyRunWhenTheStoredChoiceAgrees) {
    SetMusic(true);
    Enter("3.PlayScene");
    h.StepSeconds(1.2);
    BackgroundMusic::Instance->FadeOut();  // music is on: no fade out
    h.StepSeconds(1.2);
    EXPECT_FLOAT_EQ(Audio::MusicVolume(), 0.3f);
    SetMusic(false);
    BackgroundMusic::Instance->FadeIn();  // music is off: no fade in
    // This fade agrees with the store and runs from 0.3 to 0; the refused FadeIn before it must
    // not disturb it.
    BackgroundMusic::Instance->FadeOut();
    h.StepSeconds(1.2);
    EXPECT_EQ(Audio::MusicVolume(), 0.f);
}

TEST_F(MusicTest, SwitchesShowTheStoredChoiceWithTheirOwnDefaults) {
    // nothing stored yet: the music switch shows on, the sound switch off
    Enter("1.HomeScene");
    EXPECT_TRUE(Music()->m_on);
    EXPECT_EQ(Picture("MusicButton"), OnPicture());
    EXPECT_FALSE(Sound()->m_on);
    EXPECT_EQ(Picture("SoundButton"), OffPicture());

    // Stored before Enter, because the switches of the new scene take their state from the
    // preferences. Both values are the opposite of the defaults seen above.
    SetMusic(false);
    SetSound(true);
    Enter("2.MapScene_World3");
    EXPECT_FALSE(Music()->m_on);
    EXPECT_EQ(Picture("MusicButton"), OffPicture());
    EXPECT_TRUE(Sound()->m_on);
    EXPECT_EQ(Picture("SoundButton"), OnPicture());

    // ToggleSprite changes only the switch and its picture
    Music()->ToggleSprite();
    Sound()->ToggleSprite();
    EXPECT_TRUE(Music()->m_on);
    EXPECT_EQ(Picture("MusicButton"), OnPicture());
    EXPECT_FALSE(Sound()->m_on);
    EXPECT_EQ(Picture("SoundButton"), OffPicture());
    // The store still holds 0 and 1, now the reverse of what the two switches show.
    EXPECT_EQ(PlayerPrefs::GetInt("music_on", -1), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("sound_on", -1), 1);
}

TEST_F(MusicTest, SoundSwitchMutesEffectsButLeavesTheMusicPlaying) {
    SetMusic(true);
    SetSound(true);
    // Made before the scene is entered; the manager survives the load, so the reference stays good
    // for the whole test.
    AudioManager& am = MakeManager();
    Enter("2.MapScene_World3");
    h.StepSeconds(1.2);
    SoundButton* button = Sound();

    button->Toggle();
    EXPECT_EQ(PlayerPrefs::GetInt("sound_on", -1), 0);
    EXPECT_FALSE(PlayerPrefs::HasUnsavedChanges());
    // Sound off acts twice: the effects volume drops to 0, and the manager stops requesting clips
    // because it reads the stored switch.
    EXPECT_EQ(Audio::EffectsVolume(), 0.f);
    EXPECT_EQ(Picture("SoundButton"), OffPicture());
    am.ButtonClickAudio();
    EXPECT_TRUE(TakePlayed().empty());
    EXPECT_EQ(Audio::CurrentMusic(), "music_map");
    EXPECT_FLOAT_EQ(Audio::MusicVolume(), 1.f);

    button->Toggle();
    EXPECT_EQ(PlayerPrefs::GetInt("sound_on", -1), 1);
    EXPECT_EQ(Audio::EffectsVolume(), 1.f);
    am.ButtonClickAudio();
    EXPECT_EQ(TakePlayed(), std::vector<std::string>{"buttonClick"});
}

TEST_F(MusicTest, LeavingASceneStopsItsMusic) {
    SetMusic(true);
    // This scene has no music object, so no new track can replace the old one. The music has to
    // stop, and Instance has to be cleared, because the old object goes away.
    h.engine().RegisterScene("0.Splash", [] {});
    Enter("1.HomeScene");
    EXPECT_EQ(Audio::CurrentMusic(), "music_home");
    Enter("0.Splash");
    EXPECT_EQ(Audio::CurrentMusic(), "");
    EXPECT_EQ(BackgroundMusic::Instance, nullptr);
}
