/*
 * Builds the popup shown before a level and keeps its start boosters, gift and Play button in step
 * with the player's stock and the settings. MakeLevelPopup creates the widgets and stores handles
 * to them; Start fills them for the current level. Presses go through BeginBoosterClick, which
 * writes the choices into Configure, where they outlive the popup. PlayButtonClick then starts the
 * scene change and reports what was chosen. Slots are numbered 1 to 3 throughout, with 4 standing
 * for the gift button.
 */
#include "game/app/LevelPopup.h"

#include "engine/assets/Resources.h"
#include "engine/core/Debug.h"
#include "engine/core/Random.h"
#include "engine/core/Templates.h"
#include "engine/services/Adverts.h"
#include "engine/services/Analytics.h"
#include "engine/services/Services.h"
#include "engine/ui/RectTransform.h"
#include "game/app/AppUI.h"
#include "game/app/MapScene.h"
#include "game/app/Popup.h"
#include "game/app/Transition.h"
#include "game/audio/AudioManager.h"
#include "game/data/GameData.h"
#include "game/friends/MapFriends.h"
#include "game/hud/BoosterBar.h"
#include "game/hud/UIBoosterPopup.h"
#include "game/hud/UIKit.h"
#include "game/play/Configure.h"
#include "game/play/LevelLoader.h"
#include "game/play/PlayTemplates.h"
#include "game/tutorial/TutorialModule.h"

using namespace engine;
using AppUI::kMid;

namespace {

// Slot i uses entry i - 1. The same order is built into UnlockLevel, Tick, SlotOf and the icon
// list of the template, so a change of order has to be made in all of them.
const BOOSTER_TYPE kKinds[3] = {BOOSTER_TYPE::BEGIN_FIVE_MOVES, BOOSTER_TYPE::BEGIN_RAINBOW_BREAKER,
                                BOOSTER_TYPE::BEGIN_BOMB_BREAKER};

int Level() {
    // Without a loader the popup behaves as for level 1.
    return LevelLoader::instance ? LevelLoader::instance->level : 1;
}

// Slots other than 1 and 2 get the bomb breaker's level, so callers have to pass 1 to 3. Without
// settings the booster counts as unlocked from level 1.
int UnlockLevel(int i) {
    Configure* c = Configure::instance;
    if (!c) return 1;
    return i == 1 ? c->beginFiveMovesLevel : i == 2 ? c->beginRainbowLevel : c->beginBombBreakerLevel;
}

// Returns the address of the flag inside Configure, so a write through it changes the shared
// setting itself. The pointer is null without settings, and callers test for that.
bool* Tick(int i) {
    Configure* c = Configure::instance;
    if (!c) return nullptr;
    return i == 1 ? &c->beginFiveMoves : i == 2 ? &c->beginRainbow : &c->beginBombBreaker;
}

void SetActive(GameObject* g, bool on) {
    if (g) g->SetActive(on);
}

}  // namespace

// Gathers one slot's widgets so the callers can loop over three sets of named members. The
// pointers are taken from the handles at this moment and may be null, so a Slot is for use at once
// and not for keeping. `available` points at the popup's own flag and is not null.
UILevelPopup::Slot UILevelPopup::SlotOf(int i) {
    if (i == 1)
        return {tick1.get(),   add1.get(),        booster1.get(), locked1.get(),
                number1.get(), lockedText1.get(), &avaialbe1};
    if (i == 2)
        return {tick2.get(),   add2.get(),        booster2.get(), locked2.get(),
                number2.get(), lockedText2.get(), &avaialbe2};
    return {tick3.get(),   add3.get(),        booster3.get(), locked3.get(),
            number3.get(), lockedText3.get(), &avaialbe3};
}

void UILevelPopup::OnEnable() {
    // A start booster bought here shows its stock and comes back ticked: the one whose stock
    // was empty and is not any more.
    m_boughtListener = UIBoosterPopup::OnBeginBoosterBought.Add([this] {
        for (int i = 1; i <= 3; ++i) {
            const int n = Booster::Stock(kKinds[i - 1]);
            // A stock that went from 0 to 3 passes this test; one that went from 2 to 5 does not,
            // so buying more of a booster does not flip a tick the player has set.
            if (m_stock[i - 1] <= 0 && n > 0) {
                Slot s = SlotOf(i);
                if (s.number) s.number->text = std::to_string(n);
                SetActive(s.add, false);
                // Goes through the normal click, which now finds stock and turns the tick on. The
                // tick was off before, because a press with no stock does not set it.
                BeginBoosterClick(i);
            }
            // Updated for all three slots, so the next purchase is compared with the stock as it
            // is now.
            m_stock[i - 1] = n;
        }
        if (MapScene* map = MapScene::Instance) map->UpdateCoinAmountLabel();
    });
}

