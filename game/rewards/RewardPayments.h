#pragma once
// What every reward screen does with a prize: coins and boosters into the progress store,
// the coin announcement, the reward popup that shows the waiting rewards, and the sounds.

#include <cstdint>
#include <string>

#include "game/data/GameData.h"

namespace RewardPayments {

// The reward popup's template; its object is "RewardShowing(Clone)".
inline constexpr const char* kRewardShowPopup = "Prefabs/Popups/RewardShowing";
inline constexpr const char* kRewardShowName = "RewardShowing(Clone)";

// Adds `amount` to the balance and announces it (OnAddCoin). Answers the new balance; 0 and a
// log line when there is no progress store.
int32_t AddCoins(int32_t amount);
// Takes `amount` off the balance (a paid turn) and announces the change. False when the
// balance does not cover it.
bool PayCoins(int32_t amount);

// RewardType SINGLE..SWITCH go to the in-play booster stocks; other types change nothing.
void AddBooster(RewardType type, int32_t number);

// The waiting rewards, cleared and then `coins` of COINS in the first slot.
void SetCoinReward(int32_t coins);
// Opens the reward popup unless it is open already.
void ShowRewardShowPopup();

void CoinAddAudio();
void CoinPayAudio();
void ButtonClickAudio();
// A named clip of the audio controller (the wheel's tick); silent when it has none.
void PlayClip(const std::string& clip);

}  // namespace RewardPayments
