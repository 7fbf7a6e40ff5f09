/*
 * Builds the two rating prompts and handles their answers. The star prompt, scheduled by
 * ShowStarPromptOnMapStart, lets StarChanging light the stars and RatePopupController deal with
 * the buttons; MenuRate is the simpler one without grades. Both share the stored RATE_COUNT: the
 * first positive answer asks for the in-app rating, later ones open the store page. Only the star
 * prompt pays coins for that first answer, and it raises OnOpenLevelPopup after each of its
 * buttons so that the flow can go on.
 */
#include "game/feedback/RatePopup.h"

#include <string>

#include "engine/core/Debug.h"
#include "engine/core/Templates.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/services/Analytics.h"
#include "engine/services/Services.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ads/AdmobManager.h"
#include "game/ads/HouseAdverts.h"
#include "game/ads/PopupKit.h"
#include "game/audio/AudioManager.h"
#include "game/data/GameData.h"
#include "game/data/StoreKeys.h"
#include "game/feedback/RatingRules.h"
#include "game/hud/UIKit.h"
#include "game/play/Configure.h"
#include "game/play/LevelLoader.h"
#include "game/play/PlayTemplates.h"

using namespace engine;
using namespace UIKit;

namespace {

const Vector2 kMid{0.5f, 0.5f};
AudioManager* Audio() {
    return AudioManager::instance;
}
const Configure* Config() {
    return Configure::instance;
}
// The fallback serves only when there is no Configure at all; a field that exists but is empty is
// shown empty.
std::string Text_(std::string Configure::*field, const char* fallback) {
    return Config() ? Config()->*field : std::string(fallback);
}

ui::Image* Picture(Transform* parent, const std::string& name, const std::string& templatePath, Vector2 size,
                   Vector2 position) {
    ui::Image* img = Panel(parent, name, kMid, size, position, Color::White());
    img->sprite = PlayTemplates::SpriteFor(templatePath);
    img->preserveAspect = true;
    // The gold stars lie on top of their slot buttons, so the pictures take no pointer input
    // themselves.
    img->raycastTarget = false;
    return img;
}

ui::Text* Paragraph(Transform* parent, const std::string& name, const std::string& text, int size,
                    Vector2 box, Vector2 position) {
    ui::Text* t = Label(parent, name, text, size, kMid, box, position, kText);
    t->bold = false;
    t->horizontalOverflow = ui::HorizontalWrapMode::Wrap;
    return t;
}

GameObject* MakeRatePopup(Transform* parent) {
    ui::Image* root = PopupKit::Root(parent, "RatePopup", {620, 840});
    GameObject* go = root->gameObject();
    go->SetActive(false);  // fill in the references before it wakes
    auto* popup = go->AddComponent<RatePopupController>();
    auto* stars = go->AddComponent<StarChanging>();
    popup->starChanging = stars;
    // The button callbacks keep handles, so a click after the popup is destroyed finds null and
    // does nothing.
    Handle<RatePopupController> self = popup;
    Handle<StarChanging> picker = stars;
    Transform* t = root->transform();

    Label(t, "Title", Text_(&Configure::dialog_rate_title3, "Rate us 5 stars"), 44, kMid, {560, 60}, {0, 340},
          kText);
    ui::Image* bonus = Panel(t, "objBonusRate", kMid, {400, 64}, {0, 262}, kGold);
    Slice(bonus, "Art/PlayScene/UI/Button.svg", 0.3f, 20);
    bonus->raycastTarget = false;
    Picture(bonus->transform(), "Coin", "Prefabs/PlayScene/UI/Coin", {50, 50}, {-160, 0});
    // Shown as "+N" on the badge. OnClickBtn_Rate reads the same setting again when it pays, so
    // the two agree as long as the setting doesn't change in between.
    const int coins = Config() ? Config()->rateBonusCoin : 0;
    Label(bonus->transform(), "Text", "+" + std::to_string(coins) + " for your first rating", 26, kMid,
          {330, 50}, {24, 0}, kText);
    popup->objBonusRate = bonus->gameObject();
    Paragraph(t, "Description", Text_(&Configure::m_strTextDesRating, ""), 26, {540, 230}, {0, 110});

    for (int k = 0; k < 5; ++k) {
        // Centres run -220, -110, 0, 110, 220, so the row is symmetric around the middle. The
        // grade is one more than the index: the leftmost star gives 1, the rightmost 5.
        const float x = -220.f + 110.f * float(k);
        const int grade = k + 1;
        ui::AnimatedButton* slot = Button(t, "Star" + std::to_string(grade), "", kMid, {100, 100}, {x, -40},
                                          Color::White(), [picker, grade] {
                                              if (StarChanging* s = picker.get()) s->ChangeStar(grade);
                                          });
        ui::Image* slotImg = slot->gameObject()->GetComponent<ui::Image>();
        slotImg->sprite = PlayTemplates::SpriteFor("Prefabs/PlayScene/UI/StarSlot");
        slotImg->type = ui::Image::Type::Simple;
        slotImg->preserveAspect = true;
        // Only the gold picture is stored. Switching it off uncovers the empty slot, which stays
        // visible and clickable.
        stars->Stars[size_t(k)] =
            Picture(slot->transform(), "Gold", "Prefabs/PlayScene/UI/StarGold", {100, 100}, {0, 0})
                ->gameObject();
    }
    // This button and btnNo are handed to StarChanging, which switches them on and off with
    // EnableButtons. The dislike button below isn't, so it can be used before a star is chosen.
    stars->OKBtn = Button(t, "OKBtn", Text_(&Configure::dialog_rate_fivestar3, "5 stars!"), kMid, {440, 100},
                          {0, -190}, kButtonGreen, [self] {
                              if (auto* p = self.get()) p->OnClickBtn_Rate();
                          });
    stars->btnNo = Button(t, "btnNo", Text_(&Configure::dialog_rate_nothanks3, "No, thanks"), kMid, {250, 86},
                          {-135, -305}, kGrey, [self] {
                              if (auto* p = self.get()) p->OnClickBtn_No();
                          });
    Button(t, "btnDislike", Text_(&Configure::dialog_rate_dislike3, "Not for me"), kMid, {250, 86},
           {135, -305}, kButtonBlue, [self] {
               if (auto* p = self.get()) p->OnClickBtn_Dislike();
           });
    go->SetActive(true);
    return go;
}

// Unlike the star prompt, this one is built while active: MenuRate has no references to fill in,
// and its OnEnable uses nothing but the transform.
GameObject* MakeMenuRate(Transform* parent) {
    ui::Image* root = PopupKit::Root(parent, "MenuRate", {620, 700});
    auto* menu = root->gameObject()->AddComponent<MenuRate>();
    Handle<MenuRate> self = menu;
    auto call = [self](void (MenuRate::*f)()) {
        return [self, f] {
            if (MenuRate* m = self.get()) (m->*f)();
        };
    };
    Transform* t = root->transform();
    Label(t, "Title", Text_(&Configure::dialog_rate_title3, "Rate us 5 stars"), 44, kMid, {560, 60}, {0, 280},
          kText);
    // Plain decoration with no callbacks, from x = -170 to 170 in steps of 85.
    for (int k = 0; k < 5; ++k)
        Picture(t, "Star" + std::to_string(k + 1), "Prefabs/PlayScene/UI/StarGold", {76, 76},
                {-170.f + 85.f * float(k), 200});
    Paragraph(t, "Description", Text_(&Configure::common_give_5_start_prompt3, ""), 26, {540, 200}, {0, 50});
    Button(t, "BtnYes", Text_(&Configure::dialog_rate_fivestar3, "5 stars!"), kMid, {440, 100}, {0, -110},
           kButtonGreen, call(&MenuRate::OnClickBtnYes));
    Button(t, "BtnNo", Text_(&Configure::dialog_rate_nothanks3, "No, thanks"), kMid, {250, 86}, {-135, -225},
           kGrey, call(&MenuRate::OnClickBtnNo));
    Button(t, "BtnNerver", "Never ask", kMid, {250, 86}, {135, -225}, kButtonBlue,
           call(&MenuRate::OnClickBtnNerver));
    Button(t, "BtnClose", "X", {1, 1}, {76, 76}, {-20, -20}, kButton, call(&MenuRate::OnClickBtnClose));
    return root->gameObject();
}

void Design(const std::string& event) {
    Analytics::Current().DesignEvent(event);
}

}  // namespace

