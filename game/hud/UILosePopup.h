#pragma once
// The lose popup ("LosePopup(Clone)"): continue with five moves for coins or for a video,
// skip the level for coins, replay it, or leave for the map.

#include <string>

#include "engine/core/Callbacks.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"

class UILosePopup : public engine::Behaviour {
public:
    engine::Handle<engine::ui::Text> keepCost, skipCost, coinText, LevelName;
    std::string videoFreeCoinPopup = "Prefabs/Popups/FreeCoinByVideo";
    engine::Handle<engine::GameObject> btnReplayPos1, btnReplayPos2;
    engine::Handle<engine::GameObject> objTextVideoReward, objBtnVideoReward;

    void ExitButtonClick();
    void ReplayButtonClick();
    void SkipButtonClick();
    void KeepButtonClick();
    void ShowRewardAds();
    void UpdateCoinText();
    // The rewarded video's outcomes; they act on the board, the popup may be gone by then.
    static void ActionRevive_AfterClickAdsOK();
    static void ActionRevive_AfterClickAdsSkip();
    // Lose popups enabled now: while none is, no search for one can find it.
    static int Shown() { return s_shown; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

private:
    static inline int s_shown = 0;
    int m_coinListener = 0;
    // Set by the first action that pays or leaves; the popup takes no press after it, even
    // during its closing animation.
    bool m_bActionTaken = false;
};
