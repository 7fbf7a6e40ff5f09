/*
 * Builds the small popups of the map and the play scene in code and carries out what their buttons
 * do. Each Make function lays out a card and wires its buttons; RegisterTemplates files it under a
 * path, and opening that path creates the popup. Labels that depend on game data start empty or as
 * "x0" and are filled in by the component's Start. The pause popup also shares the board's state:
 * UISettings::Open moves the board out of WAITING_USER_SWAP and OnClickClose puts it back.
 */
#include "game/app/SettingsPopups.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/services/Adverts.h"
#include "engine/services/Services.h"
#include "game/ads/JsonlAnalytics.h"
#include "game/app/AppUI.h"
#include "game/app/MapScene.h"
#include "game/app/Popup.h"
#include "game/app/Transition.h"
#include "game/audio/AudioManager.h"
#include "game/audio/SoundButtons.h"
#include "game/feedback/TheButtonManager.h"
#include "game/hud/BoosterBar.h"
#include "game/hud/UIKit.h"
#include "game/hud/UITimeLine.h"
#include "game/play/Board.h"
#include "game/play/Configure.h"
#include "game/play/LevelLoader.h"

using namespace engine;
using AppUI::kMid;

namespace {

// Stays silent when there is no AudioManager, so handlers can call it without a check of their
// own.
void Click() {
    if (AudioManager::instance) AudioManager::instance->ButtonClickAudio();
}

Popup* PopupOf(GameObject* g) {
    return g ? g->GetComponent<Popup>() : nullptr;
}

// A switch with its "on" and "off" pictures; Toggle stores the choice and applies it at once.
template <class Switch>
void AddSwitch(Transform* parent, const std::string& name, const std::string& art, Vector2 position) {
    ui::Image* img = UIKit::Panel(parent, name, kMid, {140, 140}, position, Color::White());
    img->preserveAspect = true;
    auto* button = img->gameObject()->AddComponent<ui::Button>();
    button->transition = ui::Selectable::Transition::Scale;
    auto* sw = img->gameObject()->AddComponent<Switch>();
    sw->m_spriteSwapper.image = img;
    // The art argument is a stem: "Map/Music" gives "Map/MusicOn" and "Map/MusicOff", so both
    // pictures must exist under those names.
    sw->m_spriteSwapper.onSprite = AppUI::Art(art + "On");
    sw->m_spriteSwapper.offSprite = AppUI::Art(art + "Off");
    // The listener keeps a handle and tests it on each press instead of holding a raw pointer, so
    // a press after the switch is gone does nothing. The other button callbacks here follow the
    // same pattern.
    Handle<Switch> h = sw;
    button->onClick.AddListener(Click);
    button->onClick.AddListener([h] {
        if (Switch* s = h.get()) s->Toggle();
    });
}

// Here y is the centre of the two switches and the captions sit 90 below it: with y = 190 the
// captions are at 100.
void AddSwitches(Transform* t, float y) {
    AddSwitch<MusicButton>(t, "BtnMusic", "Map/Music", {-100, y});
    AddSwitch<SoundButton>(t, "BtnSound", "Map/Sound", {100, y});
    AppUI::FitLabel(t, "MusicCaption", "Music", 28, kMid, {180, 40}, {-100, y - 90}, UIKit::kText);
    AppUI::FitLabel(t, "SoundCaption", "Sound", 28, kMid, {180, 40}, {100, y - 90}, UIKit::kText);
}

// The rows are placed by hand from the card's centre, at 190, -30, -150 and -270, while the
// version label is anchored to the bottom edge. A new row needs a free gap or a taller card.
GameObject* MakeSettingMap(Transform* parent) {
    ui::Image* root = AppUI::PopupCard(parent, "SettingMapPopup", {560, 840}, "Settings");
    Transform* t = root->transform();
    AddSwitches(t, 190);
    auto* s = root->gameObject()->AddComponent<UISettingMap>();
    Handle<UISettingMap> h = s;
    ui::AnimatedButton* rate =
        AppUI::TextButton(t, "BtnRate", "Rate us", kMid, {300, 96}, {0, -30}, UIKit::kButtonBlue, [h] {
            if (auto* p = h.get()) p->OnClickRate();
        });
    // Checked while the popup is being built: the button is available only if the rating popup's
    // template is registered by then.
    AppUI::SetAvailable(rate, !AppUI::FirstRegistered({"Prefabs/Popups/RatePopup"}).empty());
    // The answer to the first start's analytics question, changed here.
    auto analyticsText = [] {
        // Reads the consent on each call, so the same lambda gives both the first caption and the
        // one after a change.
        return std::string(JsonlAnalytics::ConsentGiven() ? "Share play data: on" : "Share play data: off");
    };
    ui::AnimatedButton* analytics = AppUI::TextButton(t, "BtnAnalytics", analyticsText(), kMid, {420, 96},
                                                      {0, -150}, UIKit::kButtonGreen, {}, true, 30);
    Handle<ui::AnimatedButton> ah = analytics;
    analytics->onClick.AddListener([ah, analyticsText] {
        // The flip has to come before the caption is rebuilt, because analyticsText reads the
        // stored answer. With consent on, one press stores off and the label then reads "Share
        // play data: off".
        JsonlAnalytics::SetConsent(!JsonlAnalytics::ConsentGiven());
        if (auto* b = ah.get())
            if (auto* label = b->gameObject()->GetComponentInChildren<ui::Text>())
                label->text = analyticsText();
    });
    // Back to the title (the back key does the same).
    AppUI::TextButton(t, "BtnHome", "Home", kMid, {300, 96}, {0, -270}, UIKit::kButton,
                      [] { Transition::LoadLevel("1.HomeScene", 1.f, Color::Black()); });
    // Left empty here; UISettingMap::Start writes the version through this handle.
    s->version = AppUI::FitLabel(t, "Version", "", 24, {0.5f, 0}, {480, 36}, {0, 50}, UIKit::kGrey);
    return root->gameObject();
}

// Each table row ties a picture and a caption to the Package field that will hold its count label.
// The fields are passed by address so that the loop can store the new label in the component. A
// new booster needs a row here, a field in Package and a row in Package::Start.
GameObject* MakePackage(Transform* parent) {
    ui::Image* root = AppUI::PopupCard(parent, "PackagePopup", {600, 760}, "Boosters");
    Transform* t = root->transform();
    auto* p = root->gameObject()->AddComponent<Package>();
    struct Row {
        const char* art;
        const char* caption;
        Handle<ui::Text>* label;
    };
    const Row rows[8] = {{"Map/IconHammer", "Hammer", &p->singleBreaker},
                         {"Cookies/orange_row_breaker", "Row", &p->rowBreaker},
                         {"Cookies/green_column_breaker", "Column", &p->colBreaker},
                         {"Cookies/rainbow", "Rainbow", &p->rainbowBreaker},
                         {"Map/IconOven", "Oven", &p->ovenBreaker},
                         {"Map/IconFiveMoves", "+5 moves", &p->beginFiveMoves},
                         {"Cookies/rainbow", "Start rainbow", &p->beginRainbow},
                         {"Cookies/red_bomb_breaker", "Start bombs", &p->beginBombBreaker}};
    // Fills a grid of two columns and four rows, left to right. For k = 5 the column is the right
    // one, x = 140, and the row is 5 / 2 = 2, so y = 190 - 260 = -70. The icon then goes to x = 60
    // and the texts to x = 180. The index also keeps the object names apart, as in "Icon5" and
    // "Count5".
    for (int k = 0; k < 8; ++k) {
        const float x = k % 2 == 0 ? -140.f : 140.f;
        const float y = 190.f - float(k / 2) * 130.f;
        AppUI::Picture(t, std::string("Icon") + std::to_string(k), rows[k].art, kMid, {80, 80}, {x - 80, y});
        AppUI::FitLabel(t, std::string("Caption") + std::to_string(k), rows[k].caption, 24, kMid, {150, 34},
                        {x + 40, y + 22}, UIKit::kGrey);
        *rows[k].label = AppUI::FitLabel(t, std::string("Count") + std::to_string(k), "x0", 36, kMid,
                                         {150, 46}, {x + 40, y - 18}, UIKit::kText);
    }
    Handle<Popup> popup = root->gameObject()->GetComponent<Popup>();
    AppUI::TextButton(t, "BtnOk", "OK", {0.5f, 0}, {240, 96}, {0, 80}, UIKit::kButtonGreen, [popup] {
        if (Popup* q = popup.get()) q->Close();
    });
    return root->gameObject();
}

GameObject* MakeLife(Transform* parent) {
    ui::Image* root = AppUI::PopupCard(parent, "LifePopup", {520, 420}, "Lives");
    AppUI::FitLabel(root->transform(), "Text", "Play as much as you like!", 34, kMid, {440, 120}, {0, -10},
                    UIKit::kText);
    return root->gameObject();
}

// The three ways out, close, replay and to map, all go through UISettings, because each has to do
// more than shut the card.
GameObject* MakePause(Transform* parent) {
    ui::Image* root = AppUI::PopupCard(parent, "SettingsPopup", {560, 880}, "Paused");
    Transform* t = root->transform();
    auto* s = root->gameObject()->AddComponent<UISettings>();
    Handle<UISettings> h = s;
    // Close goes through the pause popup: the board must take swaps again.
    if (auto* close = UIKit::ObjectAt(root->gameObject(), "BtnClose"))
        if (auto* b = close->GetComponent<ui::AnimatedButton>()) {
            // The card's own listener is dropped first. Left in place, it would run besides
            // OnClickClose on the same press.
            b->onClick.RemoveAllListeners();
            b->onClick.AddListener([h] {
                if (auto* p = h.get()) p->OnClickClose();
            });
        }
    AddSwitches(t, 230);
    AppUI::TextButton(
        t, "BtnReplay", "Replay", kMid, {340, 100}, {0, 30}, UIKit::kButtonBlue,
        [h] {
            if (auto* p = h.get()) p->OnClickReplay();
        },
        false);
    AppUI::TextButton(
        t, "BtnToMap", "To map", kMid, {340, 100}, {0, -85}, UIKit::kButton,
        [h] {
            if (auto* p = h.get()) p->OnClickToMap();
        },
        false);
    // The store page opens directly; the rating prompt is for the map and the win.
    AppUI::TextButton(t, "BtnRate", "Rate us", kMid, {340, 100}, {0, -200}, UIKit::kButtonGreen,
                      [] { TheButtonManager::OnClickBtn_Rate_MenuPause(); });
    AppUI::FitLabel(t, "Keys",
                    "Drag a piece onto a neighbour, or click it and then the neighbour. Arrow keys move the "
                    "cursor; Space or Enter picks up the piece, an arrow then swaps it. H: hint. 1-5: "
                    "boosters. Esc: back.",
                    22, kMid, {500, 130}, {0, -330}, UIKit::kGrey);
    return root->gameObject();
}

GameObject* MakeQuit(Transform* parent) {
    ui::Image* root = AppUI::PopupCard(parent, "QuitPopup", {540, 440}, "Quit?");
    Transform* t = root->transform();
    AppUI::FitLabel(t, "Text", "Leave Sweetfall for now?", 34, kMid, {460, 90}, {0, 30}, UIKit::kText);
    Handle<Popup> popup = root->gameObject()->GetComponent<Popup>();
    // Staying only closes this popup; nothing else was changed when the question opened, so there
    // is nothing to restore.
    AppUI::TextButton(t, "BtnStay", "Stay", kMid, {200, 96}, {-115, -110}, UIKit::kButtonGreen, [popup] {
        if (Popup* p = popup.get()) p->Close();
    });
    AppUI::TextButton(t, "BtnQuit", "Quit", kMid, {200, 96}, {115, -110}, UIKit::kButton,
                      [] { Platform::Current().Quit(); });
    return root->gameObject();
}

}  // namespace