// --- shared ------------------------------------------------------------------------------------

namespace RatePopups {

// The makers read the Configure texts when they run, not at registration, so registering doesn't
// need the settings to be loaded.
void RegisterTemplates() {
    Templates::Register(RatePopupController::kTemplate, MakeRatePopup);
    Templates::Register(MenuRate::kTemplate, MakeMenuRate);
}

// Gives 0 when there is no LevelLoader; the value goes into both the prompt rule and the analytics
// events.
int LastLevel() {
    return LevelLoader::instance ? LevelLoader::instance->level : 0;
}

namespace {
Routine OpenStarPromptLater() {
    co_await WaitForSeconds(1.f);
    // Opened through OpenOnce because another copy may have appeared during the one-second wait.
    PopupKit::OpenOnce(RatePopupController::kTemplate);
}
}  // namespace

// Decides at once but opens later: true means the prompt has been scheduled on the host, not that
// it is already visible.
bool ShowStarPromptOnMapStart(Behaviour& host) {
    const Configure* config = Config();
    AdmobManager* ads = AdmobManager::Instance;
    if (!config) return false;
    // Without an AdmobManager nothing remembers the session, so the prompt counts as not yet
    // shown.
    const bool shown = ads && ads->m_bIsShowRateThisSession;
    if (!RatingRules::MapOpensStarPrompt(*config, shown, config->m_iNumLevelPlayed, LastLevel(),
                                         StoreKeys::RATE_COUNT.Get()))
        return false;
    // Set before the delay starts, so a second map start within that second doesn't schedule
    // another prompt.
    if (ads) ads->m_bIsShowRateThisSession = true;
    host.StartCoroutine(OpenStarPromptLater());
    return true;
}

void OpenStorePage() {
    // Without a Configure the package id is empty; the page opens only if StorePageUrl still
    // returns an address.
    const std::string url = StorePageUrl(Config() ? Config()->strPackageId : std::string());
    if (!url.empty()) Platform::Current().OpenURL(url);
}

}  // namespace RatePopups

