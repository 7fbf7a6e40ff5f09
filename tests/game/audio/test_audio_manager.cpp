/*
 * Drives the sound cues of AudioManager against an output that records requests instead of playing
 * them. One table pairs each parameterless cue with its clip and its repeat rule, and the first
 * two tests run the whole table through one loop. The later tests cover the cues with rules of
 * their own: a random pick, a clamped index, a bonus phase and the single shared instance.
 * Requests pile up until TakePlayed empties the list, so a test drains it before it judges the
 * next step, and guard times are crossed by stepping the harness.
 */
#include <gtest/gtest.h>

#include <map>

#include "engine/core/Engine.h"
#include "engine/time/Time.h"
#include "tests/game/audio/AudioTestSupport.h"
#include "tests/support/Services.h"

using engine::Audio;

namespace {

// The CUE macro fills one row: the method name becomes text for the failure trace, and a lambda
// without captures converts to the plain function pointer in play.
struct Cue {
    const char* name;
    void (*play)(AudioManager&);
    const char* clip;
    // True means that repeats within the guard time start nothing; false means that each call
    // starts the clip.
    bool limited;
};

// clang-format off
#define CUE(op, clip, limited) {#op, [](AudioManager& a) { a.op(); }, clip, limited}
// clang-format on

// Every parameterless cue, its clip and whether it is limited to one start per 0.3 s.
const Cue kCues[] = {
    CUE(SwapAudio, "swap", false),
    CUE(SwapBackAudio, "swapBack", false),
    CUE(CookieCrushAudio, "cookieCrush", true),
    CUE(BombBreakerAudio, "bomb", true),
    CUE(BombExplodeAudio, "bombExplode", true),
    CUE(ColRowBreakerAudio, "colRowBreaker", true),
    CUE(ColRowBreakerExplodeAudio, "colRowBreakerExplode", true),
    CUE(RainbowAudio, "rainbow", true),
    CUE(RainbowExplodeAudio, "rainbowExplode", true),
    CUE(WaffleExplodeAudio, "waffleExplode", true),
    CUE(CageExplodeAudio, "cageExplode", true),
    CUE(MarshmallowExplodeAudio, "marshmallowExplode", true),
    CUE(ChocolateExplodeAudio, "chocolateExplode", true),
    CUE(RockCandyExplodeAudio, "rockCandyExplode", true),
    CUE(CollectTargetAudio, "collectTarget", false),
    CUE(GingerbreadExplodeAudio, "gingerbreadExplode", false),
    CUE(GingerbreadAudio, "gingerbread", false),
    CUE(CollectibleExplodeAudio, "collectibleExplode", false),
    CUE(PopupTargetAudio, "UIPopupTarget", false),
    CUE(PopupCompletedAudio, "UIPopupCompleted", false),
    CUE(PopupWinAudio, "UIPopupWin", false),
    CUE(PopupLoseAudio, "UIPopupLose", false),
    CUE(PopupLevelSkippedAudio, "UIPopupLevelSkipped", false),
    CUE(PopupNoMatchesAudio, "UIPopupNoMatches", false),
    CUE(CoinPayAudio, "coinPay", false),
    CUE(CoinAddAudio, "coinAdd", false),
    CUE(CoinBonusAudio, "coinBonus", false),
    CUE(SingleBoosterAudio, "singleBooster", false),
    CUE(RowBoosterAudio, "rowBooster", false),
    CUE(ColumnBoosterAudio, "columnBooster", false),
    CUE(RainbowBoosterAudio, "rainbowBooster", false),
    CUE(OvenBoosterAudio, "ovenBooster", false),
    CUE(ComboAmazingAudio, "combo_amazing", false),
    CUE(ComboExellentAudio, "combo_exellent", false),
    CUE(ComboGreatAudio, "combo_great", false),
    CUE(ComboGoodAudio, "combo_good", false),
    CUE(ComboCoolAudio, "combo_cool", false),
    CUE(ComboPerfectAudio, "combo_perfect", false),
    CUE(Star1Audio, "star1", false),
    CUE(Star2Audio, "star2", false),
    CUE(Star3Audio, "star3", false),
    CUE(ButtonClickAudio, "buttonClick", false),
    CUE(ButtonCloseAudio, "buttonClose", false),
};
#undef CUE

using Strings = std::vector<std::string>;

}  // namespace

class AudioManagerTest : public AudioTest {
protected:
    // The base class is built first, so the harness exists before MakeManager creates the object.
    // Sound has to be stored as on here, because a missing switch counts as off and the cues would
    // stay silent.
    AudioManagerTest() : am(MakeManager()) { SetSound(true); }
    AudioManager& am;
};

TEST_F(AudioManagerTest, EachCuePlaysItsShippedClipOnce) {
    for (const Cue& cue : kCues) {
        SCOPED_TRACE(cue.name);
        cue.play(am);
        // This is an ASSERT because the lines below read element 0, which an empty list does not
        // have.
        ASSERT_EQ(Audio::PlayedClips().size(), 1u);
        EXPECT_EQ(Audio::PlayedClips()[0].name, cue.clip);
        EXPECT_TRUE(Audio::PlayedClips()[0].found) << "no file for the clip under content/Sounds";
        EXPECT_FLOAT_EQ(Audio::PlayedClips()[0].volume, 1.f);
        // Empties the record, or the next row would find two clips instead of one.
        TakePlayed();
    }
}

