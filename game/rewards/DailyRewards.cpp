/*
 * Runs a daily claim calendar and the popup that shows it. The stored day and time of the last
 * claim are the lasting state; CheckRewards derives from them which day is open, and must run
 * again after anything that changes them or the clock. A click goes through ClaimPrize, which
 * raises an event; the popup's handler answers with PayDay, and only then is the claim stored. The
 * calendar pays nothing by itself, so a claim made with no handler registered moves the ladder on
 * without a prize. UpdateUI then redraws the days from the calendar's fields.
 */
#include "game/rewards/DailyRewards.h"

#include <cmath>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/services/Services.h"
#include "engine/time/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "game/data/GameData.h"
#include "game/data/StoreKeys.h"
#include "game/play/Configure.h"
#include "game/rewards/RewardPayments.h"
#include "game/rewards/RewardTimes.h"

using namespace engine;

namespace {
constexpr RewardTimes::Format kRoundTrip = RewardTimes::Format::RoundTrip;
constexpr double kDay = 86400;

void SetActive(const Handle<GameObject>& h, bool on) {
    if (GameObject* g = h.get()) g->SetActive(on);
}
}  // namespace

// --- the calendar ------------------------------------------------------------------------------

DailyRewards* DailyRewards::Instance() {
    // Only Awake sets `instance`, so the last return relies on AddComponent running Awake before
    // it comes back.
    if (instance) return instance;
    GameObject* holder = GameObject::Create("DailyRewards");
    DontDestroyOnLoad(holder);
    holder->AddComponent<DailyRewards>();
    return instance;
}

void DailyRewards::Awake() {
    // The first calendar wins. A later one removes its whole game object, and OnDestroy leaves
    // `instance` alone when the object going away is not the registered one.
    if (instance && instance != this) {
        engine::Destroy(gameObject());
        return;
    }
    instance = this;
}

void DailyRewards::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void DailyRewards::Start() {
    ShowBadge(false);
    CheckRewards();
}

void DailyRewards::Update() {
    Tick();
}

// The clock is rebuilt from the game's clock each time, so the advance is added once and does not
// pile up from frame to frame.
void DailyRewards::Tick() {
    timer = Clock::Now().AddSeconds(m_advance);
    isInitialized = true;
}

void DailyRewards::ShowBadge(bool on) {
    SetActive(pObjNotifDaily, on);
}

std::vector<int32_t> DailyRewards::Ladder() {
    if (Configure* c = Configure::instance) return c->rewards;
    return {20, 30, 40, 50, 60, 80, 100};  // the settings' defaults, for screens without settings
}

// Ticks first, so it gives a correct answer even before the calendar's first Update, as when the
// popup has just created it. Each path sets both availableReward and the badge.
void DailyRewards::CheckRewards() {
    Tick();
    const int32_t days = int32_t(Ladder().size());
    lastReward = std::max(0, StoreKeys::LAST_REWARD.Get());
    RewardTimes::Stored last = RewardTimes::Read(StoreKeys::LAST_REWARD_TIME, kRoundTrip, timer);
    // The paths below store nothing, so a repaired time has to be saved here.
    if (last.repaired) PlayerPrefs::Save();
    if (days == 0) {
        availableReward = 0;
        ShowBadge(false);
        return;
    }
    // Without a stored claim time day 1 is open at once, with no wait.
    if (!last.present) {
        availableReward = 1;
        ShowBadge(true);
        return;
    }
    lastRewardTime = last.time;
    const double passed = RewardTimes::SecondsBetween(lastRewardTime, timer, kRoundTrip);
    // Whole days count: 86399 s gives 0 and keeps the calendar closed, 86400 s gives 1 and opens
    // it. A clock set back gives a negative number and also waits. Five days away still open only
    // the next day of the ladder.
    if (std::floor(passed / kDay) < 1) {
        availableReward = 0;
        ShowBadge(false);
        return;
    }
    if (lastReward < days) {
        availableReward = lastReward + 1;
    } else {
        // The whole ladder was collected: it starts over.
        availableReward = 1;
        // Cleared in memory only; the store keeps the old day until day 1 is claimed. Without this
        // UpdateUI would draw the whole ladder as collected and show no open day.
        lastReward = 0;
    }
    ShowBadge(true);
}

// Works from the fields the last CheckRewards and Tick left behind. A claim 20 hours old gives
// 86400 - 72000 = 14400 s.
double DailyRewards::SecondsToNextClaim() const {
    if (availableReward > 0) return 0;
    return std::max(0.0, kDay - RewardTimes::SecondsBetween(lastRewardTime, timer, kRoundTrip));
}

