/*
 * Presents a won level and prepares the return to the map. Awake takes the score and best score
 * from the board and finds the coin bar, which Start and its coroutines then use. Start launches
 * separate sequences for the stars, the score and the coins; they run side by side and are lined
 * up just by their delays. In the coin sequence iBonusCount falls as coins leave, while the coin
 * bar's own text rises as they land. MapAutoPopup sets which level the map opens next, and
 * OnClickBtn_Next does the navigation.
 */
#include "game/hud/UIWinPopup.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/core/Random.h"
#include "engine/core/Templates.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/services/Adverts.h"
#include "engine/services/Analytics.h"
#include "engine/services/Services.h"
#include "engine/time/Time.h"
#include "engine/ui/Animator.h"
#include "game/audio/AudioManager.h"
#include "game/data/GameData.h"
#include "game/data/StoreKeys.h"
#include "game/hud/UIAnimControllers.h"
#include "game/hud/UIKit.h"
#include "game/play/Board.h"
#include "game/play/Configure.h"
#include "game/play/LevelLoader.h"

using namespace engine;

namespace {
AudioManager* Audio() {
    return AudioManager::instance;
}

int Balance() {
    return GameData::instance ? GameData::instance->GetPlayerCoin() : 0;
}

void SetText(const Handle<ui::Text>& label, const std::string& text) {
    if (ui::Text* t = label.get()) t->text = text;
}
void SetActive(const Handle<GameObject>& obj, bool on) {
    if (GameObject* o = obj.get()) o->SetActive(on);
}

// The first level of every world after the first: the map does not open it by itself.
bool FirstOfAWorld(int level) {
    return level == 501 || level == 1001 || level == 1501 || level == 2001 || level == 2501;
}

// Raised at most once per run: the runs in which a level result was shown.
int CountOpenGame() {
    // The flag in Configure limits the raise to one per run. Without a Configure the stored count
    // is returned unraised.
    int count = StoreKeys::OPEN_GAME_COUNT.Get();
    Configure* config = Configure::instance;
    if (config && !config->bIsCheckOpenGameCount) {
        config->bIsCheckOpenGameCount = true;
        count += 1;
        StoreKeys::OPEN_GAME_COUNT.Set(count);
        PlayerPrefs::Save();
    }
    return count;
}
}  // namespace

// Takes the level from the board while there is one, then from the loader; 0 means neither exists.
int UIWinPopup::Level() const {
    if (Board* b = component.get()) return b->LevelName;
    return LevelLoader::instance ? LevelLoader::instance->level : 0;
}

void UIWinPopup::Awake() {
    component = Board::Instance;
    if (Board* b = component.get()) {
        // Copied once, so the score display and the analytics report work on the same numbers even
        // if the board goes away.
        m_iCurScore = b->score;
        m_iBestScore = b->m_iCurBestScore;
    }
    // The coin bar of the play screen.
    GameObject* bar = nullptr;
    if (Board* b = component.get()) bar = b->objCoinBar.get();
    // The board's own bar comes first; the search by name covers a missing board or an unset
    // handle.
    if (!bar) bar = GameObject::Find("CoinBar");
    if (GameObject* icon = UIKit::ObjectAt(bar, "Bg/IconCoin")) {
        objTargetCoin = icon;
        pCoinCollider = icon;
    }
    coinText = UIKit::TextAt(bar, "Bg/Coin Amount");
}

void UIWinPopup::OnEnable() {
    if (engine::GameServer::Current().InternetReachable()) Adverts::Current().ShowBanner(false);
}

