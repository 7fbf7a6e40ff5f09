/*
 * Moves coins and boosters in and out of the progress store at GameData::instance, with small
 * sound helpers beside it. Coin changes are saved before OnAddCoin is raised, so a listener that
 * reads the store sees the new balance; booster changes raise no event here. Without a store or an
 * audio controller the calls change nothing, and AddCoins alone logs it.
 */
#include "game/rewards/RewardPayments.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/services/Services.h"
#include "game/audio/AudioManager.h"
#include "game/rewards/VideoRewards.h"

using namespace engine;

namespace RewardPayments {

int32_t AddCoins(int32_t amount) {
    GameData* data = GameData::instance;
    if (!data) {
        Debug::LogWarning("Rewards: no progress store; " + std::to_string(amount) + " coins are not paid");
        return 0;
    }
    const int32_t balance = SaturatingAdd(data->GetPlayerCoin(), amount);
    data->SavePlayerCoin(balance);
    VideoFreeCoinController::OnAddCoin.Raise();
    return balance;
}

bool PayCoins(int32_t amount) {
    GameData* data = GameData::instance;
    // Checked before any write, so a refused payment leaves the balance as it was and raises no
    // event. A balance equal to `amount` is enough and ends at 0.
    if (!data || data->GetPlayerCoin() < amount) return false;
    data->SavePlayerCoin(data->GetPlayerCoin() - amount);
    VideoFreeCoinController::OnAddCoin.Raise();
    return true;
}

void AddBooster(RewardType type, int32_t number) {
    GameData* d = GameData::instance;
    if (!d) return;
    switch (type) {
        case RewardType::SINGLE:
            d->SaveSingleBreaker(SaturatingAdd(d->GetSingleBreaker(), number));
            break;
        case RewardType::ROW:
            d->SaveRowBreaker(SaturatingAdd(d->GetRowBreaker(), number));
            break;
        case RewardType::COLLUM:
            d->SaveColumnBreaker(SaturatingAdd(d->GetColumnBreaker(), number));
            break;
        case RewardType::RAINBOW:
            d->SaveRainbowBreaker(SaturatingAdd(d->GetRainbowBreaker(), number));
            break;
        // SWITCH rewards land in the oven breaker stock.
        case RewardType::SWITCH:
            d->SaveOvenBreaker(SaturatingAdd(d->GetOvenBreaker(), number));
            break;
        default:
            break;
    }
}

void SetCoinReward(int32_t coins) {
    GameData* d = GameData::instance;
    if (!d) return;
    d->ResetAllRewardShow();
    d->eReward_1 = RewardType::COINS;
    d->iRewardNum_1 = coins;
    d->eShowType = ShowType::GET_REWARD;
}

void ShowRewardShowPopup() {
    // Find takes the instance name with its (Clone) suffix while Open takes the template path, so
    // the two constants must change together.
    if (!GameObject::Find(kRewardShowName)) Popups::Current().Open(kRewardShowPopup);
}

void CoinAddAudio() {
    if (AudioManager* a = AudioManager::instance) a->CoinAddAudio();
}
void CoinPayAudio() {
    if (AudioManager* a = AudioManager::instance) a->CoinPayAudio();
}
void ButtonClickAudio() {
    if (AudioManager* a = AudioManager::instance) a->ButtonClickAudio();
}
void PlayClip(const std::string& clip) {
    if (AudioManager* a = AudioManager::instance) a->PlaySingleSound(clip);
}

}  // namespace RewardPayments