// Only the open day can be claimed. With nothing open the popup passes 0, which is never above
// lastReward and so ends in the "already claimed" event. A day still ahead raises no event. The
// final CheckRewards closes the day just claimed.
void DailyRewards::ClaimPrize(int day) {
    if (day >= 1 && day == availableReward) {
        // The prize and the claim are stored together: a kill between them would pay it again.
        PlayerPrefs::Batch claim;
        onClaimPrize.Raise(day);
        StoreKeys::LAST_REWARD.Set(availableReward);
        // Stores the calendar's own clock, advance included, because CheckRewards measures the
        // next 24 hours against that same clock.
        RewardTimes::Write(StoreKeys::LAST_REWARD_TIME, kRoundTrip, timer);
        PlayerPrefs::Save();
    } else if (day <= lastReward) {
        onPrizeAlreadyClaimed.Raise(day);
    }
    CheckRewards();
}

// The fields keep their old values until CheckRewards runs, so callers must run it next.
void DailyRewards::Reset() {
    StoreKeys::LAST_REWARD.Delete();
    StoreKeys::LAST_REWARD_TIME.Delete();
    PlayerPrefs::Save();
}

void DailyRewards::AdvanceSeconds(double seconds) {
    m_advance += seconds;
    Tick();
}

void DailyRewards::PayDay(int day) {
    GameData* data = GameData::instance;
    const std::vector<int32_t> ladder = Ladder();
    const int n = int(ladder.size());
    if (!data || day < 1 || day > n) {
        Debug::LogWarning("DailyRewards: day " + std::to_string(day) + " cannot be paid");
        return;
    }
    data->ResetAllRewardShow();
    Debug::Log("DailyRewards: day " + std::to_string(day) + " claimed");
    // Days count from 1 and entries from 0: on the built-in ladder day 7 reads entry 6, which is
    // 100 coins.
    const int32_t coins = ladder[size_t(day - 1)];
    data->eReward_1 = RewardType::COINS;
    data->iRewardNum_1 = coins;
    RewardPayments::AddCoins(coins);
    RewardPayments::CoinAddAudio();
    if (day == n) {
        // Two boosters of different kinds, 1 or 2 of each.
        auto type2 = RewardType(Random::Range(1, 6));
        int32_t num2 = Random::Range(1, 3);
        RewardType type3;
        int32_t num3;
        // Draws again until the kind differs from the first; the amount is drawn anew with it.
        do {
            type3 = RewardType(Random::Range(1, 6));
            num3 = Random::Range(1, 3);
        } while (type3 == type2);
        data->eReward_2 = type2;
        data->iRewardNum_2 = num2;
        RewardPayments::AddBooster(type2, num2);
        data->eReward_3 = type3;
        data->iRewardNum_3 = num3;
        RewardPayments::AddBooster(type3, num3);
    }
    data->eShowType = ShowType::GET_REWARD;
    RewardPayments::ShowRewardShowPopup();
}

void DailyRewards::CheckOpenAtMapStart() {
    if (isCheckReward) return;
    const bool started = StoreKeys::DAILY_REWARD_START.Get() == 1;
    // Set before looking for a reward, so a map start that finds nothing open also uses up this
    // run's automatic opening. The very first occasion leaves it unset, and a later map start in
    // the same run may still open the popup.
    if (started) isCheckReward = true;
    CheckRewards();
    if (availableReward == 0) return;
    if (!started) {
        // The very first occasion opens nothing; it only remembers that it came.
        StoreKeys::DAILY_REWARD_START.Set(1);
        PlayerPrefs::Save();
        return;
    }
    StartCoroutine(IE_OpenAfterBlocker());
}

// The blocker is fully transparent but takes the touches during the wait. It is held by handle
// because it may be gone a second later, and the popup is looked for again because it may have
// been opened meanwhile. The blocker goes only after the popup has been asked for.
Routine DailyRewards::IE_OpenAfterBlocker() {
    Handle<GameObject> blocker;
    if (GameObject* canvas = GameObject::Find("CanvasUIPopup")) {
        GameObject* b = GameObject::Create("DailyRewardBlocker", canvas->transform());
        ui::RectTransform::Of(b)->Stretch();
        auto* img = b->AddComponent<ui::Image>();
        img->color = {0, 0, 0, 0};
        img->raycastTarget = true;
        blocker = b;
    }
    co_await WaitForSeconds(1.f);
    if (!GameObject::Find(kPopupName)) Popups::Current().Open(kTemplate);
    if (GameObject* b = blocker.get()) engine::Destroy(b);
}

// --- one day -----------------------------------------------------------------------------------

void DailyRewardUI::Refresh() {
    if (ui::Text* t = txtReward.get()) t->text = std::to_string(reward) + " Coins";
    const bool collected = m_pStatus == DailyRewardStatus::COLLECTED;
    const bool available = m_pStatus == DailyRewardStatus::AVAILABLE;
    SetActive(objClaimed, collected);
    SetActive(objLocked, m_pStatus == DailyRewardStatus::NOT_AVAILABLE);
    SetActive(objToday, available);
    GameObject* button = BtnCollect.get();
    if (!button) return;
    // A collected day has no button. A locked day keeps a grey one that has no word and cannot be
    // pressed.
    button->SetActive(!collected);
    if (collected) return;
    if (Transform* word = button->transform()->Find("Text")) word->gameObject()->SetActive(available);
    if (auto* img = button->GetComponent<ui::Image>()) {
        const SpriteRef& s = available ? spriteEnable : spriteDisable;
        if (s) img->sprite = s;
        img->color = available ? Color{0.35f, 0.75f, 0.35f, 1} : Color{0.62f, 0.6f, 0.66f, 1};
    }
    if (auto* b = button->GetComponent<ui::Selectable>()) b->interactable = available;
}

