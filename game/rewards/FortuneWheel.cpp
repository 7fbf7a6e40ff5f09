/*
 * Runs a prize wheel of twelve sectors with a timed free turn and turns paid in coins. TurnWheel
 * decides the result before anything moves: it picks the resting angle, stores the matching prize
 * as pending and takes the price or the free turn. Update then drives RotateStep, which ends in
 * GiveAwardByAngle, where the prize is paid and the pending entry deleted. Closing the wheel
 * mid-spin settles through OnDestroy, and a process that ended earlier is settled by
 * PayPendingPrize at the next start. The map button's badge reads the same stored time of the last
 * free turn.
 */
#include "game/rewards/FortuneWheel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Debug.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/time/Time.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Selectable.h"
#include "game/data/GameData.h"
#include "game/data/StoreKeys.h"
#include "game/rewards/RewardArt.h"
#include "game/rewards/RewardPayments.h"
#include "game/rewards/RewardTimes.h"

using namespace engine;

namespace {
constexpr RewardTimes::Format kTicks = RewardTimes::Format::Ticks;

// Without game data the balance counts as 0.
int32_t Balance() {
    return GameData::instance ? GameData::instance->GetPlayerCoin() : 0;
}

void SetActive(const Handle<GameObject>& h, bool on) {
    if (GameObject* g = h.get()) g->SetActive(on);
}
void SetInteractable(const Handle<GameObject>& h, bool on) {
    if (GameObject* g = h.get())
        if (auto* b = g->GetComponent<ui::Selectable>()) b->interactable = on;
}

LocalTime AddPeriod(const LocalTime& t, int h, int m, int s) {
    return t.AddSeconds(double(h) * 3600 + m * 60 + s);
}
}  // namespace

// Zero means the prize is not coins; PayPrize and RewardCoins choose their path by it.
int32_t LuckySpinCoins(LUCKY_SPIN_REWARDS award) {
    switch (award) {
        case LUCKY_SPIN_REWARDS::FIVE_COINS_REWARD:
            return 5;
        case LUCKY_SPIN_REWARDS::TEN_COINS_REWARD:
            return 10;
        case LUCKY_SPIN_REWARDS::TWENTY_COINS_REWARD:
            return 20;
        case LUCKY_SPIN_REWARDS::THIRTY_COINS_REWARD:
            return 30;
        default:
            return 0;
    }
}

SpriteRef LuckySpinIcon(LUCKY_SPIN_REWARDS award) {
    static const char* const kIcons[9] = {"Coins", "Hammer",    "Row",          "Column",   "Rainbow",
                                          "Oven",  "FiveMoves", "BeginRainbow", "BeginBomb"};
    int k = int(award);
    // Values up to 3 share the coin icon and 4 to 11 map to icons 1 to 8, so 4 gives "Hammer" and
    // 11 "BeginBomb". Anything above falls back to coins.
    int icon = k <= 3 ? 0 : (k <= 11 ? k - 3 : 0);
    return RewardArt::Sprite(std::string("Icons/") + kIcons[icon]);
}

// --- the wheel ---------------------------------------------------------------------------------

LUCKY_SPIN_REWARDS FortuneWheelManager::SectorPrize(int sector) const {
    const LUCKY_SPIN_REWARDS all[12] = {Sector1, Sector2, Sector3, Sector4,  Sector5,  Sector6,
                                        Sector7, Sector8, Sector9, Sector10, Sector11, Sector12};
    return sector >= 1 && sector <= 12 ? all[sector - 1] : LUCKY_SPIN_REWARDS(-1);
}

// Turns run towards negative angles, so the sectors are met backwards: -30 gives 13 - 1 = 12 and
// -330 gives 13 - 11 = 2. Angles off the 30 degree grid, positive ones and those of a full turn or
// more give 0, so callers reduce the angle first.
int FortuneWheelManager::SectorAtRestAngle(int angle) {
    if (angle == 0) return 1;
    if (angle < 0 && angle > -360 && angle % 30 == 0) return 13 + angle / 30;
    return 0;
}

float FortuneWheelManager::AngleAt(float start, float final, float seconds) {
    float p = std::clamp(seconds / kSpinSeconds, 0.f, 1.f);
    // A fifth-degree ease whose speed is zero at both ends, so the wheel starts and stops
    // smoothly. Half-way, p = 0.5 gives 0.125 * (0.5 * -12 + 10) = 0.5.
    float s = p * p * p * (p * (6 * p - 15) + 10);
    return start + (final - start) * s;
}

