/*
 * Builds and runs the scenes before the map. The Build functions create the camera, canvas and
 * controls, then attach the behaviour that drives the scene: a timed routine on the splash, button
 * callbacks on the home scene and the developer panel. SceneTransition sits on the same object as
 * the splash or home behaviour, which fetches it from there when it is time to leave. The home
 * scene shares one transition between the start button and the hidden gesture.
 */
#include "game/app/StartScenes.h"

#include <algorithm>
#include <charconv>

#include "engine/assets/Resources.h"
#include "engine/core/Camera.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/services/Adverts.h"
#include "engine/services/Analytics.h"
#include "engine/services/Services.h"
#include "engine/time/Time.h"
#include "engine/ui/RectTransform.h"
#include "game/ads/AnalyticsConsent.h"
#include "game/app/AppUI.h"
#include "game/app/Popup.h"
#include "game/app/Transition.h"
#include "game/audio/SoundSettings.h"
#include "game/data/GameData.h"
#include "game/feedback/LanguageHelp.h"
#include "game/feedback/PromotedAppPopups.h"
#include "game/feedback/TheButtonManager.h"
#include "game/hud/PlayScene.h"
#include "game/hud/UIKit.h"
#include "game/play/Configure.h"

using namespace engine;
using AppUI::kMid;

void InitSoundMusic() {
    // Tests whether the key exists, not its value, so a stored 0 from a player who switched sound
    // off survives. Each key is handled separately: if only one is missing, only that one is
    // written.
    for (const char* key : {SoundSettings::kMusicKey, SoundSettings::kSoundKey})
        if (!PlayerPrefs::HasKey(key)) {
            PlayerPrefs::SetInt(key, 1);
            PlayerPrefs::Save();
        }
}

// --- splash ---------------------------------------------------------------------------------------

void SplashSceneScript::Start() {
    StartCoroutine(Sequence());
}

// Two phases of at least kHold each: black fades to the picture, then the picture fades back to
// black. Alpha changes by the frame time, so a fade lasts about one second and the wait after it
// fills up the other one, about four seconds in all. The image is tested again after every frame,
// so the loops end if it disappears.
Routine SplashSceneScript::Sequence() {
    Handle<ui::Image> fade = imgFade;
    float started = Time::time;
    if (auto* f = fade.get()) f->color = Color{0, 0, 0, 1};
    while (fade && fade->color.a > 0) {
        fade->color.a -= Time::deltaTime;
        co_await NextFrame();
    }
    // The hold is measured from the start of the phase, so the fade counts towards it. After a
    // fade of 1.1 seconds 0.9 remain, and after one longer than kHold there is no wait.
    const float left = kHold - (Time::time - started);
    if (left > 0) co_await WaitForSeconds(left);

    if (LanguageHelp::instance) LanguageHelp::instance->ReadRatingTexts();  // once a run
    InitSoundMusic();
    started = Time::time;
    // The first loop usually overshoots to slightly below zero, so the second fade starts from an
    // exact 0.
    if (auto* f = fade.get()) f->color.a = 0;
    while (fade && fade->color.a < 1) {
        fade->color.a += Time::deltaTime;
        co_await NextFrame();
    }
    const float rest = kHold - (Time::time - started);
    if (rest > 0) co_await WaitForSeconds(rest);
    // The screen is black by now, which hides the change of scene.
    if (auto* t = gameObject()->GetComponent<SceneTransition>()) t->PerformTransition();
}

// --- home -----------------------------------------------------------------------------------------

void HomeScene::Awake() {
    // Offline, neither the banner call nor the screen view is made; the screen view is not kept
    // for later.
    if (GameServer::Current().InternetReachable()) {
        Adverts::Current().ShowBanner(false);
        Analytics::Current().LogEvent("screen_view", {{"screen", "HomeScene"}});
    }
}

void HomeScene::Start() {
    // Asked once, at the first start, before anything is uploaded.
    AnalyticsConsentPopup::AskAtFirstStart();
    // Compares whatever the version check holds by now; a later visit sees a later answer.
    UpdatePopupController::ShowWhenDue();
}

// Relies on BuildHome putting the SceneTransition on this same object.
void HomeScene::TouchStartClick() {
    if (auto* t = gameObject()->GetComponent<SceneTransition>()) t->PerformTransition();
}

// --- developer panel ------------------------------------------------------------------------------

bool CrackController::Number(int& value) const {
    // An empty field counts as no number, and value is then left alone.
    const ui::InputField* field = input.get();
    if (!field || field->text.empty()) return false;
    const std::string& s = field->text;
    // Accepts the text only if all of it is one int. "250" and "-50" pass; "12a" stops at the
    // letter and fails the end check, though value already holds 12. A leading space or plus sign
    // fails, and so does a number too large for int. Callers must therefore use value only after a
    // true result.
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    return ec == std::errc() && p == s.data() + s.size();
}