// A limited cue starts on the first of the ten calls and refuses the other nine and the one at
// 0.25 s, which gives 1. An unlimited cue starts on all of them, which gives 11.
TEST_F(AudioManagerTest, LimitedCuesStartAtMostOncePerGuardTime) {
    for (const Cue& cue : kCues) {
        SCOPED_TRACE(cue.name);
        // ten calls in one burst, more just before the guard lapses, one just after
        for (int k = 0; k < 10; ++k) cue.play(am);
        h.StepSeconds(0.25);
        cue.play(am);
        size_t expected = cue.limited ? 1 : 11;
        EXPECT_EQ(TakePlayed().size(), expected);
        // 0.25 + 0.06 is 0.31 s after the first start, just past the 0.3 s guard, so both kinds of
        // cue now play exactly one clip.
        h.StepSeconds(0.06);
        cue.play(am);
        EXPECT_EQ(TakePlayed(), Strings{cue.clip});
        // Lets the guard set by the last call run out before the next row begins.
        h.StepSeconds(0.35);
        TakePlayed();
    }
}

// Five calls give three starts: the second bomb and the second cage call are refused by their own
// guards, while the calls for other cues in between pass. The third clip is not checked by name,
// since the drop cue picks its clip at random.
TEST_F(AudioManagerTest, EachLimitedCueHasItsOwnGuard) {
    am.BombExplodeAudio();
    am.CageExplodeAudio();
    am.BombExplodeAudio();
    am.DropAudio();
    am.CageExplodeAudio();
    auto played = TakePlayed();
    ASSERT_EQ(played.size(), 3u);
    EXPECT_EQ(played[0], "bombExplode");
    EXPECT_EQ(played[1], "cageExplode");
    // The playing flags are the guards themselves: set when a cue starts and cleared when its time
    // is up.
    EXPECT_TRUE(am.playingBombExplode && am.playingCageExplode && am.playingDrop);
    EXPECT_FALSE(am.playingRainbow);
    h.StepSeconds(0.31);
    EXPECT_FALSE(am.playingBombExplode || am.playingCageExplode || am.playingDrop);
}

// A limited cue sets its guard even while sound is off. The bomb call made in silence therefore
// still blocks the one 0.2 s later, while the unlimited swap plays at once.
TEST_F(AudioManagerTest, SoundOffPlaysNothingButStillGuards) {
    SetSound(false);
    for (const Cue& cue : kCues) cue.play(am);
    am.DropAudio();
    am.HitAudio(2);
    am.PlaySingleSound(am.buttonClick);
    EXPECT_TRUE(TakePlayed().empty());

    // switched back on within the guard time: the limited cue is still blocked
    SetSound(true);
    h.StepSeconds(0.2);
    am.BombExplodeAudio();
    am.SwapAudio();
    EXPECT_EQ(TakePlayed(), Strings{"swap"});
    // 0.2 + 0.15 is 0.35 s after the silent call. The refused call at 0.2 s must not renew the
    // guard, or it would last until 0.5 s and this cue would stay silent.
    h.StepSeconds(0.15);
    am.BombExplodeAudio();
    EXPECT_EQ(TakePlayed(), Strings{"bombExplode"});
}

TEST_F(AudioManagerTest, SoundIsSilentUntilTheSwitchIsFirstStored) {
    // The fixture has already stored the switch as on, so the key is removed to get back to the
    // state before a first choice.
    engine::PlayerPrefs::DeleteKey(SoundSettings::kSoundKey);
    am.ButtonClickAudio();
    am.PopupWinAudio();
    EXPECT_TRUE(TakePlayed().empty());
    SetSound(true);  // read on every call: no restart needed
    am.ButtonClickAudio();
    EXPECT_EQ(TakePlayed(), Strings{"buttonClick"});
}

TEST_F(AudioManagerTest, PlaySingleSoundPlaysAnyClipAndSkipsAMissingOne) {
    am.PlaySingleSound(am.buttonClose);
    am.PlaySingleSound("combo_cool");
    // An empty name makes no request at all, unlike a name without a file, which is recorded with
    // found set to false.
    am.PlaySingleSound("");
    EXPECT_EQ(TakePlayed(), (Strings{"buttonClose", "combo_cool"}));

    // a scene that leaves a clip unset: its cue is silent and nothing breaks
    am.swap.clear();
    // With an empty list neither the random pick nor the clamped index has a valid element, so
    // both cues have to stop before they index.
    am.arrDrop.clear();
    am.arrHit.clear();
    am.SwapAudio();
    am.DropAudio();
    am.HitAudio(3);
    EXPECT_TRUE(TakePlayed().empty());

    // a clip name with no file is asked for, but not found
    am.PlaySingleSound("noSuchClip");
    ASSERT_EQ(Audio::PlayedClips().size(), 1u);
    EXPECT_FALSE(Audio::PlayedClips()[0].found);
}

