#pragma once
// The booster bar of the play screen: five boosters bought with coins and used on the board
// without spending a move. A button arms its booster; the next tap on a piece applies it
// (Board::DestroyBoosterItems).

#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "game/play/Board.h"
#include "game/play/BoosterStock.h"

namespace engine::ui {
class Text;
}

class Booster : public engine::Behaviour {
public:
    // The first bar made wins; a later one removes its object.
    static inline Booster* instance = nullptr;

    engine::Handle<Board> board;
    engine::Handle<engine::GameObject> singleBooster, rowBooster, columnBooster, rainbowBooster, ovenBooster;
    engine::Handle<engine::GameObject> singleActive, rowActive, columnActive, rainbowActive, ovenActive;
    engine::Handle<engine::ui::Text> singleAmount, rowAmount, columnAmount, rainbowAmount, ovenAmount;
    engine::Handle<engine::GameObject> single_PlusBtn, row_PlusBtn, column_PlusBtn, rainbow_PlusBtn,
        oven_PlusBtn;
    std::string singleBoosterPopup = "Prefabs/Popups/SingleBoosterPopup";
    std::string rowBoosterPopup = "Prefabs/Popups/RowBoosterPopup";
    std::string columnBoosterPopup = "Prefabs/Popups/ColumnBoosterPopup";
    std::string rainbowBoosterPopup = "Prefabs/Popups/RainbowBoosterPopup";
    std::string ovenBoosterPopup = "Prefabs/Popups/OvenBoosterPopup";
    // "Tap a piece" while a booster is armed, with the armed button's glow.
    engine::Handle<engine::ui::Text> txtPrompt;

    void SingleBoosterClick() { Press(BOOSTER_TYPE::SINGLE_BREAKER); }
    void RowBoosterClick() { Press(BOOSTER_TYPE::ROW_BREAKER); }
    void ColumnBoosterClick() { Press(BOOSTER_TYPE::COLUMN_BREAKER); }
    void RainbowBoosterClick() { Press(BOOSTER_TYPE::RAINBOW_BREAKER); }
    void OvenBoosterClick() { Press(BOOSTER_TYPE::OVEN_BREAKER); }

    // The booster shown in slot `n` (1..5, the bar's order), or NONE when that slot is hidden
    // at this level.
    BOOSTER_TYPE ShownAt(int n) const;
    // As its button does (the keys 1 to 5).
    void PressKind(BOOSTER_TYPE kind) { Press(kind); }
    void ShowPopup(BOOSTER_TYPE kind);
    void ActiveBooster(BOOSTER_TYPE kind);
    void CancelBooster(BOOSTER_TYPE kind);
    void BoosterComplete();
    // The stock label and plus mark of a kind for a stock of `stock`.
    void ShowStock(BOOSTER_TYPE kind, int stock);

    // The first level that shows a booster (also its tutorial level); 0 for other kinds.
    static int ShownFromLevel(BOOSTER_TYPE kind);
    // The stock of any of the eight kinds in the progress store (0 without one).
    static int Stock(BOOSTER_TYPE kind) { return BoosterStock(kind); }
    static void SaveStock(BOOSTER_TYPE kind, int number) { SaveBoosterStock(kind, number); }

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    struct Slot {
        engine::Handle<engine::GameObject>* button;
        engine::Handle<engine::GameObject>* active;
        engine::Handle<engine::ui::Text>* amount;
        engine::Handle<engine::GameObject>* plus;
        std::string* popup;
    };
    Slot SlotOf(BOOSTER_TYPE kind);
    const Slot SlotOf(BOOSTER_TYPE kind) const { return const_cast<Booster*>(this)->SlotOf(kind); }
    void ShowPrompt(BOOSTER_TYPE kind);
    void Press(BOOSTER_TYPE kind);
    void SetOthersInteractable(BOOSTER_TYPE kind, bool interactable);
};