void UIWinPopup::Start() {
    Board* board = component.get();
    const int level = Level();
    Configure* config = Configure::instance;

    if (board && board->IsShowRateAtLevel()) board->ShowMenuRate();
    SetText(levelText, "Level " + std::to_string(level));
    SetText(levelText1, "Level " + std::to_string(level));
    StartCoroutine(ShowStars());

    // The star coin bonus, when this win paid it.
    const int star = board ? board->star : 0;
    // Without a board the status is -1, which leads to the branch that pays no coins.
    const int status = board ? board->m_iBonusStatus : -1;
    if (star > 0 && status == 0 && config) {
        // iBonusNumberStar stays at the full amount and sets how many coins fly; iBonusCount is
        // the copy that counts down.
        iBonusNumberStar = iBonusCount = star == 1   ? config->bonus1Star
                                         : star == 2 ? config->bonus2Star
                                                     : config->bonus3Star;
        // The balance already holds the bonus, so the bar starts below it and each landing coin
        // adds 1. With a balance of 120 and a bonus of 20 it starts at 100 and ends at 120.
        SetText(coinText, std::to_string(Balance() - iBonusNumberStar));
        SetText(bonusText, "+" + std::to_string(iBonusNumberStar));
        SetText(earnedText, "+" + std::to_string(iBonusNumberStar) + " coins");
        if (ui::Text* t = bonusText.get()) t->gameObject()->SetActive(true);
        StartCoroutine(CoinFlyEff(0.1f));
    } else {
        SetText(earnedText, "Star bonus already earned");
        SetText(bonusText, "0");
        if (ui::Text* t = bonusText.get()) t->gameObject()->SetActive(true);
        SetText(coinText, std::to_string(Balance()));
    }

    ShowScores();
    // After the last level there is no next one to go to, so the button is labelled as a plain
    // close.
    if (level == Configure::MAX_LEVEL) SetText(buttonText, "Close");

    if (config) config->m_iNumLevelPlayed += 1;
    Analytics::Current().LogEvent("AND_LevelComplete_WIN",
                                  {{"Version", config ? config->strAppVersion_AND : std::string()},
                                   {"Complete_Level", "Win_level_" + std::to_string(level)},
                                   {"Devices_Model", engine::Platform::Current().DeviceModel()}});
    // Counted before the progression event below, which carries the number.
    const int count = CountOpenGame();
    if (board)
        if (GameObject* bar = board->objCoinBar.get()) bar->transform()->SetAsLastSibling();
    Analytics::Current().ProgressionEvent(Analytics::Progression::Complete,
                                          "WIN_LEVEL_" + std::to_string(level),
                                          "OPEN_GAME_COUNT_" + std::to_string(count), "", m_iCurScore);
}

// Chooses between the record and the ordinary layout, then starts the count. Only a strictly
// higher score is a record: equalling the best of 5000 with 5000 keeps the best score on show.
void UIWinPopup::ShowScores() {
    SetText(txBestScore, UIKit::Grouped(m_iBestScore));
    if (m_iBestScore < m_iCurScore) {
        SetActive(objGroupBestScore, false);
        SetActive(objGroupCurScore, true);
        StartCoroutine(NewRecord());
    } else {
        SetActive(objGroupBestScore, true);
        SetActive(objGroupCurScore, true);
        SetActive(objImgNewRecord, false);
    }
    StartCoroutine(CountUp());
}

Routine UIWinPopup::NewRecord() {
    // With fAnimationTime at 1 the count starts after 0.5 s and takes about one second, so the
    // fireworks come once the final score is standing.
    co_await WaitForSeconds(2.f);
    if (GameObject* fw = objFireWork.get()) {
        fw->SetActive(true);
        if (auto* burst = fw->GetComponent<UiBurst>()) burst->Play();
    }
    if (GameObject* banner = objKylucmoi.get()) {
        banner->SetActive(true);
        if (auto* anim = banner->GetComponent<ui::Animator>()) anim->Play("Kylucmoi");
    }
}

// Raises fCurrentNumber towards the score by a share of the whole distance in each frame, so a
// small and a large score take equally long. fAnimationTime is a rate, not a length: 1 gives about
// one second, 2 about half a second.
Routine UIWinPopup::CountUp() {
    co_await WaitForSeconds(0.5f);
    fDesiredNumber = 0;
    fInitialNumber = fCurrentNumber;
    fDesiredNumber += float(m_iCurScore);
    while (fCurrentNumber != fDesiredNumber) {
        co_await NextFrame();
        float step = fAnimationTime * Time::deltaTime * std::fabs(fDesiredNumber - fInitialNumber);
        if (fInitialNumber < fDesiredNumber)
            fCurrentNumber = std::min(fCurrentNumber + step, fDesiredNumber);
        else
            fCurrentNumber = std::max(fCurrentNumber - step, fDesiredNumber);
        // With no time passing or a zero rate the step is 0 and the loop would not end, so the
        // number jumps to its goal.
        if (step <= 0) fCurrentNumber = fDesiredNumber;
        const std::string shown = UIKit::Grouped(int(fCurrentNumber));
        SetText(txCurScore1, shown);
        SetText(txCurScore2, shown);
    }
    // Written once more for a score of 0, where the loop never runs and the labels would keep
    // their old text.
    const std::string shown = UIKit::Grouped(int(fCurrentNumber));
    SetText(txCurScore1, shown);
    SetText(txCurScore2, shown);
}

// Starts the star animation once with the full number of stars, then spaces the sounds half a
// second apart: for three stars at about 1, 1.5 and 2 seconds. No stars means no sound and no
// animation.
Routine UIWinPopup::ShowStars() {
    co_await WaitForSeconds(1.f);
    Board* board = component.get();
    const int star = board ? board->star : 0;
    if (star <= 0) co_return;
    if (Audio()) Audio()->Star1Audio();
    if (StarActionController* s = scriptStarAction.get()) s->runStarAction(star);
    if (star >= 2) {
        co_await WaitForSeconds(0.5f);
        if (Audio()) Audio()->Star2Audio();
    }
    if (star >= 3) {
        co_await WaitForSeconds(0.5f);
        if (Audio()) Audio()->Star3Audio();
    }
}