void CrackController::SetLevel() {
    int level = 0;
    // Number has to come first, as it fills in the level that the range tests read. Bad input and
    // missing GameData end in the same message, with nothing saved.
    if (!Number(level) || level < 1 || level > Configure::MAX_LEVEL || !GameData::instance) {
        if (auto* s = status.get()) s->text = "A level from 1 to 3000";
        return;
    }
    GameData::instance->SaveOpendedLevel(level);
    if (auto* s = status.get()) s->text = "Opened level " + std::to_string(level);
}

void CrackController::AddCoin() {
    int coins = 0;
    if (!Number(coins) || !GameData::instance) {
        if (auto* s = status.get()) s->text = "A number of coins";
        return;
    }
    // Added as long long because the sum can pass the int limit: 1,900,000,000 plus 999,999,999
    // does. The result is then held between 0 and 2,000,000,000, so it fits an int again. Negative
    // input takes coins away: 30 coins and "-50" give -20, stored as 0.
    const long long sum = (long long)GameData::instance->GetPlayerCoin() + coins;
    GameData::instance->SavePlayerCoin(int(std::clamp(sum, 0LL, 2000000000LL)));
    // Shows the balance read back from GameData, so a clamped result is visible.
    if (auto* s = status.get()) s->text = "Coins: " + std::to_string(GameData::instance->GetPlayerCoin());
}

void CrackController::BackHome() {
    SceneManager::LoadScene(StartScenes::kHome);
}

// --- scene builders -------------------------------------------------------------------------------

