/*
 * Runs the booster bar from showing a button to spending its stock. Start reveals what the level
 * has reached, Press then opens a popup, arms or disarms, and BoosterComplete takes one from the
 * stock after use. Which booster is armed is kept in the board's booster field, so ActiveBooster
 * and CancelBooster change that field together with the glow, the prompt and the other buttons.
 */
#include "game/hud/BoosterBar.h"

#include "engine/core/Debug.h"
#include "engine/services/Analytics.h"
#include "engine/services/Services.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/audio/AudioManager.h"
#include "game/data/GameData.h"
#include "game/play/Item.h"
#include "game/play/LevelLoader.h"
#include "game/play/Node.h"

using namespace engine;

namespace {
// The order is the slot order: ShownAt(1) reads kInPlay[0], the single breaker, and ShownAt(5) the
// oven. A kind listed here also needs a case in SlotOf, because the loops over this array use the
// slot's button pointer unchecked.
constexpr BOOSTER_TYPE kInPlay[5] = {BOOSTER_TYPE::SINGLE_BREAKER, BOOSTER_TYPE::ROW_BREAKER,
                                     BOOSTER_TYPE::COLUMN_BREAKER, BOOSTER_TYPE::RAINBOW_BREAKER,
                                     BOOSTER_TYPE::OVEN_BREAKER};

void SetActive(const Handle<GameObject>& h, bool on) {
    if (GameObject* g = h.get()) g->SetActive(on);
}
}  // namespace

void Booster::Awake() {
    if (instance && instance != this) {
        engine::Destroy(gameObject());
        return;
    }
    instance = this;
}

void Booster::OnDestroy() {
    // A surplus bar destroyed by Awake also ends up here, and the comparison keeps it from
    // clearing the pointer to the first bar.
    if (instance == this) instance = nullptr;
}

int Booster::ShownFromLevel(BOOSTER_TYPE kind) {
    switch (kind) {
        case BOOSTER_TYPE::SINGLE_BREAKER:
            return 7;
        case BOOSTER_TYPE::ROW_BREAKER:
            return 12;
        case BOOSTER_TYPE::COLUMN_BREAKER:
            return 15;
        case BOOSTER_TYPE::RAINBOW_BREAKER:
            return 18;
        case BOOSTER_TYPE::OVEN_BREAKER:
            return 25;
        default:
            return 0;
    }
}

// The pointers lead to this bar's own members, so a Slot must not outlive the bar. Kinds outside
// the bar get null pointers, which callers taking any kind test before use.
Booster::Slot Booster::SlotOf(BOOSTER_TYPE kind) {
    switch (kind) {
        case BOOSTER_TYPE::SINGLE_BREAKER:
            return {&singleBooster, &singleActive, &singleAmount, &single_PlusBtn, &singleBoosterPopup};
        case BOOSTER_TYPE::ROW_BREAKER:
            return {&rowBooster, &rowActive, &rowAmount, &row_PlusBtn, &rowBoosterPopup};
        case BOOSTER_TYPE::COLUMN_BREAKER:
            return {&columnBooster, &columnActive, &columnAmount, &column_PlusBtn, &columnBoosterPopup};
        case BOOSTER_TYPE::RAINBOW_BREAKER:
            return {&rainbowBooster, &rainbowActive, &rainbowAmount, &rainbow_PlusBtn, &rainbowBoosterPopup};
        case BOOSTER_TYPE::OVEN_BREAKER:
            return {&ovenBooster, &ovenActive, &ovenAmount, &oven_PlusBtn, &ovenBoosterPopup};
        default:
            return {nullptr, nullptr, nullptr, nullptr, nullptr};
    }
}

void Booster::Start() {
    if (!board) {
        if (GameObject* obj = GameObject::Find("Board")) board = obj->GetComponent<Board>();
    }
    // Everything is hidden first, so the loop below only has to switch buttons on. At level 13 the
    // single (7) and row (12) breakers appear and the other three stay hidden; without a loader
    // the level is 0 and none appears.
    for (BOOSTER_TYPE kind : kInPlay) SetActive(*SlotOf(kind).button, false);
    // The board may start after the bar; the level comes from the loader.
    int level = LevelLoader::instance ? LevelLoader::instance->level : 0;
    for (BOOSTER_TYPE kind : kInPlay) {
        if (level < ShownFromLevel(kind)) continue;
        Slot s = SlotOf(kind);
        SetActive(*s.button, true);
        ShowStock(kind, Stock(kind));
        // The five levels differ, so at most one booster per level gets past this line and the
        // help group is moved once at most.
        if (level != ShownFromLevel(kind)) continue;
        // The tutorial's panels go into the bar, just before the booster they explain, so that
        // they are drawn above it.
        GameObject* help = engine::Tutorial::Current().HelpGroup();
        GameObject* button = s.button->get();
        if (help && button) {
            // The parent is set first because a sibling index counts only among children of the
            // same parent.
            help->transform()->SetParent(transform());
            help->transform()->SetSiblingIndex(button->transform()->GetSiblingIndex());
            transform()->SetAsLastSibling();
        }
    }
}

