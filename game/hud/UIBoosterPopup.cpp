/*
 * Sells boosters for coins, in two packages for each kind. Price, Amount, KindName, PopupName and
 * TemplatePath are static lookups that need no open popup. A purchase runs through BuyButtonClick:
 * it locks out further presses, compares the balance in GameData with the price, stores the new
 * balance and stock in one batch, reports the sale, then hands over to the booster bar or to the
 * listeners of OnBeginBoosterBought. While enabled, the popup also listens to the reward service,
 * so coins added meanwhile reach its label.
 */
#include "game/hud/UIBoosterPopup.h"

#include "engine/core/Debug.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/services/Analytics.h"
#include "engine/services/Services.h"
#include "engine/ui/Text.h"
#include "game/audio/AudioManager.h"
#include "game/data/GameData.h"
#include "game/hud/BoosterBar.h"
#include "game/hud/UIKit.h"
#include "game/play/Configure.h"
#include "game/play/LevelLoader.h"

using namespace engine;

// --- the coin label --------------------------------------------------------------------------

void NumberCoin::Start() {
    UpdateCoinText();
}

// The Text is looked up only while the handle is empty, so a label assigned beforehand wins over
// the one on this object. Without a GameData the balance reads 0.
void NumberCoin::UpdateCoinText() {
    if (!label) label = gameObject()->GetComponent<ui::Text>();
    if (auto* t = label.get())
        t->text = std::to_string(GameData::instance ? GameData::instance->GetPlayerCoin() : 0);
}

// --- kinds, prices and names -----------------------------------------------------------------

int UIBoosterPopup::Price(BOOSTER_TYPE kind, int package) {
    const Configure* c = Configure::instance;
    if (!c) return 0;
    // Package 1 takes the first cost and any other number the second. Amount splits the same way,
    // so price and quantity agree for the same argument.
    bool first = package == 1;
    switch (kind) {
        case BOOSTER_TYPE::SINGLE_BREAKER:
            return first ? c->singleBreakerCost1 : c->singleBreakerCost2;
        case BOOSTER_TYPE::COLUMN_BREAKER:
            return first ? c->columnBreakerCost1 : c->columnBreakerCost2;
        case BOOSTER_TYPE::ROW_BREAKER:
            return first ? c->rowBreakerCost1 : c->rowBreakerCost2;
        case BOOSTER_TYPE::RAINBOW_BREAKER:
            return first ? c->rainbowBreakerCost1 : c->rainbowBreakerCost2;
        case BOOSTER_TYPE::OVEN_BREAKER:
            return first ? c->ovenBreakerCost1 : c->ovenBreakerCost2;
        case BOOSTER_TYPE::BEGIN_FIVE_MOVES:
            return first ? c->beginFiveMovesCost1 : c->beginFiveMovesCost2;
        case BOOSTER_TYPE::BEGIN_RAINBOW_BREAKER:
            return first ? c->beginRainbowCost1 : c->beginRainbowCost2;
        case BOOSTER_TYPE::BEGIN_BOMB_BREAKER:
            return first ? c->beginBombBreakerCost1 : c->beginBombBreakerCost2;
        case BOOSTER_TYPE::NONE:
            return 0;
    }
    // Reached only by a value outside the enumerators. With no default in the switch, a compiler
    // can warn when a new kind has no price.
    return 0;
}

int UIBoosterPopup::Amount(int package) {
    const Configure* c = Configure::instance;
    if (!c) return 0;
    return package == 1 ? c->package1Amount : c->package2Amount;
}

// These words go into the BUY_ITEM analytics event, so renaming one would split the figures of
// that booster in two.
const char* UIBoosterPopup::KindName(BOOSTER_TYPE kind) {
    switch (kind) {
        case BOOSTER_TYPE::SINGLE_BREAKER:
            return "SingleBreaker";
        case BOOSTER_TYPE::COLUMN_BREAKER:
            return "ColumnBreaker";
        case BOOSTER_TYPE::ROW_BREAKER:
            return "RowBreaker";
        case BOOSTER_TYPE::RAINBOW_BREAKER:
            return "RainbowBreaker";
        case BOOSTER_TYPE::OVEN_BREAKER:
            return "OvenBreaker";
        case BOOSTER_TYPE::BEGIN_FIVE_MOVES:
            return "BeginFiveMoves";
        case BOOSTER_TYPE::BEGIN_RAINBOW_BREAKER:
            return "BeginRainbowBreaker";
        case BOOSTER_TYPE::BEGIN_BOMB_BREAKER:
            return "BeginBombBreaker";
        case BOOSTER_TYPE::NONE:
            return "";
    }
    return "";
}

namespace {
// The common stem of PopupName and TemplatePath, which keeps a template and the object made from
// it in step. For BEGIN_RAINBOW_BREAKER the path is Prefabs/Popups/BeginBooster2Popup and the
// object name BeginBooster2Popup(Clone).
const char* BaseName(BOOSTER_TYPE kind) {
    switch (kind) {
        case BOOSTER_TYPE::SINGLE_BREAKER:
            return "SingleBoosterPopup";
        case BOOSTER_TYPE::COLUMN_BREAKER:
            return "ColumnBoosterPopup";
        case BOOSTER_TYPE::ROW_BREAKER:
            return "RowBoosterPopup";
        case BOOSTER_TYPE::RAINBOW_BREAKER:
            return "RainbowBoosterPopup";
        case BOOSTER_TYPE::OVEN_BREAKER:
            return "OvenBoosterPopup";
        case BOOSTER_TYPE::BEGIN_FIVE_MOVES:
            return "BeginBooster1Popup";
        case BOOSTER_TYPE::BEGIN_RAINBOW_BREAKER:
            return "BeginBooster2Popup";
        case BOOSTER_TYPE::BEGIN_BOMB_BREAKER:
            return "BeginBooster3Popup";
        case BOOSTER_TYPE::NONE:
            return "";
    }
    return "";
}

// Depends on the numeric values of BOOSTER_TYPE: 1 to 5 are the in-play boosters, and the start
// boosters 6 to 8 fall outside. Renumbering the enum would send purchases down the wrong branch of
// BuyButtonClick.
bool InPlay(BOOSTER_TYPE kind) {
    return int(kind) >= 1 && int(kind) <= 5;
}
}  // namespace