LocalTime FortuneWheelManager::NextFreeTurnTime(int hours, int minutes, int seconds) {
    const LocalTime now = Clock::Now();
    RewardTimes::Stored last = RewardTimes::Read(StoreKeys::LAST_FREE_TURN_TIME_TICKS, kTicks, now);
    if (last.repaired) PlayerPrefs::Save();
    // With no stored turn the period counts from now on every call, so it keeps moving ahead and
    // does not come due until a time is stored.
    return AddPeriod(last.present ? last.time : now, hours, minutes, seconds);
}

bool FortuneWheelManager::IsFreeTurnReady() {
    return RewardTimes::SecondsBetween(Clock::Now(), NextFreeTurnTime(), kTicks) <= 0;
}

void FortuneWheelManager::Start() {
    // Has to come before the balance is read, or the wheel would show an amount without the coins
    // just paid.
    PayPendingPrize();
    _currentCoinsAmount = _previousCoinsAmount = Balance();
    _turnCost = SpinCost;
    ShowBalance(_currentCoinsAmount);
    if (ui::Text* t = txCost.get()) t->gameObject()->SetActive(false);
    SetActive(objReward, false);
    if (_isFreeTurnEnabled) {
        if (!StoreKeys::LAST_FREE_TURN_TIME_TICKS.Has()) {
            // A new player's first opening: the free turn is ready at once.
            RewardTimes::Write(StoreKeys::LAST_FREE_TURN_TIME_TICKS, kTicks, Clock::Now().AddDays(-7));
            PlayerPrefs::Save();
        }
        SetNextFreeTime();
    } else {
        SetActive(NextTurnTimerWrapper, false);
    }
    // Starts from the peg at the wheel's present angle, so the first frame of a spin does not tick
    // for a peg that was not passed.
    m_lastPeg = int(std::floor((Circle.get() ? Circle.get()->transform()->localRotation : 0) / 30.f + 0.5f));
    UpdateButtons();
    UpdateCountdown();
}

// Reads the stored time back, so a turn must be written before this is called. Availability drops
// to false here, and UpdateCountdown raises it again if the time has already come.
void FortuneWheelManager::SetNextFreeTime() {
    _timerRemainingHours = _timerMaxHours;
    _timerRemainingMinutes = _timerMaxMinutes;
    _timerRemainingSeconds = _timerMaxSeconds;
    _nextFreeTurnTime = NextFreeTurnTime(_timerMaxHours, _timerMaxMinutes, _timerMaxSeconds);
    _isFreeTurnAvailable = false;
    if (GameObject* button = GameObject::Find("LuckySpin"))
        if (auto* lucky = button->GetComponent<LuckySprinButton>()) lucky->CheckNotification();
}

void FortuneWheelManager::Update() {
    UpdateButtons();
    UpdateCountdown();
    if (_isStarted) RotateStep(Time::deltaTime);
}

// Closed during a spin: the wheel jumps to its final angle and pays now. That also deletes the
// pending entry, so the next start does not pay the same turn again.
void FortuneWheelManager::OnDestroy() {
    if (!_isStarted) return;
    _isStarted = false;
    _startAngle = std::fmod(_finalAngle, 360.f);
    GiveAwardByAngle();
}

// A free turn goes before a paid one. With neither on offer the free button stays visible but
// cannot be pressed.
void FortuneWheelManager::UpdateButtons() {
    SetInteractable(BtnClose, !_isStarted);
    if (_isFreeTurnAvailable) {
        SetActive(FreeTurnButton, true);
        SetActive(PaidTurnButton, false);
        SetInteractable(FreeTurnButton, !_isStarted);
    } else if (_isPaidTurnEnabled) {
        SetActive(FreeTurnButton, false);
        SetActive(PaidTurnButton, true);
        SetInteractable(PaidTurnButton, !_isStarted && _currentCoinsAmount >= _turnCost);
    } else {
        SetActive(FreeTurnButton, true);
        SetActive(PaidTurnButton, false);
        SetInteractable(FreeTurnButton, false);
    }
}

void FortuneWheelManager::UpdateCountdown() {
    // Once the turn is ready nothing is left to count, and this stays idle until SetNextFreeTime
    // clears the flag.
    if (!_isFreeTurnEnabled || _isFreeTurnAvailable) return;
    const double remaining = RewardTimes::SecondsBetween(Clock::Now(), _nextFreeTurnTime, kTicks);
    // Whole seconds left, rounded down: the clock reads 23:59:59 just after a turn.
    long long shown = remaining > 0 ? (long long)std::floor(remaining) : 0;
    // For example 3725 s splits into 1 hour, 62 % 60 = 2 minutes and 5 seconds.
    _timerRemainingHours = int(shown / 3600);
    _timerRemainingMinutes = int((shown / 60) % 60);
    _timerRemainingSeconds = int(shown % 60);
    ui::Text* label = NextFreeTurnTimerText.get();
    ui::Text* caption = NextTurnCaption.get();
    // Tests the exact time and not the rounded one: with 0.5 s left the fields read zero, but the
    // turn is not ready yet.
    if (remaining <= 0) {
        if (label) label->text = "  Ready!";
        if (caption) caption->text = "Free spin";
        _isFreeTurnAvailable = true;
        return;
    }
    if (caption) caption->text = "Next free spin in";
    if (label) label->text = "  " + RewardTimes::Clock24(remaining);
}

