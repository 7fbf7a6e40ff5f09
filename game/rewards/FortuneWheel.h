#pragma once
// The lucky spin ("LuckySpinPopup(Clone)"): a wheel of twelve equal sectors. One turn every
// 24 hours is free, more turns cost coins. A turn spins for 4 s to a sector drawn uniformly
// and pays its prize: coins, or `boosterRewardCount` boosters of one kind. The pointer at the
// top ticks past every peg between sectors, and the wheel stops on the sector it pays.
//
// Angles are the wheel's z rotation in degrees (counter-clockwise). Sector n sits
// 30 x (n - 1) degrees clockwise from the top, so the wheel at rest angle -30 x m shows
// Sector(13 - m) (and 0 shows Sector1) under the pointer.

#include <array>
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/audio/AudioManager.h"
#include "game/data/Clock.h"

enum class LUCKY_SPIN_REWARDS : int32_t {
    FIVE_COINS_REWARD = 0,
    TEN_COINS_REWARD = 1,
    TWENTY_COINS_REWARD = 2,
    THIRTY_COINS_REWARD = 3,
    SINGLE_BREAKER_REWARD = 4,
    ROW_BREAKER_REWARD = 5,
    COL_BREAKER_REWARD = 6,
    RAINBOW_BREAKER_REWARD = 7,
    OVEN_BREAKER_REWARD = 8,
    BEGIN_FIVE_MOVE_REWARD = 9,
    BEGIN_RAINBOW_REWARD = 10,
    BEGIN_BOMB_BREAKER_REWARD = 11,
};

// Coins of a coin prize (5, 10, 20, 30); 0 for boosters.
int32_t LuckySpinCoins(LUCKY_SPIN_REWARDS award);
// The picture of a prize (coins or the booster), and its short name for the wheel's labels.
engine::SpriteRef LuckySpinIcon(LUCKY_SPIN_REWARDS award);

class FortuneWheelManager : public engine::Behaviour {
public:
    static constexpr const char* kTemplate = "Prefabs/Popups/LuckySpinPopup";
    static constexpr const char* kPopupName = "LuckySpinPopup(Clone)";
    static constexpr float kSpinSeconds = 4.f;

    int32_t SpinCost = 25;
    static constexpr int32_t kBoosterRewardCount = 2;
    int32_t boosterRewardCount = kBoosterRewardCount;
    LUCKY_SPIN_REWARDS Sector1 = LUCKY_SPIN_REWARDS::THIRTY_COINS_REWARD;
    LUCKY_SPIN_REWARDS Sector2 = LUCKY_SPIN_REWARDS::SINGLE_BREAKER_REWARD;
    LUCKY_SPIN_REWARDS Sector3 = LUCKY_SPIN_REWARDS::ROW_BREAKER_REWARD;
    LUCKY_SPIN_REWARDS Sector4 = LUCKY_SPIN_REWARDS::TEN_COINS_REWARD;
    LUCKY_SPIN_REWARDS Sector5 = LUCKY_SPIN_REWARDS::COL_BREAKER_REWARD;
    LUCKY_SPIN_REWARDS Sector6 = LUCKY_SPIN_REWARDS::RAINBOW_BREAKER_REWARD;
    LUCKY_SPIN_REWARDS Sector7 = LUCKY_SPIN_REWARDS::TWENTY_COINS_REWARD;
    LUCKY_SPIN_REWARDS Sector8 = LUCKY_SPIN_REWARDS::OVEN_BREAKER_REWARD;
    LUCKY_SPIN_REWARDS Sector9 = LUCKY_SPIN_REWARDS::BEGIN_FIVE_MOVE_REWARD;
    LUCKY_SPIN_REWARDS Sector10 = LUCKY_SPIN_REWARDS::FIVE_COINS_REWARD;
    LUCKY_SPIN_REWARDS Sector11 = LUCKY_SPIN_REWARDS::BEGIN_RAINBOW_REWARD;
    LUCKY_SPIN_REWARDS Sector12 = LUCKY_SPIN_REWARDS::BEGIN_BOMB_BREAKER_REWARD;