std::string UIBoosterPopup::PopupName(BOOSTER_TYPE kind) {
    return std::string(BaseName(kind)) + "(Clone)";
}
std::string UIBoosterPopup::TemplatePath(BOOSTER_TYPE kind) {
    return std::string("Prefabs/Popups/") + BaseName(kind);
}

// --- the popup ---------------------------------------------------------------------------------

void UIBoosterPopup::Start() {
    if (auto* t = cost1.get()) t->text = std::to_string(Price(booster, 1));
    if (auto* t = cost2.get()) t->text = std::to_string(Price(booster, 2));
}

void UIBoosterPopup::OnEnable() {
    if (CallbackList* added = &engine::Rewards::Current().OnAddCoin()) {
        // The callback holds a handle, not a bare this, and checks it on each call, so it does
        // nothing once the popup can no longer be reached.
        Handle<UIBoosterPopup> self = this;
        m_addCoinId = added->Add([self] {
            if (auto* p = self.get()) p->UpdateCoinText();
        });
    }
}

void UIBoosterPopup::OnDisable() {
    // An id of -1 means nothing is registered, so a disable without a matching enable removes
    // nothing.
    if (CallbackList* added = &engine::Rewards::Current().OnAddCoin(); m_addCoinId >= 0)
        added->Remove(m_addCoinId);
    m_addCoinId = -1;
}

void UIBoosterPopup::UpdateCoinText() {
    if (auto* coins = scriptNumberCoin.get()) coins->UpdateCoinText();
}

// Releases the lock one second after a press, whether or not that press bought something.
Routine UIBoosterPopup::ClearClicking() {
    co_await WaitForSeconds(1.f);
    clicking = false;
}

void UIBoosterPopup::BuyButtonClick(int package) {
    if (clicking) return;
    // Set before the checks below, so a refused press is locked too and quick taps cannot stack
    // toasts or pay twice.
    clicking = true;
    StartCoroutine(ClearClicking());

    GameData* data = GameData::instance;
    if (!data) {
        Debug::LogWarning("UIBoosterPopup: no progress store to pay from");
        return;
    }
    int price = Price(booster, package);
    int amount = Amount(package);
    int balance = data->GetPlayerCoin();
    // A balance equal to the price is enough: 100 coins buy a package of 100 and leave 0.
    if (balance < price) {
        UIKit::Toast(transform(), "Not enough coins", -130);
        // Looked up by name first, so a second refused press does not open another free-coin popup
        // over the first.
        if (!GameObject::Find(kFreeCoinPopupName)) engine::Popups::Current().Open(videoFreeCoinPopup);
        return;
    }
    {
        // The price and the stock bought with it are stored together.
        PlayerPrefs::Batch batch;
        data->SavePlayerCoin(balance - price);
        // Only an empty stock opens this popup, so setting it is adding to it.
        Booster::SaveStock(booster, amount);
    }
    if (AudioManager::instance) AudioManager::instance->CoinPayAudio();
    // The event carries the balance from before the payment. Level 12, 500 coins and 3 single
    // breakers for 90 give BUY_ITEM:SingleBreaker:CUR_LEVEL_12:CUR_COIN_500:AMOUNT_3_SUB_90_COIN.
    int level = LevelLoader::instance ? LevelLoader::instance->level : 0;
    engine::Analytics::Current().DesignEvent(std::string("BUY_ITEM:") + KindName(booster) + ":CUR_LEVEL_" +
                                             std::to_string(level) + ":CUR_COIN_" + std::to_string(balance) +
                                             ":AMOUNT_" + std::to_string(amount) + "_SUB_" +
                                             std::to_string(price) + "_COIN");
    UpdateCoinText();

    const std::string popupName = PopupName(booster);
    if (InPlay(booster)) {
        if (Booster* bar = Booster::instance) {
            // The bar shows the new stock before the booster is activated, so the player can use
            // it at once without another press on the bar.
            bar->ShowStock(booster, amount);
            bar->ActiveBooster(booster);
        }
        if (GameObject::Find(popupName)) {
            engine::Popups::Current().Close(popupName);
            // Hands the board back to the player, but only if this popup was really found and
            // closed.
            if (Board* b = Board::Instance) b->SetState(GAME_STATE::WAITING_USER_SWAP);
        }
    } else {
        // Listeners run before the popup closes and after the batch has ended, so they can read
        // the new stock.
        OnBeginBoosterBought.Raise();
        (void)amount;
        if (GameObject::Find(popupName)) engine::Popups::Current().Close(popupName);
    }
}

void UIBoosterPopup::CloseButtonClick() {
    if (AudioManager::instance) AudioManager::instance->ButtonCloseAudio();
    // A popup opened where there is no board, as from the level popup, skips this and just closes.
    if (Board* b = Board::Instance) b->SetState(GAME_STATE::WAITING_USER_SWAP);
    engine::Popups::Current().Close(gameObject()->name);
}
