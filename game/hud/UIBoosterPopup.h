#pragma once
// The purchase popup of a booster: two packages paid in coins. It serves the five in-play
// boosters (opened by the booster bar when a stock is empty) and the three start boosters
// (opened by the level popup, which plugs in onBeginBoosterBought).

#include <functional>
#include <string>

#include "engine/core/Callbacks.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/time/Routine.h"
#include "game/play/Board.h"

namespace engine::ui {
class Text;
}

// A label that shows the coin balance.
class NumberCoin : public engine::Behaviour {
public:
    engine::Handle<engine::ui::Text> label;  // the Text on this object when empty
    void UpdateCoinText();

protected:
    void Start() override;
};

class UIBoosterPopup : public engine::Behaviour {
public:
    BOOSTER_TYPE booster = BOOSTER_TYPE::NONE;
    engine::Handle<engine::ui::Text> cost1, cost2;
    bool clicking = false;
    std::string videoFreeCoinPopup = "Prefabs/Popups/FreeCoinByVideo";
    engine::Handle<NumberCoin> scriptNumberCoin;

    // A start booster (6 to 8) was bought: the level popup shows and ticks it and refreshes
    // the map's coin label. Unset when no level popup is around.
    // Raised after a start booster was bought here; the level popup re-reads its stock.
    static inline engine::CallbackList OnBeginBoosterBought;

    void BuyButtonClick(int package);
    void CloseButtonClick();
    void UpdateCoinText();

    static int Price(BOOSTER_TYPE kind, int package);
    static int Amount(int package);
    static const char* KindName(BOOSTER_TYPE kind);      // "SingleBreaker" …
    static std::string PopupName(BOOSTER_TYPE kind);     // "SingleBoosterPopup(Clone)" …
    static std::string TemplatePath(BOOSTER_TYPE kind);  // "Prefabs/Popups/SingleBoosterPopup" …
    static constexpr const char* kFreeCoinPopupName = "FreeCoinByVideo(Clone)";

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Routine ClearClicking();
    int m_addCoinId = -1;
};