Routine UIWinPopup::CoinFlyEff(float delay) {
    co_await WaitForSeconds(2.5f);
    for (int k = 0; k < iBonusNumberStar; ++k) {
        StartCoroutine(FlyTargetToTopBar(objTargetCoin));
        co_await WaitForSeconds(delay);
    }
}

// Flies one coin from objCoinTrans to the target and reports its landing through
// OnParticleTriggerHandler. The remaining bonus is lowered at take-off, the coin bar raised at
// landing.
Routine UIWinPopup::FlyTargetToTopBar(Handle<GameObject> target) {
    co_await WaitForFixedUpdate();
    if (ui::Text* t = bonusText.get()) t->gameObject()->SetActive(true);
    GameObject* from = objCoinTrans.get();
    GameObject* to = target.get();
    GameObject* coin = from ? Templates::Instantiate(objCoin, transform()) : nullptr;
    if (!coin || !to) {
        // A coin made without a target would stay on the popup, so it is removed here.
        if (coin) engine::Destroy(coin);
        co_return;
    }
    coin->transform()->SetPosition(from->transform()->position());
    if (iBonusCount > 0) iBonusCount -= 1;
    SetText(bonusText, std::to_string(iBonusCount));
    Handle<GameObject> flying = coin;
    Vector3 start = UIKit::UiToWorld(coin->transform()->position());
    const float midX = start.x + 1.f, midY = start.y - 0.5f;
    const float began = Time::time;
    for (;;) {
        // Both handles are read again in each step because either object can be destroyed between
        // two steps.
        GameObject* c = flying.get();
        GameObject* dest = target.get();
        if (!c || !dest) co_return;
        float t = std::min((Time::time - began) / 0.65f, 1.f);
        // The end point is taken anew each time, so the coin still arrives if the coin bar moves
        // during the flight; the start and middle points stay fixed.
        Vector3 end = UIKit::UiToWorld(dest->transform()->position());
        c->transform()->SetPosition(UIKit::WorldToUi(
            {UIKit::Curve(start.x, midX, end.x, t), UIKit::Curve(start.y, midY, end.y, t), 0}));
        if (t >= 1) break;
        co_await WaitForFixedUpdate();
    }
    // The coin's particles reach the coin icon once.
    OnParticleTriggerHandler();
    if (GameObject* c = flying.get()) engine::Destroy(c, 0.1f);
}

void UIWinPopup::OnParticleTriggerHandler() {
    // The shown text itself is the counter, so it must stay plain digits: atoi stops at the first
    // other character, and a grouped 1,200 would become 2.
    if (ui::Text* t = coinText.get()) t->text = std::to_string(std::atoi(t->text.c_str()) + 1);
    if (Audio()) Audio()->CoinBonusAudio();
    GameObject* icon = objTargetCoin.get();
    if (!icon) return;
    Transform* parent = icon->transform()->parent();
    ui::Image* flash =
        UIKit::Panel(parent, "EffectCoinExplosion", {0.5f, 0.5f}, {90, 90}, {0, 0}, UIKit::kGold);
    // The panel is created at a default place and is then moved onto the icon.
    flash->transform()->SetPosition(icon->transform()->position());
    flash->raycastTarget = false;
    flash->transform()->SetAsFirstSibling();
    flash->gameObject()->AddComponent<UiBurst>()->Play();
    engine::Destroy(flash->gameObject(), 1.f);
}

void UIWinPopup::MapAutoPopup() {
    Board* board = component.get();
    // No board counts as no rating prompt. The advert is left out at a level that asks for a
    // rating, so the player does not get both.
    if (!(board && board->IsShowRateAtLevel()) && engine::GameServer::Current().InternetReachable())
        Adverts::Current().ShowInterstitial("Win");
    if (Audio()) Audio()->ButtonClickAudio();
    Configure* config = Configure::instance;
    const int level = Level();
    // At the last level there is no next one, and autoPopup keeps the value it had.
    if (config && level < Configure::MAX_LEVEL) config->autoPopup = level + 1;
    // After level 500 the value would be 501, the first level of a world, so it becomes 0; after
    // level 12 it stays 13.
    if (config && FirstOfAWorld(config->autoPopup)) config->autoPopup = 0;
}

void UIWinPopup::OnClickBtn_Next() {
    if (Audio()) Audio()->ButtonClickAudio();
    engine::Navigation::Current().ToMap();
}