namespace StartScenes {

namespace {
// The name "Logo" is part of the contract: BuildHome finds the picture by it to attach the hidden
// gesture.
void Title(Transform* canvas, float y) {
    AppUI::Picture(canvas, "Logo", "Home/Logo", kMid, {600, 330}, {0, y});
    ui::Text* title = AppUI::FitLabel(canvas, "Title", "Sweetfall", 96, kMid, {430, 120}, {0, y - 20});
    title->outlineWidth = 5;
    title->outlineColor = Color{0.43f, 0.09f, 0.28f, 1};
}

// The size of 1 by 1 is only a placeholder, as Stretch fits the picture to the canvas. It ignores
// presses by default; BuildHome switches them back on for its own backdrop.
GameObject* Backdrop(Transform* canvas, const std::string& art) {
    ui::Image* bg = UIKit::Panel(canvas, "Background", kMid, {1, 1}, {0, 0}, Color::White());
    bg->sprite = AppUI::Art(art);
    ui::RectTransform::Of(bg->gameObject())->Stretch();
    bg->raycastTarget = false;
    return bg->gameObject();
}
}  // namespace

void BuildSplash() {
    PlayScene::EnsureControllers();
    GameObject::Create("Main Camera")->AddComponent<Camera>();
    AppUI::AddMusic("music_home", 0.5f);
    GameObject* canvas = AppUI::Canvas("CanvasSplash", 0);
    Backdrop(canvas->transform(), "Home/Splash");
    Title(canvas->transform(), 120);
    // Created after the backdrop and the title so that it covers both. It starts black, so no
    // picture flashes up before the routine's first step.
    ui::Image* fade = UIKit::Panel(canvas->transform(), "imgFade", kMid, {1, 1}, {0, 0}, Color::Black());
    ui::RectTransform::Of(fade->gameObject())->Stretch();
    fade->raycastTarget = false;
    GameObject* obj = GameObject::Create("SplashScene");
    auto* t = obj->AddComponent<SceneTransition>();
    t->scene = kHome;
    obj->AddComponent<SplashSceneScript>()->imgFade = fade;
}

// Order matters in places: the transition must exist before the callbacks take handles to it, and
// Title must run before the logo is looked up.
void BuildHome() {
    PlayScene::EnsureControllers();
    GameObject::Create("Main Camera")->AddComponent<Camera>();
    AppUI::AddMusic();
    GameObject* canvas = AppUI::Canvas("CanvasHome", 0);
    Transform* ct = canvas->transform();
    GameObject* home = GameObject::Create("HomeScene");
    auto* transition = home->AddComponent<SceneTransition>();
    transition->scene = "2.MapScene";
    auto* scene = home->AddComponent<HomeScene>();
    Handle<HomeScene> h = scene;
    Handle<SceneTransition> gesture = transition;

    // Taps anywhere but the logo reset the hidden gesture; taps on the logo count it.
    GameObject* bg = Backdrop(ct, "Home/Splash");
    bg->GetComponent<ui::Image>()->raycastTarget = true;
    bg->AddComponent<ui::Button>()->onClick.AddListener([gesture] {
        if (auto* g = gesture.get()) g->ClickOutSide();
    });
    Title(ct, 200);
    // Used without a null check, which holds because Title has just created "Logo" under this
    // canvas with an Image.
    ui::Image* logo = UIKit::ObjectAt(canvas, "Logo")->GetComponent<ui::Image>();
    logo->raycastTarget = true;
    auto* logoButton = logo->gameObject()->AddComponent<ui::Button>();
    // No visual response to a press, so nothing gives the gesture away.
    logoButton->transition = ui::Selectable::Transition::None;
    logoButton->onClick.AddListener([gesture] {
        if (auto* g = gesture.get()) g->ClickInside();
    });
    // The start button's transition plays the click sound itself.
    ui::AnimatedButton* start = AppUI::TextButton(
        ct, "BtnStart", "Play", kMid, {360, 130}, {0, -260}, UIKit::kButtonGreen,
        [h] {
            if (auto* s = h.get()) s->TouchStartClick();
        },
        false, 64);
    start->transition = ui::Selectable::Transition::Scale;
    AppUI::TextButton(ct, "BtnRate", "Rate us", kMid, {250, 86}, {-140, -410}, UIKit::kButton,
                      [] { TheButtonManager::OnClickBtn_Rate_HomeScene(); });
    AppUI::TextButton(ct, "BtnMoreGames", "More games", kMid, {250, 86}, {140, -410}, UIKit::kButtonBlue,
                      [] { TheButtonManager::OnClickBtn_MoreGame(); });
    AppUI::Canvas(Popup::kCanvasName, 2);  // the question before quitting and the analytics question
    ui::Text* version = AppUI::FitLabel(ct, "Version", "", 24, {0.5f, 0}, {600, 36}, {0, 40});
    if (Configure* c = Configure::instance) {
        const std::string& v = c->strAppVersion_AND;
        // Only the first dash is spaced out here. "1.2-34" splits at 3 into "1.2" and "34" and
        // shows "Version 1.2 - 34". Without a dash, substr(0, npos) returns the whole text and
        // nothing is appended.
        const size_t dash = v.find('-');
        version->text =
            "Version " + v.substr(0, dash) + (dash == std::string::npos ? "" : " - " + v.substr(dash + 1));
    }
}

void BuildInfo() {
    PlayScene::EnsureControllers();
    GameObject::Create("Main Camera")->AddComponent<Camera>();
    AppUI::AddMusic("music_map", 0.5f);
    GameObject* canvas = AppUI::Canvas("CanvasInfo", 0);
    Transform* ct = canvas->transform();
    ui::Image* bg = UIKit::Panel(ct, "Background", kMid, {1, 1}, {0, 0}, Color{0.16f, 0.1f, 0.22f, 1});
    ui::RectTransform::Of(bg->gameObject())->Stretch();
    AppUI::FitLabel(ct, "Title", "Developer panel", 48, kMid, {640, 70}, {0, 380});
    // The controller goes on the canvas, and its input and status handles are filled in below. The
    // button callbacks reach it through a handle.
    auto* crack = canvas->AddComponent<CrackController>();
    Handle<CrackController> c = crack;

    ui::Image* box = UIKit::Panel(ct, "Input", kMid, {440, 90}, {0, 220}, Color::White());
    auto* field = box->gameObject()->AddComponent<ui::InputField>();
    field->contentType = ui::InputField::ContentType::IntegerNumber;
    // Nine characters keep typed numbers within int: the largest, 999,999,999, is below
    // 2,147,483,647.
    field->characterLimit = 9;
    ui::Text* text = UIKit::Label(box->transform(), "Text", "", 40, kMid, {420, 80}, {0, 0}, UIKit::kText);
    field->textComponent = text;
    crack->input = field;
    crack->status = AppUI::FitLabel(ct, "Status", "Type a number", 30, kMid, {600, 50}, {0, 130});
    AppUI::TextButton(ct, "BtnLevel", "Set opened level", kMid, {440, 100}, {0, 10}, UIKit::kButtonBlue, [c] {
        if (auto* k = c.get()) k->SetLevel();
    });
    AppUI::TextButton(ct, "BtnCoin", "Add coins", kMid, {440, 100}, {0, -110}, UIKit::kButtonGreen, [c] {
        if (auto* k = c.get()) k->AddCoin();
    });
    AppUI::TextButton(ct, "BtnHome", "Back home", kMid, {440, 100}, {0, -260}, UIKit::kButton, [c] {
        if (auto* k = c.get()) k->BackHome();
    });
}

}  // namespace StartScenes
