/*
 * Turns named game cues into one-shot sounds through a single persistent instance. Every cue ends
 * in PlaySingleSound, which checks the sound setting and the clip name. Cues that cascades repeat
 * go through PlayLimited first, where a flag per cue blocks restarts until ClearGuard resets it
 * after `delay` seconds. The win bonus state read from PlayState decides which of the two crush
 * cues may sound.
 */
#include "game/audio/AudioManager.h"

#include "engine/services/Services.h"

#include <algorithm>

#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "game/audio/SoundSettings.h"

using engine::Routine;

// The first instance keeps the static pointer and survives scene loads. A later one destroys its
// own object and returns before it can touch the pointer.
void AudioManager::Awake() {
    if (instance && instance != this) {
        engine::Destroy(gameObject());
        return;
    }
    instance = this;
    engine::DontDestroyOnLoad(gameObject());
}

void AudioManager::OnDestroy() {
    // A duplicate being destroyed must leave the live instance's pointer alone. Once the live one
    // goes, the pointer is null, so callers have to test it before use.
    if (instance == this) instance = nullptr;
}

void AudioManager::PlaySingleSound(const AudioClip& clip) {
    if (!SoundSettings::SoundOn()) return;
    // Empty names do arrive here, for example from DropAudio when arrDrop has no entries.
    if (clip.empty()) return;
    engine::Audio::PlayClip(clip, 1.f);
}

// Calls that find the guard set are dropped, not queued. With a delay of 0.3, calls at 0, 0.1 and
// 0.2 s start one sound, and a call at 0.4 s starts the next. The guard has to be a member, not a
// local, because ClearGuard writes to it long after this call has returned.
void AudioManager::PlayLimited(bool& guard, const AudioClip& clip) {
    if (guard) return;
    // Set before anything else so that a second call in the same frame is already blocked.
    guard = true;
    PlaySingleSound(clip);
    StartCoroutine(ClearGuard(&guard));
}

Routine AudioManager::ClearGuard(bool* guard) {
    // The delay is read as the wait begins, so changing it affects later starts and not a wait
    // already running.
    co_await engine::WaitForSeconds(delay);
    *guard = false;
}

void AudioManager::SwapAudio() {
    PlaySingleSound(swap);
}
void AudioManager::SwapBackAudio() {
    PlaySingleSound(swapBack);
}

void AudioManager::CookieCrushAudio() {
    // the win bonus has its own, unlimited crush cue
    if (engine::PlayState::Current().PreWinAutoPlaying()) return;
    PlayLimited(playingCookieCrush, cookieCrush);
}

// Tests the same state as CookieCrushAudio the other way round, so in a given state only one of
// the two can sound. It uses the same clip but neither reads nor sets the guard.
void AudioManager::CookieCrushAudioBonus() {
    if (!engine::PlayState::Current().PreWinAutoPlaying()) return;
    PlaySingleSound(cookieCrush);
}

void AudioManager::BombBreakerAudio() {
    PlayLimited(playingBomb, bomb);
}
// Has a guard apart from BombBreakerAudio's, so a bomb cue at 0 s does not silence an explosion at
// 0.1 s. The other pairs of breaker and explosion cues work the same way.
void AudioManager::BombExplodeAudio() {
    PlayLimited(playingBombExplode, bombExplode);
}
void AudioManager::ColRowBreakerAudio() {
    PlayLimited(playingColRowBreaker, colRowBreaker);
}
void AudioManager::ColRowBreakerExplodeAudio() {
    PlayLimited(playingColRowBreakerExplode, colRowBreakerExplode);
}
void AudioManager::RainbowAudio() {
    PlayLimited(playingRainbow, rainbow);
}
void AudioManager::RainbowExplodeAudio() {
    PlayLimited(playingRainbowExplode, rainbowExplode);
}

void AudioManager::DropAudio() {
    // PlayLimited makes this test too, but only after a clip would have been drawn.
    if (playingDrop) return;
    // the clip is drawn only when the cue really starts, so blocked calls leave the seed alone
    AudioClip clip;
    // The list size is the upper bound and the result is used as an index, so three clips give 0,
    // 1 or 2. An empty list leaves the clip empty: nothing sounds, yet the guard is still set for
    // the usual delay.
    if (!arrDrop.empty()) clip = arrDrop[size_t(engine::Random::Range(0, int(arrDrop.size())))];
    PlayLimited(playingDrop, clip);
}

void AudioManager::WaffleExplodeAudio() {
    PlayLimited(playingWaffleExplode, waffleExplode);
}
void AudioManager::CageExplodeAudio() {
    PlayLimited(playingCageExplode, cageExplode);
}
void AudioManager::MarshmallowExplodeAudio() {
    PlayLimited(playingMarshmallowExplode, marshmallowExplode);
}
void AudioManager::ChocolateExplodeAudio() {
    PlayLimited(playingChocolateExplode, chocolateExplode);
}
void AudioManager::RockCandyExplodeAudio() {
    PlayLimited(playingRockCandyExplode, rockCandyExplode);
}