void FortuneWheelManager::RotateStep(float dt) {
    _currentLerpRotationTime += dt;
    bool done = _currentLerpRotationTime >= kSpinSeconds;
    // A long last frame must not overshoot the end.
    if (done) _currentLerpRotationTime = kSpinSeconds;
    float angle = AngleAt(_startAngle, _finalAngle, _currentLerpRotationTime);
    if (GameObject* c = Circle.get()) c->transform()->localRotation = angle;
    // A peg between two sectors passes the pointer every 30 degrees (at 15 past a sector's
    // middle); one tick per frame at most, the ear cannot tell more apart.
    int peg = int(std::floor(angle / 30.f + 0.5f));
    if (peg != m_lastPeg) {
        m_lastPeg = peg;
        RewardPayments::PlayClip(tickClip);
        KickPointer();
    }
    if (!done) return;
    _isStarted = false;
    // fmod keeps the sign and leaves an angle above -360 and up to 0, the range SectorAtRestAngle
    // needs: -1890 becomes -90, sector 10. The picture does not jump, since only full turns are
    // dropped, and the next spin starts from here.
    _startAngle = std::fmod(_finalAngle, 360.f);
    if (GameObject* c = Circle.get()) c->transform()->localRotation = _startAngle;
    GiveAwardByAngle();
    // The delayed call holds the panel by handle, because the popup may be closed within those two
    // seconds.
    Handle<GameObject> reward = objReward;
    if (GameObject* g = gameObject())
        Tween::Delay(g, 2.f, [reward] {
            if (GameObject* r = reward.get()) r->SetActive(false);
        });
}

void FortuneWheelManager::KickPointer() {
    GameObject* p = Pointer.get();
    if (!p) return;
    // Pegs can pass faster than the pointer swings back, so the running swing is stopped before a
    // new kick.
    Tween::Kill(p);
    p->transform()->localRotation = 18.f;
    Tween::RotateTo(p, 0.f, 0.12f, Ease::OutQuad);
}

void FortuneWheelManager::FixedUpdate() {
    m_fTimeCircleChange -= Time::deltaTime;
    if (m_fTimeCircleChange > 0) return;
    m_bIsSprite0 = !m_bIsSprite0;
    if (ui::Image* img = CircleImage.get()) img->sprite = arrSpriteCircle[m_bIsSprite0 ? 0 : 1];
    // Adds the interval instead of setting it, so the overshoot carries over: a countdown that
    // ended at -0.01 s makes the next interval 0.01 s shorter and the blinking keeps its rhythm.
    m_fTimeCircleChange += m_bIsUseMaxTimeCircleChange ? MAX_TIME_CIRCLE_CHANGE : MIN_TIME_CIRCLE_CHANGE;
}

void FortuneWheelManager::TurnWheelButtonClick() {
    if (_isStarted) return;
    if (_isFreeTurnAvailable)
        TurnWheelForFree();
    else if (_isPaidTurnEnabled && Balance() >= _turnCost)
        TurnWheelForCoins();
}