// --- the popup ---------------------------------------------------------------------------------

void DailyRewardsInterface::Start() {
    DailyRewards* calendar = DailyRewards::Instance();
    calendar->CheckRewards();
    // The handlers hold a handle instead of `this`: Raise walks a copy of its list, so a handler
    // can still be called after its popup has gone.
    Handle<DailyRewardsInterface> self = this;
    m_claimHandler = calendar->onClaimPrize.Add([self](int day) {
        if (DailyRewardsInterface* p = self.get()) p->OnClaimPrize(day);
    });
    m_claimedHandler = calendar->onPrizeAlreadyClaimed.Add([self](int day) {
        if (DailyRewardsInterface* p = self.get()) p->OnPrizeAlreadyClaimed(day);
    });
    UpdateUI();
}

void DailyRewardsInterface::OnDestroy() {
    // Reads `instance` directly, since Instance() would create a new calendar during teardown. If
    // Start never ran the ids are still 0, which matches no handler because ids begin at 1.
    if (DailyRewards* calendar = DailyRewards::instance) {
        calendar->onClaimPrize.Remove(m_claimHandler);
        calendar->onPrizeAlreadyClaimed.Remove(m_claimedHandler);
    }
}

void DailyRewardsInterface::Update() {
    ui::Text* label = txtTimeDue.get();
    DailyRewards* calendar = DailyRewards::instance;
    if (!label || !calendar || !label->gameObject()->activeInHierarchy()) return;
    const double remaining = calendar->SecondsToNextClaim();
    // The wait ran out with the popup open. UpdateUI hides the label once a day is open, and the
    // test above then ends this polling.
    if (remaining <= 0) {
        calendar->CheckRewards();
        UpdateUI();
        return;
    }
    label->text = "Return in " + RewardTimes::Clock24(remaining) + " to claim your reward";
}

void DailyRewardsInterface::UpdateUI() {
    DailyRewards* calendar = DailyRewards::Instance();
    const std::vector<int32_t> ladder = DailyRewards::Ladder();
    bool anyAvailable = false;
    // Stops at the shorter list, so a ladder longer than the row of day objects shows only its
    // first days.
    for (size_t k = 0; k < ladder.size() && k < arrObjDay.size(); ++k) {
        GameObject* obj = arrObjDay[k].get();
        DailyRewardUI* ui = obj ? obj->GetComponent<DailyRewardUI>() : nullptr;
        if (!ui) continue;
        const int d = int(k) + 1;
        if (arrSpriteBtnCollect.size() >= 2) {
            ui->spriteEnable = arrSpriteBtnCollect[0];
            ui->spriteDisable = arrSpriteBtnCollect[1];
        }
        ui->day = d;
        ui->reward = ladder[k];
        // With lastReward 3 and availableReward 4, days 1 to 3 are collected, 4 is open and the
        // rest are locked. While waiting availableReward is 0, which matches no day.
        if (d <= calendar->lastReward)
            ui->m_pStatus = DailyRewardStatus::COLLECTED;
        else if (d == calendar->availableReward)
            ui->m_pStatus = DailyRewardStatus::AVAILABLE;
        else
            ui->m_pStatus = DailyRewardStatus::NOT_AVAILABLE;
        anyAvailable = anyAvailable || ui->m_pStatus == DailyRewardStatus::AVAILABLE;
        ui->Refresh();
    }
    if (ui::Text* t = txtTimeDue.get()) {
        t->gameObject()->SetActive(!anyAvailable);
        if (!anyAvailable)
            t->text =
                "Return in " + RewardTimes::Clock24(calendar->SecondsToNextClaim()) + " to claim your reward";
    }
}

void DailyRewardsInterface::OnClaimClick() {
    RewardPayments::ButtonClickAudio();
    DailyRewards* calendar = DailyRewards::Instance();
    calendar->ClaimPrize(calendar->availableReward);
    UpdateUI();
}

void DailyRewardsInterface::OnClaimPrize(int day) {
    DailyRewards::PayDay(day);
}

void DailyRewardsInterface::OnResetClick() {
    DailyRewards* calendar = DailyRewards::Instance();
    calendar->Reset();
    calendar->CheckRewards();
    UpdateUI();
}

void DailyRewardsInterface::OnAdvanceDayClick() {
    DailyRewards* calendar = DailyRewards::Instance();
    // Exactly one day is enough, because CheckRewards opens at 86400 s.
    calendar->AdvanceSeconds(kDay);
    calendar->CheckRewards();
    UpdateUI();
}

void DailyRewardsInterface::OnAdvanceHourClick() {
    DailyRewards* calendar = DailyRewards::Instance();
    calendar->AdvanceSeconds(3600);
    calendar->CheckRewards();
    UpdateUI();
}