// --- the stars ----------------------------------------------------------------------------------

void StarChanging::InitStar() {
    // Back to the state before a choice: grade 0, no gold stars, and the OK and no buttons
    // disabled.
    Grade = 0;
    for (auto& s : Stars)
        if (GameObject* o = s.get()) o->SetActive(false);
    EnableButtons(false);
}

void StarChanging::EnableButtons(bool on) {
    for (auto* h : {&OKBtn, &btnNo})
        if (ui::AnimatedButton* b = h->get()) {
            b->interactable = on;
            // Faded to half opacity while disabled, so the state can be seen as well as felt.
            if (auto* img = b->gameObject()->GetComponent<ui::Image>()) img->color.a = on ? 1.f : 0.5f;
        }
}

void StarChanging::ChangeStar(int grade) {
    if (grade < 1 || grade > 5) Debug::LogError("Grade Error:" + std::to_string(grade));
    Grade = grade;
    for (int k = 0; k < 5; ++k)
        if (GameObject* o = Stars[size_t(k)].get()) o->SetActive(k < grade);
    EnableButtons(true);
}

// --- the star prompt --------------------------------------------------------------------------------

void RatePopupController::Awake() {
    // The badge promises coins only while no rating is counted, the same condition under which
    // OnClickBtn_Rate pays them.
    if (GameObject* bonus = objBonusRate.get()) bonus->SetActive(StoreKeys::RATE_COUNT.Get() == 0);
}