// Checks again that the turn is allowed, whatever state the buttons show. An index from 0 to 11
// forces the sector; any other value leaves it to chance.
void FortuneWheelManager::TurnWheel(bool isFree, int forcedIndex) {
    if (_isStarted) return;
    if (isFree && !_isFreeTurnAvailable) return;
    if (!isFree && (!_isPaidTurnEnabled || Balance() < _turnCost)) {
        Debug::Log("LuckySpin: not enough coins for a turn");
        return;
    }
    _currentLerpRotationTime = 0;
    const int index = forcedIndex >= 0 && forcedIndex < 12 ? forcedIndex : Random::Range(0, 12);
    const float a = _sectorsAngles[size_t(index)];
    // The extra 1800 degrees are five full turns and do not change where the wheel rests. An angle
    // of 90 in the table ends at -1890, which rests at -90.
    _finalAngle = -(a + 1800.f);
    _isStarted = true;
    _previousCoinsAmount = _currentCoinsAmount;
    // The turn's price and its prize are stored together: a process that ends mid-spin pays
    // the prize at the next start instead of losing it.
    PlayerPrefs::Batch batch;
    // Uses the same reduction and lookup as the end of the spin, so the stored prize is the one
    // the wheel will stop on.
    if (const int sector = SectorAtRestAngle(int(std::fmod(_finalAngle, 360.f))))
        StoreKeys::LUCKY_SPIN_PENDING_PRIZE.Set(int(SectorPrize(sector)));
    if (isFree) {
        RewardTimes::Write(StoreKeys::LAST_FREE_TURN_TIME_TICKS, kTicks, Clock::Now());
        PlayerPrefs::Save();
        // After the write, because it works out the next free turn from the stored time.
        SetNextFreeTime();
        return;
    }
    // Read before PayCoins below; afterwards the price would be taken off the shown amount twice.
    _currentCoinsAmount = Balance() - _turnCost;
    if (ui::Text* t = txCost.get()) {
        char buf[24];
        std::snprintf(buf, sizeof buf, "-%d", int(_turnCost));
        t->text = buf;
        t->gameObject()->SetActive(true);
        Handle<GameObject> cost = t->gameObject();
        Tween::Delay(gameObject(), 1.f, [cost] {
            if (GameObject* c = cost.get()) c->SetActive(false);
        });
    }
    if (ui::Image* img = CoinsDeltaImage.get()) img->sprite = awardImage[0];
    RewardPayments::CoinPayAudio();
    RewardPayments::PayCoins(_turnCost);
    PlayerPrefs::Save();
    AnimateBalance();
}

// Needs _startAngle already reduced to less than one turn. The pending entry is deleted and the
// prize paid within one batch, so that a stop in between neither loses the prize nor pays it
// twice.
void FortuneWheelManager::GiveAwardByAngle() {
    PlayerPrefs::Batch batch;
    StoreKeys::LUCKY_SPIN_PENDING_PRIZE.Delete();
    const int sector = SectorAtRestAngle(int(_startAngle));
    if (sector == 0) {
        Debug::Log("LuckySpin: the wheel stopped between sectors");
        PlayerPrefs::Save();
        return;
    }
    RewardCoins(SectorPrize(sector));
    PlayerPrefs::Save();
}

// Returns the coin balance after paying. `n` counts boosters only, as a coin prize carries its own
// amount. Without game data a booster is not paid and the result is 0.
int32_t FortuneWheelManager::PayPrize(LUCKY_SPIN_REWARDS award, int32_t n) {
    const int32_t coins = LuckySpinCoins(award);
    if (coins > 0) return RewardPayments::AddCoins(coins);
    GameData* d = GameData::instance;
    if (!d) return 0;
    const int k = int(award);
    // Prize 4 takes entry 0 and prize 8 entry 4. The order must match the icons in LuckySpinIcon,
    // where prize 6 is "Column" and here COLLUM.
    if (k >= 4 && k <= 8) {
        // The in-play boosters, in prize order.
        static constexpr RewardType kInPlay[] = {RewardType::SINGLE, RewardType::ROW, RewardType::COLLUM,
                                                 RewardType::RAINBOW, RewardType::SWITCH};
        RewardPayments::AddBooster(kInPlay[k - 4], n);
    } else if (award == LUCKY_SPIN_REWARDS::BEGIN_FIVE_MOVE_REWARD) {
        // The saturating sum keeps a very large stock at its limit instead of wrapping round to a
        // negative count.
        d->SaveBeginFiveMoves(SaturatingAdd(d->GetBeginFiveMoves(), n));
    } else if (award == LUCKY_SPIN_REWARDS::BEGIN_RAINBOW_REWARD) {
        d->SaveBeginRainbow(SaturatingAdd(d->GetBeginRainbow(), n));
    } else if (award == LUCKY_SPIN_REWARDS::BEGIN_BOMB_BREAKER_REWARD) {
        d->SaveBeginBombBreaker(SaturatingAdd(d->GetBeginBombBreaker(), n));
    }
    return d->GetPlayerCoin();
}

bool FortuneWheelManager::PayPendingPrize() {
    // Without game data the entry stays stored, so a later start can still pay it.
    if (!StoreKeys::LUCKY_SPIN_PENDING_PRIZE.Has() || !GameData::instance) return false;
    const int k = StoreKeys::LUCKY_SPIN_PENDING_PRIZE.Get();
    PlayerPrefs::Batch batch;
    // Deleted before its value is judged, so a number outside 0 to 11 is dropped and not met again
    // at each start.
    StoreKeys::LUCKY_SPIN_PENDING_PRIZE.Delete();
    if (k >= 0 && k <= 11) {
        PayPrize(LUCKY_SPIN_REWARDS(k), kBoosterRewardCount);
        Debug::Log("LuckySpin: paid the prize of a turn that did not stop");
    }
    PlayerPrefs::Save();
    return k >= 0 && k <= 11;
}