void UILevelPopup::OnDisable() {
    // The listener captures `this`, so it must not stay registered after the popup is disabled.
    // Enabling the popup again adds a new one.
    UIBoosterPopup::OnBeginBoosterBought.Remove(m_boughtListener);
}

void UILevelPopup::Start() {
    const int level = Level();
    if (auto* t = levelText.get()) t->text = "Level " + std::to_string(level);
    Configure* config = Configure::instance;
    // The ticks live in Configure and would otherwise carry over from an earlier popup. The gift
    // in beginGiftVideo is left alone, and ShowGift displays it further down.
    for (int i = 1; i <= 3; ++i)
        if (bool* t = Tick(i)) *t = false;

    // Two stars light the first and second picture. A value outside 1 to 3, such as 0 for a level
    // not yet won, lights none.
    const int s = GameData::instance ? GameData::instance->GetLevelStar(level) : 0;
    SetActive(star1 ? star1->gameObject() : nullptr, s >= 1 && s <= 3);
    SetActive(star2 ? star2->gameObject() : nullptr, s == 2 || s == 3);
    SetActive(star3 ? star3->gameObject() : nullptr, s == 3);

    // A level without a file can be looked at but not started: the target line says so and Play is
    // greyed. PlayButtonClick makes the same test again.
    const bool exists = Resources::Exists("Levels/" + std::to_string(level));
    if (auto* t = targetText.get())
        t->text = exists ? (LevelLoader::instance ? LevelLoader::instance->targetText : "")
                         : "This level is on its way!";
    if (auto* play = btnPlay.get()) AppUI::SetAvailable(play, exists);

    for (int i = 1; i <= 3; ++i) {
        Slot slot = SlotOf(i);
        const int n = Booster::Stock(kKinds[i - 1]);
        // The starting point for the purchase listener, which looks for a stock that was empty
        // here.
        m_stock[i - 1] = n;
        // The unlock level itself counts as unlocked: with a requirement of 10, level 9 is locked
        // and level 10 is not.
        const bool unlocked = level >= UnlockLevel(i);
        *slot.available = unlocked;
        if (unlocked) {
            if (slot.number) slot.number->text = n > 0 ? std::to_string(n) : "0";
            // The plus sign appears just when the stock is empty and tells the player that a press
            // leads to buying.
            SetActive(slot.add, n <= 0);
            SetActive(slot.tick, false);
            SetActive(slot.locked, false);
        } else {
            if (slot.number) {
                slot.number->text = "0";
                // Hides the whole "Count" group the number sits in, so its background goes too and
                // no empty badge is left on a locked card.
                if (Transform* parent = slot.number->transform()->parent())
                    parent->gameObject()->SetActive(false);
            }
            SetActive(slot.add, false);
            SetActive(slot.tick, false);
            SetActive(slot.icon, false);
            SetActive(slot.locked, true);
            if (slot.lockedText) slot.lockedText->text = "Require\nLevel " + std::to_string(UnlockLevel(i));
        }
    }
    SetActive(objIconGift.get(), true);
    ShowGift(config ? config->beginGiftVideo : 0);
    // Without a video to watch the gift cannot be had: greyed rather than a press that does nothing.
    const bool video = Adverts::Current().RewardedAvailable(AdNetwork::Admob) ||
                       Adverts::Current().RewardedAvailable(AdNetwork::Vidra);
    // A gift already won is not greyed for lack of a video. BeginBoosterClick ignores further
    // presses on it.
    if (GameObject* gift = objIconGift.get())
        AppUI::SetAvailable(gift->GetComponent<ui::AnimatedButton>(),
                            video || (config && config->beginGiftVideo != 0));
    // The start-booster lesson of its levels, once the popup has opened.
    StartCoroutine([](Handle<GameObject> popup, int forLevel) -> Routine {
        // The lambda captures nothing and takes its values as parameters, because the lambda
        // object is gone when the coroutine resumes while parameters are kept in its frame. The
        // popup may be destroyed during the wait, hence the handle and the test after it.
        co_await WaitForSeconds(0.5f);
        if (GameObject* p = popup.get()) TutorialModule::AttachLevelPopupStep(p, forLevel);
    }(gameObject(), level));
}