void UISettingMap::Start() {
    std::string v = Configure::instance ? Configure::instance->strAppVersion_AND : "";
    // Puts spaces around every dash. The search resumes three characters on, past the inserted " -
    // ", otherwise it would find the same dash forever. "1.2-34" has its dash at 3, becomes "1.2 -
    // 34", and the search goes on from 6. Without a Configure the text is just "Version ".
    for (size_t at = v.find('-'); at != std::string::npos; at = v.find('-', at + 3)) v.replace(at, 1, " - ");
    if (auto* t = version.get()) t->text = "Version " + v;
}

// Handled by the map scene; with no MapScene instance the press has no effect.
void UISettingMap::OnClickRate() {
    if (MapScene* map = MapScene::Instance) map->ShowRatePopupNow();
}

// Reads the stock once, when the popup starts, so the counts do not follow changes made while it
// is open. Pairing each label with its booster type here keeps the layout code free of booster
// types.
void Package::Start() {
    const std::pair<Handle<ui::Text>*, BOOSTER_TYPE> rows[8] = {
        {&singleBreaker, BOOSTER_TYPE::SINGLE_BREAKER},
        {&rowBreaker, BOOSTER_TYPE::ROW_BREAKER},
        {&colBreaker, BOOSTER_TYPE::COLUMN_BREAKER},
        {&rainbowBreaker, BOOSTER_TYPE::RAINBOW_BREAKER},
        {&ovenBreaker, BOOSTER_TYPE::OVEN_BREAKER},
        {&beginFiveMoves, BOOSTER_TYPE::BEGIN_FIVE_MOVES},
        {&beginRainbow, BOOSTER_TYPE::BEGIN_RAINBOW_BREAKER},
        {&beginBombBreaker, BOOSTER_TYPE::BEGIN_BOMB_BREAKER}};
    for (auto& [label, kind] : rows)
        if (auto* t = label->get()) t->text = "x" + std::to_string(Booster::Stock(kind));
}