void RatePopupController::OnClickBtn_Rate() {
    // Counts this click as well: a stored 0 becomes 1 and takes the in-app branch with the bonus,
    // a stored 1 becomes 2 and leads to the store page.
    const int count = StoreKeys::RATE_COUNT.Get() + 1;
    StoreKeys::RATE_COUNT.Set(count);  // flushed with the next save
    const std::string level = std::to_string(RatePopups::LastLevel());
    if (count > 1) {
        RatePopups::OpenStorePage();
        Design("CLICK_RATE_BYURL:ASK_MENU_MAPSCENE:LEVEL_" + level);
    } else {
        if (AdmobManager::Instance) AdmobManager::Instance->ShowRateInApp();
        Design("CLICK_RATE_BYInApp:ASK_MENU_MAPSCENE:LEVEL_" + level);
        // The bonus is paid on the click itself; nothing here waits for a result of the in-app
        // rating.
        const int bonus = Config() ? Config()->rateBonusCoin : 0;
        if (GameData* data = GameData::instance) {
            data->SavePlayerCoin(SaturatingAdd(data->GetPlayerCoin(), bonus));
            // The old reward display is reset before the new one is described. These fields have
            // to be filled before the reward popup is opened below.
            data->ResetAllRewardShow();
            data->eReward_1 = RewardType::COINS;
            data->iRewardNum_1 = bonus;
            data->eShowType = ShowType::GET_REWARD;
        }
        // Raised after the new balance is saved, so a label that refreshes now reads the increased
        // amount.
        Rewards::Current().OnAddCoin().Raise();  // coin labels of the open screens
        // A reward popup that is already open is left alone instead of getting a second one on
        // top.
        if (!GameObject::Find("RewardShowing(Clone)")) Popups::Current().Open(kRewardPopup);
        // The prompt closes with an animation, so it is still there at the end of this frame.
        StartCoroutine(CoinSoundAtFrameEnd());
    }
    CloseAndGoOn();
}

Routine RatePopupController::CoinSoundAtFrameEnd() {
    co_await WaitForEndOfFrame();
    if (AudioManager* a = Audio()) a->CoinAddAudio();
}

void RatePopupController::OnClickBtn_No() {
    CloseAndGoOn();
}
void RatePopupController::OnClickBtn_Dislike() {
    CloseAndGoOn();
}

// The common end of all three buttons. The event is raised whatever the answer was, so listeners
// waiting to open the level popup aren't held up by a refusal.
void RatePopupController::CloseAndGoOn() {
    PopupKit::Close(kObjectName);
    OnOpenLevelPopup.Raise();
}

// --- the simple prompt --------------------------------------------------------------------------------

void MenuRate::OnEnable() {
    // The last sibling is drawn over the others, which brings the prompt to the front each time it
    // is enabled.
    transform()->SetAsLastSibling();
}

void MenuRate::OnClickBtnYes() {
    if (Audio()) Audio()->ButtonClickAudio();
    const int count = StoreKeys::RATE_COUNT.Get() + 1;
    StoreKeys::RATE_COUNT.Set(count);
    // Written out at once, whereas the star prompt leaves its count to the next save.
    PlayerPrefs::Save();
    const std::string level = std::to_string(RatePopups::LastLevel());
    // The same split as in the star prompt, but without coins on the first rating, and with
    // PLAYSCENE in the event name to tell the two sources apart.
    if (count > 1) {
        RatePopups::OpenStorePage();
        Design("CLICK_RATE_BYURL:ASK_MENU_PLAYSCENE:LEVEL_" + level);
    } else {
        if (AdmobManager::Instance) AdmobManager::Instance->ShowRateInApp();
        Design("CLICK_RATE_BYInApp:ASK_MENU_PLAYSCENE:LEVEL_" + level);
    }
    // The prompt stays for another 0.1 seconds, while the other buttons hide it immediately.
    StartCoroutine(HideLater());
}

Routine MenuRate::HideLater() {
    co_await WaitForSeconds(0.1f);
    Hide();
}

void MenuRate::OnClickBtnNo() {
    if (Audio()) Audio()->ButtonClickAudio();
    Hide();
}

void MenuRate::OnClickBtnNerver() {
    if (Audio()) Audio()->ButtonClickAudio();
    // The lasting refusal, saved at once so that it outlives the session. OnClickBtnNo and
    // OnClickBtnClose store nothing, so they dismiss only this prompt.
    StoreKeys::SET_NERVER_RATE.Set(1);
    PlayerPrefs::Save();
    Hide();
}

void MenuRate::OnClickBtnClose() {
    if (Audio()) Audio()->ButtonCloseAudio();
    Hide();
}

// Closes by object name, so it acts on the open popup of that name and not on a stored reference.
void MenuRate::Hide() {
    PopupKit::Close(kObjectName);
}