void UILevelPopup::ShowGift(int gift) {
    // 0 means no gift yet. Any number outside 1 to 3 is shown the same way: full colour, no tick
    // and no gift picture.
    const bool won = gift >= 1 && gift <= 3;
    if (GameObject* icon = objIconGift.get())
        if (auto* img = icon->GetComponent<ui::Image>()) img->color.a = won ? 0.35f : 1.f;
    SetActive(objTickGift.get(), won);
    SetActive(objGift1.get(), gift == 1);
    SetActive(objGift2.get(), gift == 2);
    SetActive(objGift3.get(), gift == 3);
}

void UILevelPopup::BeginBoosterClick(int i) {
    if (i == 4) {
        if (AudioManager::instance) AudioManager::instance->ButtonClickAudio();
        Configure* config = Configure::instance;
        // One gift at a time: while a number is stored, a press plays the click and does nothing
        // more.
        if (!config || config->beginGiftVideo != 0) return;
        // The video may finish after the popup has closed. The reward is then still stored in
        // Configure, and the next popup shows it from Start; only the drawing is skipped.
        Handle<UILevelPopup> self = this;
        auto reward = [self] {
            Configure* c = Configure::instance;
            if (!c) return;
            // The upper bound is not included, so the result is 1, 2 or 3, the numbers ShowGift
            // has pictures for.
            c->beginGiftVideo = Random::Range(1, 4);
            if (UILevelPopup* p = self.get()) p->ShowGift(c->beginGiftVideo);
        };
        auto failed = [] { Debug::Log("Level popup: the gift's video did not finish"); };
        // Admob is asked first, and Vidra gets its turn only if Admob has no video ready. Both use
        // the same callbacks, so the gift does not depend on the network.
        if (Adverts::Current().RewardedAvailable(AdNetwork::Admob))
            Adverts::Current().ShowRewarded(AdNetwork::Admob, reward, failed);
        else if (Adverts::Current().RewardedAvailable(AdNetwork::Vidra))
            Adverts::Current().ShowRewarded(AdNetwork::Vidra, reward, failed);
        else
            Debug::Log("Level popup: no video for the gift");
        return;
    }
    if (i < 1 || i > 3) return;
    Slot slot = SlotOf(i);
    // Locked boosters stop here, before the tutorial or the sound reacts. The flag is set in
    // Start.
    if (!*slot.available) return;
    // Comes before the stock test, so a press that leads to the purchase popup ends this tutorial
    // step as well. On these levels any unlocked start booster will do, not one in particular.
    if (Tutorial::Current().Step() == 1 && (Level() == 10 || Level() == 20 || Level() == 23))
        Tutorial::Current().SelfDisactive();
    if (AudioManager::instance) AudioManager::instance->ButtonClickAudio();
    // With nothing in stock the press offers a purchase and leaves the tick as it is; the listener
    // added in OnEnable sets it once something was bought. The search by name keeps repeated
    // presses from stacking the same popup.
    if (Booster::Stock(kKinds[i - 1]) < 1) {
        const std::string popupName = UIBoosterPopup::PopupName(kKinds[i - 1]);
        if (!GameObject::Find(popupName)) Popups::Current().Open(UIBoosterPopup::TemplatePath(kKinds[i - 1]));
        return;
    }
    bool* tick = Tick(i);
    if (!tick) return;
    *tick = !*tick;
    SetActive(slot.tick, *tick);
    // The tick sits in the same corner as the number, so one is hidden while the other shows.
    // Pressing again takes the booster back and brings the number out.
    if (slot.number) slot.number->gameObject()->SetActive(!*tick);
}

void UILevelPopup::PlayButtonClick() {
    // Keeps a second press during the scene change from starting it again and reporting the
    // boosters twice. The flag is set after the level test, so a refused press does not block a
    // later one.
    if (m_played) return;
    if (!Resources::Exists("Levels/" + std::to_string(Level()))) return;
    m_played = true;
    // The transition plays the click.
    if (auto* t = transition.get()) t->PerformTransition();
    // Use is reported at the start of play and not when a booster is ticked, so a tick taken back
    // is not counted. The flags are read here but not cleared.
    Configure* c = Configure::instance;
    const std::string level = std::to_string(Level());
    if (c && c->beginRainbow) Analytics::Current().DesignEvent("Use_Begin_Rainbow:Level_" + level);
    if (c && c->beginBombBreaker) Analytics::Current().DesignEvent("Use_Begin_Bomb_Breaker:Level_" + level);
    if (c && c->beginFiveMoves) Analytics::Current().DesignEvent("Use_Begin_Five_Moves:Level_" + level);
    if (c && c->beginGiftVideo != 0) Analytics::Current().DesignEvent("Use_Gift_Bonus:Level_" + level);
}

void UILevelPopup::ShowMyInfor() {
    if (MapScene* map = MapScene::Instance) map->OnClickBtn_MyInfor();
}