void UISettings::Open() {
    Board* board = Board::Instance;
    // Refuses while the board is busy, for instance during a move, and while a pause popup is
    // still present, including one that is playing its closing animation.
    if (!board || board->state != GAME_STATE::WAITING_USER_SWAP || GameObject::Find(kName)) return;
    Click();
    // The state changes before the popup is opened, so a second call fails the check above at once
    // and the board is no longer waiting for a swap while the card is up.
    board->SetState(GAME_STATE::OPENING_POPUP);
    Popups::Current().Open(kTemplate);
}

// Banner calls are made only with a connection. OnDisable is the counterpart and tests the
// connection again for itself.
void UISettings::OnEnable() {
    if (GameServer::Current().InternetReachable()) Adverts::Current().ShowBanner(false);
}

void UISettings::OnDisable() {
    if (GameServer::Current().InternetReachable()) Adverts::Current().ShowBanner(true);
}

// The first of the three exits taken wins: m_left makes later presses on any of them do nothing.
// It matters because a closing popup stays around for Popup::kCloseTime, half a second, in which
// "To map" could otherwise still fire.
void UISettings::OnClickClose() {
    if (m_left) return;
    m_left = true;
    // Handed back before the closing animation starts, so the board waits for swaps again without
    // the half second until the popup is removed.
    if (Board* b = Board::Instance) b->SetState(GAME_STATE::WAITING_USER_SWAP);
    if (Popup* p = PopupOf(gameObject())) p->Close();  // plays the close sound
}