void Booster::ShowStock(BOOSTER_TYPE kind, int stock) {
    Slot s = SlotOf(kind);
    if (!s.button) return;
    if (auto* label = s.amount->get()) label->text = std::to_string(stock);
    // Uses the same limit as Press: the plus mark shows exactly when a press would open the popup.
    SetActive(*s.plus, stock < 1);
}

void Booster::Press(BOOSTER_TYPE kind) {
    Board* b = board.get();
    if (!b || !b->AcceptsInput()) return;
    if (AudioManager::instance) AudioManager::instance->ButtonClickAudio();
    b->dropTime = 1;  // pieces a booster destroys score single points
    if (b->LevelName == ShownFromLevel(kind)) engine::Tutorial::Current().BoosterPressed();
    // An empty stock opens the popup instead of arming. With stock left, the first press arms the
    // booster and a second press on the same button disarms it.
    if (Stock(kind) < 1) {
        ShowPopup(kind);
    } else if (b->booster == BOOSTER_TYPE::NONE) {
        ActiveBooster(kind);
    } else {
        CancelBooster(kind);
    }
}

void Booster::ShowPopup(BOOSTER_TYPE kind) {
    Slot s = SlotOf(kind);
    if (!s.popup) return;
    // Set before the popup opens, so code run by the opening already finds the board in this
    // state.
    if (Board* b = board.get()) b->SetState(GAME_STATE::OPENING_POPUP);
    engine::Popups::Current().Open(*s.popup);
}

// Checks neither the stock nor whether another booster is armed; Press does both before calling,
// and a direct caller has to do the same.
void Booster::ActiveBooster(BOOSTER_TYPE kind) {
    Slot s = SlotOf(kind);
    if (!s.button) return;
    if (Board* b = board.get()) b->booster = kind;
    SetActive(*s.active, true);
    SetOthersInteractable(kind, false);
    ShowPrompt(kind);
}

BOOSTER_TYPE Booster::ShownAt(int n) const {
    // Keeps n - 1 inside the array, so 0 or 6 gives NONE.
    if (n < 1 || n > 5) return BOOSTER_TYPE::NONE;
    const BOOSTER_TYPE kind = kInPlay[n - 1];
    const GameObject* button = SlotOf(kind).button->get();
    return button && button->activeSelf() ? kind : BOOSTER_TYPE::NONE;
}

void Booster::ShowPrompt(BOOSTER_TYPE kind) {
    ui::Text* prompt = txtPrompt.get();
    if (!prompt) return;
    prompt->text = kind == BOOSTER_TYPE::OVEN_BREAKER ? "Tap two pieces to swap them" : "Tap a piece";
    prompt->gameObject()->SetActive(kind != BOOSTER_TYPE::NONE);
}

void Booster::CancelBooster(BOOSTER_TYPE kind) {
    Slot s = SlotOf(kind);
    if (Board* b = board.get()) {
        b->booster = BOOSTER_TYPE::NONE;
        // An oven disarmed between its two taps lets go of the first piece too.
        if (kind == BOOSTER_TYPE::OVEN_BREAKER) {
            // The first piece or its node may be gone by now, so both are tested before the mark
            // is removed; the handle is reset either way.
            if (Item* first = b->ovenTouchItem.get(); first && first->node)
                first->node->RemoveOvenBoosterActive();
            b->ovenTouchItem.reset();
        }
    }
    ShowPrompt(BOOSTER_TYPE::NONE);
    // The board and the prompt are already cleared here, so a kind without a slot, such as NONE,
    // still disarms.
    if (!s.button) return;
    SetActive(*s.active, false);
    SetOthersInteractable(kind, true);
}

void Booster::SetOthersInteractable(BOOSTER_TYPE kind, bool interactable) {
    for (BOOSTER_TYPE other : kInPlay) {
        // The armed button stays usable, since pressing it again is how the player cancels.
        if (other == kind) continue;
        if (GameObject* button = SlotOf(other).button->get())
            if (auto* ab = button->GetComponent<ui::AnimatedButton>()) ab->interactable = interactable;
    }
}

void Booster::BoosterComplete() {
    Board* b = board.get();
    if (!b) return;
    // Read before CancelBooster, which sets the board's field to NONE; afterwards the kind to
    // charge would be lost.
    BOOSTER_TYPE kind = b->booster;
    CancelBooster(kind);
    int stock = Stock(kind);
    // Keeps the stock from going below zero. A stock of 1 is saved as 0, and ShowStock then brings
    // up the plus mark.
    if (stock >= 1) {
        SaveStock(kind, stock - 1);
        ShowStock(kind, stock - 1);
    }
}
