#pragma once
// The daily reward calendar ("DailyRewardsPopup(Clone)"): one claim per day along the ladder
// of Configure::rewards (entry d - 1 pays day d in coins). A claim becomes possible 24 hours
// after the previous one; missed days only delay the ladder, they never reset it. The last
// day also pays two random in-play boosters of different kinds, and then the ladder starts
// over at day 1.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Sprite.h"
#include "engine/time/Routine.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/data/Clock.h"

enum class DailyRewardStatus : int32_t { COLLECTED = 0, AVAILABLE = 1, NOT_AVAILABLE = 2 };

// Handlers taking a day number; a screen adds its own while it exists and removes it after.
class DayHandlers {
public:
    int Add(std::function<void(int)> handler) {
        m_entries.push_back({++m_next, std::move(handler)});
        return m_next;
    }
    void Remove(int id) {
        std::erase_if(m_entries, [id](const auto& e) { return e.first == id; });
    }
    void Raise(int day) const {
        auto snapshot = m_entries;
        for (auto& e : snapshot) e.second(day);
    }
    size_t Count() const { return m_entries.size(); }

private:
    std::vector<std::pair<int, std::function<void(int)>>> m_entries;
    int m_next = 0;
};

// The calendar's state, one per run: the object in the scene, or else a hidden one that
// survives scene changes (Instance()).
class DailyRewards : public engine::Behaviour {
public:
    static constexpr const char* kTemplate = "Prefabs/Popups/DailyRewardsPopup";
    static constexpr const char* kPopupName = "DailyRewardsPopup(Clone)";
    static constexpr const char* LAST_REWARD_TIME = "LastRewardTime";
    static constexpr const char* LAST_REWARD = "LastReward";
    static constexpr const char* FMT = "O";

    static inline DailyRewards* instance = nullptr;
    static DailyRewards* Instance();
    // The map's automatic opening is done for this run.
    static inline bool isCheckReward = false;

    engine::Handle<engine::GameObject> pObjNotifDaily;  // the badge on the map's button
    LocalTime timer;              // the calendar's clock: the game's clock plus the test buttons' advance
    LocalTime lastRewardTime;     // the last claim
    int32_t availableReward = 0;  // the day that may be claimed now, 0: none
    int32_t lastReward = 0;       // the last day claimed, 0 before the first claim
    DayHandlers onClaimPrize, onPrizeAlreadyClaimed;
    bool isInitialized = false;

    void CheckRewards();
    void ClaimPrize(int day);
    // Forgets every claim.
    void Reset();
    // The test buttons: move the calendar's clock forward.
    void AdvanceSeconds(double seconds);

    // Seconds until the next claim (0 when one is possible).
    double SecondsToNextClaim() const;
    // The ladder in use (Configure::rewards, or the built-in one without settings).
    static std::vector<int32_t> Ladder();

    // Pays a day: its coins, and on the last day two boosters of different kinds; fills the
    // waiting rewards and opens the reward popup.
    static void PayDay(int day);

    // The map's automatic opening, called when the map starts: from the second occasion on
    // (the very first one only records that it happened), once per run, when a claim is
    // possible, the popup opens after 1 s behind a touch blocker.
    void CheckOpenAtMapStart();

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Tick();
    void ShowBadge(bool on);
    engine::Routine IE_OpenAfterBlocker();
    double m_advance = 0;  // seconds the test buttons moved the clock
};

// One day of the calendar.
class DailyRewardUI : public engine::Behaviour {
public:
    engine::SpriteRef spriteEnable, spriteDisable;
    engine::Handle<engine::ui::Text> txtReward;
    engine::Handle<engine::GameObject> objClaimed, BtnCollect, objLocked, objToday;
    int day = 0;
    int32_t reward = 0;
    DailyRewardStatus m_pStatus = DailyRewardStatus::NOT_AVAILABLE;

    void Refresh();
};

// The popup.
class DailyRewardsInterface : public engine::Behaviour {
public:
    std::vector<engine::Handle<engine::GameObject>> arrObjDay;
    engine::Handle<engine::ui::Text> txtTimeDue;
    std::vector<engine::SpriteRef> arrSpriteBtnCollect;  // [0] enabled, [1] disabled

    void OnClaimClick();
    void OnClaimPrize(int day);
    void OnPrizeAlreadyClaimed(int) {}
    void OnResetClick();
    void OnAdvanceDayClick();
    void OnAdvanceHourClick();
    void UpdateUI();

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    int m_claimHandler = 0, m_claimedHandler = 0;
};