// Leaving for the map counts as a played level; OnClickReplay does not touch that counter. The
// board stays in OPENING_POPUP and the card is not closed, since the scene is being left.
void UISettings::OnClickToMap() {
    if (m_left) return;
    m_left = true;
    if (Configure* c = Configure::instance) c->m_iNumLevelPlayed += 1;
    if (GameServer::Current().InternetReachable()) Adverts::Current().ShowInterstitial("Pause");
    Click();
    Navigation::Current().ToMap();
}

// Replay does not restart the board in place. It goes to the map like OnClickToMap, but first
// notes the current level in Configure::autoPopup.
void UISettings::OnClickReplay() {
    if (m_left) return;
    m_left = true;
    if (GameServer::Current().InternetReachable()) Adverts::Current().ShowInterstitial("Pause");
    Click();
    // Has to be stored before ToMap. If either object is missing, autoPopup keeps its earlier
    // value and the player simply lands on the map.
    if (Configure* c = Configure::instance)
        if (LevelLoader::instance) c->autoPopup = LevelLoader::instance->level;
    Navigation::Current().ToMap();
}

namespace SettingsPopups {

// These paths are the keys that openers use, so changing one means changing its callers too. The
// last part also matters: an opened popup is looked up as "<name>(Clone)", as in AskQuit and
// UISettings::kName.
void RegisterTemplates() {
    Templates::Register("Prefabs/Popups/SettingMapPopup", MakeSettingMap);
    Templates::Register("Prefabs/Popups/PackagePopup", MakePackage);
    Templates::Register("Prefabs/Popups/LifePopup", MakeLife);
    Templates::Register(UISettings::kTemplate, MakePause);
    Templates::Register("Prefabs/Popups/QuitPopup", MakeQuit);
}

// Looks up the top canvas and the timeline by name, so it must run after the play scene has been
// built. Without the canvas no button is added.
void AddPauseButton() {
    GameObject* top = GameObject::Find("CanvasUITop");
    if (!top) return;
    // Under the top bar's right end, clear of the targets above and the board below.
    ui::AnimatedButton* b = AppUI::IconButton(top->transform(), "BtnSetting", "Map/IconSettings", "", {1, 1},
                                              {-52, -250}, 76, [] { UISettings::Open(); });
    // Its own click sound comes with the opening, only when it opens.
    b->onClick.RemoveAllListeners();
    b->onClick.AddListener([] { UISettings::Open(); });
    // The opening timeline brings it in with the top bar.
    if (GameObject* line = GameObject::Find("TimeLine"))
        if (auto* timeline = line->GetComponent<ControllTimeLine>()) {
            // The button is hidden only when there is a timeline to hand it to. In a scene without
            // one it stays visible from the start.
            timeline->objSettingBtn = b->gameObject();
            b->gameObject()->SetActive(false);
        }
}

// The check by name keeps repeated back presses from stacking several questions.
void AskQuit() {
    if (!GameObject::Find("QuitPopup(Clone)")) Popups::Current().Open("Prefabs/Popups/QuitPopup");
}

}  // namespace SettingsPopups