void FortuneWheelManager::RewardCoins(LUCKY_SPIN_REWARDS award) {
    const int k = int(award);
    if (k < 0 || k > 11) {
        Debug::Log("Default award");
        return;
    }
    const int32_t coins = LuckySpinCoins(award);
    const int32_t shown = coins > 0 ? coins : boosterRewardCount;
    if (ui::Text* t = DeltaCoinsText.get()) t->text = "+" + std::to_string(shown);
    // Image 0 is the coin and boosters use k - 3, so prizes 4 to 11 need images 1 to 8.
    if (ui::Image* img = CoinsDeltaImage.get()) img->sprite = awardImage[coins > 0 ? 0 : size_t(k - 3)];
    if (GameObject* r = objReward.get()) {
        r->SetActive(true);
        r->transform()->localScale = {0.4f, 0.4f, 1};
        Tween::Kill(r);
        Tween::ScaleTo(r, Vector3::one(), 0.35f, Ease::OutBack);
    }
    const int32_t balance = PayPrize(award, boosterRewardCount);
    if (coins > 0) {
        // The old amount is kept as the start of the count, so it has to be copied before the new
        // balance replaces it.
        _previousCoinsAmount = _currentCoinsAmount;
        _currentCoinsAmount = balance;
        AnimateBalance();
    }
    RewardPayments::CoinAddAudio();
}

void FortuneWheelManager::AnimateBalance() {
    // Both ends are copied, so a balance that changes during the animation does not bend it. From
    // 100 to 90, p = 0.25 shows floor(97.5) = 97.
    const int32_t from = _previousCoinsAmount, to = _currentCoinsAmount;
    Handle<FortuneWheelManager> self = this;
    // floor(Lerp(previous, current, 2 x elapsed)) for half a second, then the exact value.
    Tween::Value(gameObject(), 0.f, 1.f, 0.5f, [self, from, to](float p) {
        if (FortuneWheelManager* w = self.get())
            w->ShowBalance(p >= 1.f ? to : int32_t(std::floor(float(from) + float(to - from) * p)));
    }).OnComplete([self, to] {
        if (FortuneWheelManager* w = self.get()) {
            w->ShowBalance(to);
            w->_previousCoinsAmount = to;
        }
    });
}

void FortuneWheelManager::ShowBalance(int32_t value) {
    if (ui::Text* t = CurrentCoinsText.get()) t->text = std::to_string(value);
}

void FortuneWheelManager::ButtonClickAudio() {
    RewardPayments::ButtonClickAudio();
}

// --- the map button's badge --------------------------------------------------------------------

void LuckySprinButton::Start() {
    FortuneWheelManager::PayPendingPrize();
    // The first time the badge is lit without asking the clock. No turn has been stored yet, so
    // the countdown would start from now and call the wheel not ready.
    if (StoreKeys::FIRST_CHECK_LUCKY.Get() == 0) {
        if (GameObject* n = pObjNotif.get()) n->SetActive(true);
        StoreKeys::FIRST_CHECK_LUCKY.Set(1);
        PlayerPrefs::Save();
        return;
    }
    if (GameObject* n = pObjNotif.get()) n->SetActive(false);
    CheckNotification();
}

// Looks once, a second later, using the time stored by then. The badge does not light up by itself
// when the period ends afterwards; another call is needed.
void LuckySprinButton::CheckNotification() {
    Handle<LuckySprinButton> self = this;
    Tween::Delay(gameObject(), 1.f, [self] {
        LuckySprinButton* b = self.get();
        if (!b) return;
        b->_nextFreeTurnTime = FortuneWheelManager::NextFreeTurnTime(b->_timerMaxHours, b->_timerMaxMinutes,
                                                                     b->_timerMaxSeconds);
        const bool ready = RewardTimes::SecondsBetween(Clock::Now(), b->_nextFreeTurnTime, kTicks) <= 0;
        if (GameObject* n = b->pObjNotif.get()) n->SetActive(ready);
    });
}

// With the time gone, the wheel's next Start writes one a week old and the free turn is ready,
// while the badge counts a full period from the moment it looks.
void LuckySprinButton::ResetLucy() {
    StoreKeys::LAST_FREE_TURN_TIME_TICKS.Delete();
    PlayerPrefs::Save();
}