TEST_F(AudioManagerTest, HitAudioClampsItsIndex) {
    // The index is held to 0 to 5 and the clip number is one higher: -2 becomes 0 and plays hit1,
    // 6 becomes 5 and plays hit6.
    const std::pair<int, const char*> cases[] = {{-2, "hit1"}, {0, "hit1"}, {1, "hit2"},   {3, "hit4"},
                                                 {5, "hit6"},  {6, "hit6"}, {1000, "hit6"}};
    for (auto [index, clip] : cases) {
        SCOPED_TRACE(index);
        am.HitAudio(index);
        EXPECT_EQ(TakePlayed(), Strings{clip});
    }
    am.HitAudio(2);
    am.HitAudio(2);  // not limited
    EXPECT_EQ(TakePlayed().size(), 2u);
}

// 600 starts over three clips should give about 200 each, and the tolerance accepts 155 to 245.
// The standard deviation is the root of 600 * 1/3 * 2/3, about 11.5.
TEST_F(AudioManagerTest, DropPicksEachClipAboutEqually) {
    std::map<std::string, int> counts;
    const int starts = 600;
    for (int k = 0; k < starts; ++k) {
        am.DropAudio();
        am.DropAudio();  // blocked: draws nothing, plays nothing
        for (auto& name : TakePlayed()) ++counts[name];
        // Without this step the guard would refuse the next round's first call too, and fewer than
        // 600 clips would be counted.
        h.StepSeconds(0.31);
    }
    // A clip that was never picked has no entry in counts, so the loop below could not notice it;
    // the size check does.
    ASSERT_EQ(counts.size(), am.arrDrop.size());
    for (auto& [name, n] : counts) {
        SCOPED_TRACE(name);
        EXPECT_NEAR(n, starts / 3, 45);  // about 4 standard deviations
    }
}

TEST_F(AudioManagerTest, CookieCrushSwitchesBetweenNormalAndWinBonus) {
    auto* playState = testing_support::Install<engine::PlayState, testing_support::FixedPlayState>();
    // A reference into the installed play state: setting it switches the phase that the cues see.
    bool& bonus = playState->bonus;

    am.CookieCrushAudioBonus();
    EXPECT_TRUE(TakePlayed().empty()) << "bonus cue outside the bonus phase";

    bonus = true;
    am.CookieCrushAudio();
    EXPECT_TRUE(TakePlayed().empty()) << "normal cue during the bonus phase";
    // A cue refused for the phase must not set the guard, or the first normal cue after the bonus
    // could be blocked.
    EXPECT_FALSE(am.playingCookieCrush);
    for (int k = 0; k < 4; ++k) am.CookieCrushAudioBonus();
    EXPECT_EQ(TakePlayed(), Strings(4, "cookieCrush")) << "the bonus cue is not limited";

    // No time has passed since the bonus cues, so the first normal cue playing here shows that
    // they left its guard alone. The second call is then held back by the first.
    bonus = false;
    am.CookieCrushAudio();
    am.CookieCrushAudio();
    EXPECT_EQ(TakePlayed(), Strings{"cookieCrush"});

    engine::PlayState::Install(nullptr);  // no board at all: normal play
    // Runs out the guard from the normal cue above, so that a silent result could only come from
    // the missing play state.
    h.StepSeconds(0.31);
    am.CookieCrushAudio();
    am.CookieCrushAudioBonus();
    EXPECT_EQ(TakePlayed(), Strings{"cookieCrush"});
}

TEST_F(AudioManagerTest, FirstInstanceWinsAndSurvivesSceneChanges) {
    h.engine().RegisterScene("2.MapScene_World1", [] {});
    h.engine().RegisterScene("3.PlayScene", [] {
        // the play scene carries its own copy, which must give way
        engine::GameObject::Create("AudioManager")->AddComponent<AudioManager>();
    });
    // The fixture made am before any scene was loaded, so it already holds the instance when the
    // play scene brings its copy.
    ASSERT_EQ(AudioManager::instance, &am);
    h.LoadScene("3.PlayScene");
    h.StepFrames(2);
    EXPECT_EQ(AudioManager::instance, &am);
    EXPECT_EQ(engine::GameObject::Find("AudioManager"), am.gameObject());
    h.LoadScene("2.MapScene_World1");
    h.StepFrames(1);
    ASSERT_EQ(AudioManager::instance, &am);

    // its guard timers keep running across the change
    am.RainbowExplodeAudio();
    h.LoadScene("3.PlayScene");
    // The flag can clear only if the timer lives on with the manager instead of ending with the
    // scene in which it was started.
    h.StepSeconds(0.31);
    EXPECT_FALSE(am.playingRainbowExplode);

    // Destroying the holder has to clear the static pointer, which would otherwise point to a dead
    // object.
    engine::GameObject::DestroyImmediate(am.gameObject());
    EXPECT_EQ(AudioManager::instance, nullptr);
}