// --- the template ---------------------------------------------------------------------------------

namespace {

// Builds the widgets in their resting state and leaves texts, stars and locks to Start. PopupCard
// has already added the Popup component and the close button, so this adds just the level's own
// behaviour.
GameObject* MakeLevelPopup(Transform* parent) {
    ui::Image* root = AppUI::PopupCard(parent, "LevelPopup", {640, 900}, "Level");
    // Friends' best scores on this level, under the card.
    LeaderBoardLevelController::Make(root->transform(), {0, -540});
    Transform* t = root->transform();
    auto* popup = root->gameObject()->AddComponent<UILevelPopup>();
    // The button handlers capture this handle and test it on each press, so they hold no raw
    // pointer to the behaviour.
    Handle<UILevelPopup> h = popup;
    // The card's title doubles as the level line: "Level" is a placeholder that Start replaces,
    // for example with "Level 12".
    popup->levelText = UIKit::TextAt(root->gameObject(), "Ribbon/Title");

    GameObject* stars = UIKit::Group(t, "Stars", {0.5f, 1}, {420, 120}, {0, -160});
    // Pointers to the three members, so the loop can fill star1 to star3 by index.
    Handle<ui::Image>* starHandles[3] = {&popup->star1, &popup->star2, &popup->star3};
    for (int k = 0; k < 3; ++k) {
        // The empty slot is drawn first and the gold star laid over it at the same place, so
        // hiding the star uncovers the slot. The centres lie at -120, 0 and 120, with the middle
        // one 14 higher.
        AppUI::Picture(stars->transform(), "Slot" + std::to_string(k + 1), "PlayScene/UI/StarSlot", kMid,
                       {100, 100}, {float(k - 1) * 120.f, k == 1 ? 14.f : 0.f});
        *starHandles[k] =
            AppUI::Picture(stars->transform(), "star" + std::to_string(k + 1), "PlayScene/UI/StarGold", kMid,
                           {100, 100}, {float(k - 1) * 120.f, k == 1 ? 14.f : 0.f});
    }
    AppUI::FitLabel(t, "TargetCaption", "Target", 30, {0.5f, 1}, {520, 40}, {0, -250}, UIKit::kGrey);
    popup->targetText =
        AppUI::FitLabel(t, "targetText", "", 34, {0.5f, 1}, {540, 90}, {0, -310}, UIKit::kText);

    AppUI::FitLabel(t, "BoostersCaption", "Start boosters", 28, {0.5f, 1}, {520, 40}, {0, -380},
                    UIKit::kGrey);
    const char* icons[3] = {"Map/IconFiveMoves", "Cookies/rainbow", "Cookies/red_bomb_breaker"};
    for (int i = 1; i <= 3; ++i) {
        const std::string n = std::to_string(i);
        // The cards stand at -175, 0 and 175. The card itself is the button, and the pictures on
        // it let touches through.
        ui::Image* card = UIKit::Panel(t, "BeginBooster" + n, {0.5f, 1}, {150, 150},
                                       {float(i - 2) * 175.f, -480}, Color{1, 0.97f, 0.92f, 1});
        UIKit::Slice(card, "Art/PlayScene/UI/Button.svg", 0.3f, 30);
        auto* b = card->gameObject()->AddComponent<ui::AnimatedButton>();
        b->onClick.AddListener([h, i] {
            if (auto* p = h.get()) p->BeginBoosterClick(i);
        });
        ui::Image* icon =
            AppUI::Picture(card->transform(), "booster" + n, icons[i - 1], kMid, {100, 100}, {0, 8});
        // Number and background share this group so that Start can hide both through the number's
        // parent.
        GameObject* count = UIKit::Group(card->transform(), "Count", {1, 0}, {56, 56}, {-14, 14});
        ui::Image* countBg = UIKit::Panel(count->transform(), "Bg", kMid, {56, 56}, {0, 0}, UIKit::kBar);
        UIKit::Slice(countBg, "Art/PlayScene/UI/Button.svg", 0.3f, 18);
        countBg->raycastTarget = false;
        ui::Text* number = AppUI::FitLabel(count->transform(), "number" + n, "0", 30, kMid, {50, 44}, {0, 0});
        // The plus sign and the tick cover the count's corner, which is why they are switched on
        // and off against each other.
        ui::Image* add =
            AppUI::Picture(card->transform(), "add" + n, "Map/Plus", {1, 0}, {52, 52}, {-14, 14});
        ui::Image* tick =
            AppUI::Picture(card->transform(), "tick" + n, "PlayScene/UI/Tick", {1, 0}, {60, 60}, {-14, 14});
        ui::Image* locked = UIKit::Panel(card->transform(), "locked" + n, kMid, {150, 150}, {0, 0},
                                         Color{0.3f, 0.2f, 0.35f, 0.75f});
        UIKit::Slice(locked, "Art/PlayScene/UI/Button.svg", 0.3f, 30);
        // The cover does not take touches, so a press on a locked card still reaches the button,
        // where BeginBoosterClick turns it down.
        locked->raycastTarget = false;
        AppUI::Picture(locked->transform(), "Lock", "Map/Lock", kMid, {60, 60}, {0, 30});
        ui::Text* lockedText = AppUI::FitLabel(locked->transform(), "lockedText" + n, "Require\nLevel", 24,
                                               kMid, {136, 64}, {0, -30});
        tick->gameObject()->SetActive(false);
        locked->gameObject()->SetActive(false);
        // Each branch has to fill all six handles of its slot. SlotOf reads the same members back,
        // and a forgotten one would be skipped by its null tests without a message.
        if (i == 1) {
            popup->booster1 = icon->gameObject();
            popup->number1 = number;
            popup->add1 = add->gameObject();
            popup->tick1 = tick->gameObject();
            popup->locked1 = locked->gameObject();
            popup->lockedText1 = lockedText;
        } else if (i == 2) {
            popup->booster2 = icon->gameObject();
            popup->number2 = number;
            popup->add2 = add->gameObject();
            popup->tick2 = tick->gameObject();
            popup->locked2 = locked->gameObject();
            popup->lockedText2 = lockedText;
        } else {
            popup->booster3 = icon->gameObject();
            popup->number3 = number;
            popup->add3 = add->gameObject();
            popup->tick3 = tick->gameObject();
            popup->locked3 = locked->gameObject();
            popup->lockedText3 = lockedText;
        }
    }

    // The gift: a video unlocks one of the three for this start.
    ui::Image* gift = UIKit::Panel(t, "objIconGift", {0.5f, 1}, {420, 96}, {0, -625}, UIKit::kButtonBlue);
    UIKit::Slice(gift, "Art/PlayScene/UI/Button.svg", 0.3f, 26);
    auto* giftButton = gift->gameObject()->AddComponent<ui::AnimatedButton>();
    giftButton->onClick.AddListener([h] {
        if (auto* p = h.get()) p->BeginBoosterClick(4);
    });
    AppUI::Picture(gift->transform(), "IconVideo", "Map/IconVideo", kMid, {64, 64}, {-160, 0});
    AppUI::FitLabel(gift->transform(), "Text", "Free gift", 32, kMid, {220, 60}, {-10, 0})->outlineWidth = 2;
    // Gift number 1 is entry 0, and so on, in the same order as the booster cards.
    const char* gifts[3] = {"Map/IconFiveMoves", "Cookies/rainbow", "Cookies/red_bomb_breaker"};
    Handle<GameObject>* giftHandles[3] = {&popup->objGift1, &popup->objGift2, &popup->objGift3};
    for (int k = 0; k < 3; ++k) {
        // All three pictures share one spot and start hidden; ShowGift turns on at most one of
        // them.
        ui::Image* g = AppUI::Picture(gift->transform(), "objGift" + std::to_string(k + 1), gifts[k], kMid,
                                      {70, 70}, {150, 0});
        g->gameObject()->SetActive(false);
        *giftHandles[k] = g->gameObject();
    }
    ui::Image* giftTick =
        AppUI::Picture(gift->transform(), "objTickGift", "PlayScene/UI/Tick", kMid, {50, 50}, {185, -20});
    giftTick->gameObject()->SetActive(false);
    popup->objIconGift = gift->gameObject();
    popup->objTickGift = giftTick->gameObject();

    ui::AnimatedButton* play = AppUI::TextButton(
        t, "BtnPlay", "Play", {0.5f, 0}, {340, 110}, {0, 90}, UIKit::kButtonGreen,
        [h] {
            if (auto* p = h.get()) p->PlayButtonClick();
        },
        false, 56);
    popup->btnPlay = play;
    // Holds the target scene until PlayButtonClick sets it off through the stored handle, so
    // building the popup starts no scene change.
    auto* transition = root->gameObject()->AddComponent<SceneTransition>();
    transition->scene = Transition::kPlayScene;
    popup->transition = transition;
    return root->gameObject();
}

}  // namespace

void UILevelPopup::RegisterTemplate() {
    // Stores the builder under the template's path. This has to happen before the popup is opened,
    // since AppPopups::Open gives up on a path that is not registered.
    Templates::Register(kTemplate, MakeLevelPopup);
}