    bool _isPaidTurnEnabled = true;
    bool _isFreeTurnEnabled = true;
    int _timerMaxHours = 24, _timerMaxMinutes = 0, _timerMaxSeconds = 0;
    int32_t _turnCost = 25;
    int32_t _currentCoinsAmount = 0, _previousCoinsAmount = 0;
    bool _isStarted = false;
    std::array<float, 12> _sectorsAngles{30, 60, 90, 120, 150, 180, 210, 240, 270, 300, 330, 360};
    float _startAngle = 0, _finalAngle = 0, _currentLerpRotationTime = 0;
    LocalTime _nextFreeTurnTime;
    int _timerRemainingHours = 0, _timerRemainingMinutes = 0, _timerRemainingSeconds = 0;
    bool _isFreeTurnAvailable = false;

    float MAX_TIME_CIRCLE_CHANGE = 0.3f, MIN_TIME_CIRCLE_CHANGE = 0.1f, m_fTimeCircleChange = 0;
    bool m_bIsSprite0 = true, m_bIsUseMaxTimeCircleChange = true;

    // The tick of the pointer passing a peg (a clip of the audio controller's folder).
    AudioClip tickClip = "wheelTick";

    engine::Handle<engine::GameObject> PaidTurnButton, FreeTurnButton, Circle, objReward,
        NextTurnTimerWrapper;
    engine::Handle<engine::GameObject> Pointer;   // the flapper at the top; it kicks on every tick
    engine::Handle<engine::GameObject> BtnClose;  // switched off while the wheel turns
    engine::Handle<engine::ui::Text> txCost, DeltaCoinsText, CurrentCoinsText, NextFreeTurnTimerText;
    engine::Handle<engine::ui::Text> NextTurnCaption;  // the words before the countdown
    engine::Handle<engine::ui::Image> CoinsDeltaImage, CircleImage;
    // Prize icons: 0 coins, 1 single, 2 row, 3 column, 4 rainbow, 5 oven, 6 five moves,
    // 7 rainbow start booster, 8 bomb start booster.
    std::array<engine::SpriteRef, 9> awardImage;
    std::array<engine::SpriteRef, 2> arrSpriteCircle;  // the wheel with its lights one way, then the other

    void TurnWheelButtonClick();
    void TurnWheelForFree() { TurnWheel(true); }
    void TurnWheelForCoins() { TurnWheel(false); }
    void ButtonClickAudio();

    // A turn; `forcedIndex` (0-11, tests and replays) picks the stop angle instead of drawing it.
    void TurnWheel(bool isFree, int forcedIndex = -1);
    void SetNextFreeTime();
    void GiveAwardByAngle();
    void RewardCoins(LUCKY_SPIN_REWARDS award);

    // Puts a prize into the progress store (coins or `count` boosters); answers the balance.
    static int32_t PayPrize(LUCKY_SPIN_REWARDS award, int32_t count);
    // Pays the prize of a turn that started but never stopped (the process ended mid-spin).
    // True when there was one.
    static bool PayPendingPrize();

    LUCKY_SPIN_REWARDS SectorPrize(int sector) const;  // 1-12
    // The sector shown under the pointer at a rest angle: 0 -> 1, -330 -> 2, ..., -30 -> 12;
    // 0 for any other angle.
    static int SectorAtRestAngle(int angle);
    // The wheel's angle `seconds` into a turn from `start` to `final` (smooth start and stop).
    static float AngleAt(float start, float final, float seconds);

    // When the free turn is due: the stored last free turn plus the period (now when none is
    // stored). A stored time that cannot be trusted is repaired (see RewardTimes).
    static LocalTime NextFreeTurnTime(int hours = 24, int minutes = 0, int seconds = 0);
    // The map's badge: the free turn is due now.
    static bool IsFreeTurnReady();

protected:
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    // A popup closed (or a scene left) mid-spin still pays the turn's prize.
    void OnDestroy() override;

private:
    void UpdateButtons();
    void UpdateCountdown();
    void RotateStep(float dt);
    void AnimateBalance();
    void ShowBalance(int32_t value);
    void KickPointer();
    int m_lastPeg = 0;
};

// The map's lucky-spin button ("LuckySpin"): its badge is lit while the free turn is due.
class LuckySprinButton : public engine::Behaviour {
public:
    engine::Handle<engine::GameObject> pObjNotif;
    int _timerMaxHours = 24, _timerMaxMinutes = 0, _timerMaxSeconds = 0;
    LocalTime _nextFreeTurnTime;

    // Looks again 1 s later (the wheel just stored a new turn, or the map just opened).
    void CheckNotification();
    // Forgets the last free turn: the next opening of the wheel grants one.
    static void ResetLucy();

protected:
    void Start() override;
};
