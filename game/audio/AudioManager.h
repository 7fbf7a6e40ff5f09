#pragma once
// Sound effects: one named operation per cue, each playing its clip once as a one-shot so that
// effects overlap freely. The cues that fire many times in one cascade (crushes, breakers,
// obstacle explosions, falling pieces) start at most once per `delay` seconds each, so a big
// cascade does not stack dozens of copies of one clip.
//
// A clip is the name of a sound under content/Sounds ("swap" plays Sounds/swap.wav); an empty
// name is a missing clip and plays nothing. The defaults below are the clips the game ships;
// a scene may point any field elsewhere.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/time/Routine.h"

using AudioClip = std::string;

class AudioManager : public engine::Behaviour {
public:
    // The first AudioManager made wins and lives for the whole run; later ones remove their object.
    static inline AudioManager* instance = nullptr;

    // --- clips ---------------------------------------------------------------------------
    AudioClip swap = "swap";
    AudioClip swapBack = "swapBack";
    AudioClip cookieCrush = "cookieCrush";
    AudioClip bomb = "bomb";
    AudioClip bombExplode = "bombExplode";
    AudioClip colRowBreaker = "colRowBreaker";
    AudioClip colRowBreakerExplode = "colRowBreakerExplode";
    AudioClip rainbow = "rainbow";
    AudioClip rainbowExplode = "rainbowExplode";
    AudioClip waffleExplode = "waffleExplode";
    AudioClip cageExplode = "cageExplode";
    AudioClip marshmallowExplode = "marshmallowExplode";
    AudioClip chocolateExplode = "chocolateExplode";
    AudioClip rockCandyExplode = "rockCandyExplode";
    AudioClip collectTarget = "collectTarget";
    AudioClip gingerbreadExplode = "gingerbreadExplode";
    AudioClip gingerbread = "gingerbread";
    AudioClip collectibleExplode = "collectibleExplode";
    AudioClip UIPopupTarget = "UIPopupTarget";
    AudioClip UIPopupCompleted = "UIPopupCompleted";
    AudioClip UIPopupWin = "UIPopupWin";
    AudioClip UIPopupLose = "UIPopupLose";
    AudioClip UIPopupLevelSkipped = "UIPopupLevelSkipped";
    AudioClip UIPopupNoMatches = "UIPopupNoMatches";
    AudioClip coinPay = "coinPay";
    AudioClip coinAdd = "coinAdd";
    AudioClip coinBonus = "coinBonus";
    AudioClip singleBooster = "singleBooster";
    AudioClip rowBooster = "rowBooster";
    AudioClip columnBooster = "columnBooster";
    AudioClip rainbowBooster = "rainbowBooster";
    AudioClip ovenBooster = "ovenBooster";
    AudioClip combo_amazing = "combo_amazing";
    AudioClip combo_exellent = "combo_exellent";
    AudioClip combo_great = "combo_great";
    AudioClip combo_good = "combo_good";
    AudioClip combo_cool = "combo_cool";
    AudioClip combo_perfect = "combo_perfect";
    AudioClip star1 = "star1";
    AudioClip star2 = "star2";
    AudioClip star3 = "star3";
    AudioClip buttonClick = "buttonClick";
    AudioClip buttonClose = "buttonClose";
    // Falling-piece clips, one chosen at random per start.
    std::vector<AudioClip> arrDrop{"drop1", "drop2", "drop3"};
    // Cascade-step clips, indexed by the caller (the board's cascade wave).
    std::vector<AudioClip> arrHit{"hit1", "hit2", "hit3", "hit4", "hit5", "hit6"};

    // --- guards of the limited cues: true for `delay` seconds after the cue started ------
    bool playingCookieCrush = false;
    bool playingBomb = false;
    bool playingBombExplode = false;
    bool playingColRowBreaker = false;
    bool playingColRowBreakerExplode = false;
    bool playingRainbow = false;
    bool playingRainbowExplode = false;
    bool playingDrop = false;
    bool playingWaffleExplode = false;
    bool playingCageExplode = false;
    bool playingMarshmallowExplode = false;
    bool playingChocolateExplode = false;
    bool playingRockCandyExplode = false;
    float delay = 0.3f;

    // Plays a clip once when the player has sound on ("sound_on" is read on every call, so a
    // change applies at once). A missing clip plays nothing.
    void PlaySingleSound(const AudioClip& clip);

    // --- cues ----------------------------------------------------------------------------
    void SwapAudio();
    void SwapBackAudio();
    void CookieCrushAudio();       // limited; silent during the win bonus
    void CookieCrushAudioBonus();  // only during the win bonus; not limited
    void BombBreakerAudio();
    void BombExplodeAudio();
    void ColRowBreakerAudio();
    void ColRowBreakerExplodeAudio();
    void RainbowAudio();
    void RainbowExplodeAudio();
    void DropAudio();
    void WaffleExplodeAudio();
    void CageExplodeAudio();
    void MarshmallowExplodeAudio();
    void ChocolateExplodeAudio();
    void RockCandyExplodeAudio();
    void CollectTargetAudio();
    void GingerbreadExplodeAudio();
    void GingerbreadAudio();
    void CollectibleExplodeAudio();
    void PopupTargetAudio();
    void PopupCompletedAudio();
    void PopupWinAudio();
    void PopupLoseAudio();
    void PopupLevelSkippedAudio();
    void PopupNoMatchesAudio();
    void CoinPayAudio();
    void CoinAddAudio();
    void CoinBonusAudio();
    void SingleBoosterAudio();
    void RowBoosterAudio();
    void ColumnBoosterAudio();
    void RainbowBoosterAudio();
    void OvenBoosterAudio();
    void ComboAmazingAudio();
    void ComboExellentAudio();
    void ComboGreatAudio();
    void ComboGoodAudio();
    void ComboCoolAudio();
    void ComboPerfectAudio();
    void Star1Audio();
    void Star2Audio();
    void Star3Audio();
    void ButtonClickAudio();
    void ButtonCloseAudio();
    void HitAudio(int iIndex);  // clamped to the clips there are

    // Every clip name the fields refer to (tools and tests check that each one ships).
    std::vector<AudioClip> AllClips() const;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    // The guard is set, and its clearing timer started, even when the sound is off.
    void PlayLimited(bool& guard, const AudioClip& clip);
    engine::Routine ClearGuard(bool* guard);
};