// This cue has no guard: each call starts its own copy, so a caller that fires it several times in
// a frame gets them stacked.
void AudioManager::CollectTargetAudio() {
    PlaySingleSound(collectTarget);
}
void AudioManager::GingerbreadExplodeAudio() {
    PlaySingleSound(gingerbreadExplode);
}
void AudioManager::GingerbreadAudio() {
    PlaySingleSound(gingerbread);
}
void AudioManager::CollectibleExplodeAudio() {
    PlaySingleSound(collectibleExplode);
}
void AudioManager::PopupTargetAudio() {
    PlaySingleSound(UIPopupTarget);
}
void AudioManager::PopupCompletedAudio() {
    PlaySingleSound(UIPopupCompleted);
}
void AudioManager::PopupWinAudio() {
    PlaySingleSound(UIPopupWin);
}
void AudioManager::PopupLoseAudio() {
    PlaySingleSound(UIPopupLose);
}
void AudioManager::PopupLevelSkippedAudio() {
    PlaySingleSound(UIPopupLevelSkipped);
}
void AudioManager::PopupNoMatchesAudio() {
    PlaySingleSound(UIPopupNoMatches);
}
void AudioManager::CoinPayAudio() {
    PlaySingleSound(coinPay);
}
void AudioManager::CoinAddAudio() {
    PlaySingleSound(coinAdd);
}
void AudioManager::CoinBonusAudio() {
    PlaySingleSound(coinBonus);
}
void AudioManager::SingleBoosterAudio() {
    PlaySingleSound(singleBooster);
}
void AudioManager::RowBoosterAudio() {
    PlaySingleSound(rowBooster);
}
void AudioManager::ColumnBoosterAudio() {
    PlaySingleSound(columnBooster);
}
// Plays a clip field of its own and skips the guard of RainbowAudio, so neither cue can block the
// other.
void AudioManager::RainbowBoosterAudio() {
    PlaySingleSound(rainbowBooster);
}
void AudioManager::OvenBoosterAudio() {
    PlaySingleSound(ovenBooster);
}
void AudioManager::ComboAmazingAudio() {
    PlaySingleSound(combo_amazing);
}
void AudioManager::ComboExellentAudio() {
    PlaySingleSound(combo_exellent);
}
void AudioManager::ComboGreatAudio() {
    PlaySingleSound(combo_great);
}
void AudioManager::ComboGoodAudio() {
    PlaySingleSound(combo_good);
}
void AudioManager::ComboCoolAudio() {
    PlaySingleSound(combo_cool);
}
void AudioManager::ComboPerfectAudio() {
    PlaySingleSound(combo_perfect);
}
void AudioManager::Star1Audio() {
    PlaySingleSound(star1);
}
void AudioManager::Star2Audio() {
    PlaySingleSound(star2);
}
void AudioManager::Star3Audio() {
    PlaySingleSound(star3);
}
// SceneTransition::PerformTransition plays this just before its fade. The sound is heard across
// the scene change only because this object persists.
void AudioManager::ButtonClickAudio() {
    PlaySingleSound(buttonClick);
}
void AudioManager::ButtonCloseAudio() {
    PlaySingleSound(buttonClose);
}

void AudioManager::HitAudio(int iIndex) {
    // Must come before the clamp: with no clips the upper bound would be -1, below the lower bound
    // of 0, which std::clamp does not allow.
    if (arrHit.empty()) return;
    // With six clips, index 9 becomes 5 and index -1 becomes 0, so long cascades keep repeating
    // the last clip.
    iIndex = std::clamp(iIndex, 0, int(arrHit.size()) - 1);
    PlaySingleSound(arrHit[size_t(iIndex)]);
}

// Reads the fields as they are now, so clips changed by a scene show up in the result. Duplicates
// and empty names are kept.
std::vector<AudioClip> AudioManager::AllClips() const {
    // This list is written by hand: a new clip field must be added here too, or checks built on
    // the result will miss it.
    std::vector<AudioClip> all{swap,
                               swapBack,
                               cookieCrush,
                               bomb,
                               bombExplode,
                               colRowBreaker,
                               colRowBreakerExplode,
                               rainbow,
                               rainbowExplode,
                               waffleExplode,
                               cageExplode,
                               marshmallowExplode,
                               chocolateExplode,
                               rockCandyExplode,
                               collectTarget,
                               gingerbreadExplode,
                               gingerbread,
                               collectibleExplode,
                               UIPopupTarget,
                               UIPopupCompleted,
                               UIPopupWin,
                               UIPopupLose,
                               UIPopupLevelSkipped,
                               UIPopupNoMatches,
                               coinPay,
                               coinAdd,
                               coinBonus,
                               singleBooster,
                               rowBooster,
                               columnBooster,
                               rainbowBooster,
                               ovenBooster,
                               combo_amazing,
                               combo_exellent,
                               combo_great,
                               combo_good,
                               combo_cool,
                               combo_perfect,
                               star1,
                               star2,
                               star3,
                               buttonClick,
                               buttonClose};
    // The two lists are appended whole, so entries added to them need no change here. With the
    // defaults the result holds 43 + 3 + 6 = 52 names.
    all.insert(all.end(), arrDrop.begin(), arrDrop.end());
    all.insert(all.end(), arrHit.begin(), arrHit.end());
    return all;
}
