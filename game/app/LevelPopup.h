#pragma once
// The level popup ("LevelPopup(Clone)"): the level, its best stars and target, the three start
// boosters (five moves, a rainbow piece, bomb breakers) with their unlock levels and ticks,
// the free gift a video unlocks, and the play button. A start booster the player has none of
// opens its purchase popup, and comes back ticked once bought.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

class SceneTransition;

class UILevelPopup : public engine::Behaviour {
public:
    static constexpr const char* kTemplate = "Prefabs/Popups/LevelPopup";

    engine::Handle<engine::ui::Text> levelText, targetText;
    engine::Handle<engine::ui::Image> star1, star2, star3;
    engine::Handle<engine::GameObject> tick1, tick2, tick3, add1, add2, add3;
    engine::Handle<engine::ui::Text> number1, number2, number3;
    engine::Handle<engine::GameObject> booster1, booster2, booster3, locked1, locked2, locked3;
    engine::Handle<engine::ui::Text> lockedText1, lockedText2, lockedText3;
    bool avaialbe1 = false, avaialbe2 = false, avaialbe3 = false;
    engine::Handle<engine::GameObject> objIconGift, objGift1, objGift2, objGift3, objTickGift;
    engine::Handle<engine::ui::AnimatedButton> btnPlay;
    engine::Handle<SceneTransition> transition;

    // 1 to 3: tick or buy start booster i; 4: the gift.
    void BeginBoosterClick(int booster);
    void PlayButtonClick();
    void ShowMyInfor();

    static void RegisterTemplate();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

private:
    struct Slot {
        engine::GameObject *tick, *add, *icon, *locked;
        engine::ui::Text *number, *lockedText;
        bool* available;
    };
    Slot SlotOf(int i);
    void ShowGift(int gift);
    bool m_played = false;
    int m_stock[3] = {0, 0, 0};  // the stocks shown, to tell which one a purchase filled
    int m_boughtListener = 0;
};
