#pragma once
// The rewards' wiring in one place: the popup templates the map and the play scene open by
// path, and the service the lower subsystems reach OnAddCoin through.
//
//   "Prefabs/Popups/LuckySpinPopup"     -> "LuckySpinPopup(Clone)"
//   "Prefabs/Popups/DailyRewardsPopup"  -> "DailyRewardsPopup(Clone)"
//   "Prefabs/Popups/FreeCoinByVideo"    -> "FreeCoinByVideo(Clone)"
//   "Prefabs/Popups/RewardShowing"      -> "RewardShowing(Clone)"
//
// The map calls DailyRewards::Instance()->CheckOpenAtMapStart() when it starts, puts a
// LuckySprinButton on its "LuckySpin" button (the badge: FortuneWheelManager::IsFreeTurnReady)
// and gives DailyRewards its badge (pObjNotifDaily).

namespace RewardsModule {

// Registers the four popup templates.
void Register();
// Installs the rewards service (OnAddCoin).
void InstallServices();

}  // namespace RewardsModule
