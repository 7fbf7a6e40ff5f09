/*
 * Runs scene changes as coroutines on a canvas that outlives the scene being left. LoadLevel
 * builds the canvas and starts Fade, which adds the overlay and hands over to FadePlay or
 * FadeStandard; both cover the screen, load, then uncover. The static m_canvas handle is the
 * shared state: while it resolves, further requests are dropped, and Fade ends by destroying that
 * canvas. FadePlay also drives the persistent tip screen, whose own canvas sorts one step above
 * the overlay at 1001 against 1000.
 */
#include "game/app/Transition.h"

#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Random.h"
#include "engine/core/Templates.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/time/Time.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/audio/AudioManager.h"
#include "game/data/StoreKeys.h"
#include "game/hud/UIKit.h"
#include "game/play/Board.h"
#include "game/play/PlayTemplates.h"

using namespace engine;

namespace {

constexpr const char* kInfoScene = "4.Info";

float Clamp01(float v) {
    return std::clamp(v, 0.f, 1.f);
}

// Keeps overlay and picture at the same opacity. Either may be null, and a picture without a
// CanvasGroup is left as it is.
void SetAlpha(ui::Image* overlay, GameObject* picture, float a) {
    if (overlay) overlay->color.a = a;
    if (picture)
        if (auto* group = picture->GetComponent<ui::CanvasGroup>()) group->alpha = a;
}

}  // namespace

// --- SceneTransition -----------------------------------------------------------------------------

void SceneTransition::PerformTransition() {
    // The click is optional: without an AudioManager the fade still starts.
    if (AudioManager::instance) AudioManager::instance->ButtonClickAudio();
    Transition::LoadLevel(scene, duration, color);
}

void SceneTransition::ClickInside() {
    // The count rises before the test, so taps 1 to 20 only count and tap 21 gives 21 > 20, which
    // clears the count and loads the scene.
    if (++iCount > kGestureTaps) {
        iCount = 0;
        SceneManager::LoadScene(kInfoScene);  // at once, no fade: nobody is meant to see it coming
    }
}

void SceneTransition::ClickOutSide() {
    iCount = 0;
}

void SceneTransition::ClickResetAll() {
    PlayerPrefs::DeleteAll();
    PlayerPrefs::Save();
}

// --- Transition ------------------------------------------------------------------------------------

std::string Transition::Resolve(const std::string& level) {
    // Only an exact match with the alias reads the store; the result is not checked here, so
    // FadeStandard asks the engine whether the scene exists.
    return level == kMapAlias ? StoreKeys::LAST_WORLD.Get() : level;
}

void Transition::LoadLevel(const std::string& level, float duration, Color color) {
    if (Running()) {
        Debug::Log("Transition: already fading; " + level + " ignored");
        return;
    }
    // The canvas takes the screen as it is now as its reference, so the overlay covers it.
    ui::Canvas* canvas = ui::Canvas::CreateRoot(kCanvasName, 1000);
    if (auto* scaler = canvas->gameObject()->GetComponent<ui::CanvasScaler>()) {
        // The floor of 1 keeps a zero screen size out of the reference resolution.
        scaler->referenceResolution = {float(std::max(1, Screen::width)), float(std::max(1, Screen::height))};
        scaler->matchWidthOrHeight = 0.5f;
    }
    // The coroutine runs on a child of this canvas, so the canvas must survive the load or the
    // fade would end halfway.
    DontDestroyOnLoad(canvas->gameObject());
    // Must be set before the coroutine starts: Fade looks the canvas up here and gives up without
    // it. From this point Running() is true.
    m_canvas = canvas->gameObject();
    GameObject* obj = GameObject::Create("Transition", canvas->transform());
    ui::RectTransform::Of(obj)->Stretch();
    obj->transform()->SetAsLastSibling();
    auto* transition = obj->AddComponent<Transition>();
    transition->StartCoroutine(transition->Fade(level, duration, color));
}

void Transition::HideLoadingImage() {
    // FadeStandard keeps its handle to the picture local, so the picture is looked up by its clone
    // name. It is switched off, not destroyed, and goes with the canvas at the end of the fade.
    if (GameObject* canvas = m_canvas.get())
        if (Transform* t = canvas->transform()->Find("Loading Image(Clone)"))
            t->gameObject()->SetActive(false);
}

// The level is taken by value because the coroutine goes on after LoadLevel has returned, when a
// reference to the caller's string could be dead.
Routine Transition::Fade(std::string level, float duration, Color fadeColor) {
    GameObject* canvas = m_canvas.get();
    if (!canvas) co_return;
    ui::Image* overlay =
        UIKit::Panel(canvas->transform(), kOverlayName, {0.5f, 0.5f}, {1, 1}, {0, 0}, fadeColor);
    ui::RectTransform::Of(overlay->gameObject())->Stretch();
    // The caller's alpha is dropped: the fades drive it from 0 to 1 and back, and only the
    // colour's other channels count.
    overlay->color.a = 0;
    overlay->transform()->localScale = Vector3::one();
    // First among the siblings, the overlay draws behind the loading picture that FadeStandard
    // adds later.
    overlay->transform()->SetAsFirstSibling();
    m_overlay = overlay->gameObject();

    // The raw name is compared, before any alias is resolved. The map alias therefore takes the
    // standard fade, which resolves it.
    if (level == kPlayScene)
        co_await FadePlay(overlay);
    else
        co_await FadeStandard(level, duration, overlay);

    co_await NextFrame();
    // Ends the transition: the handle stops resolving, Running() turns false and LoadLevel accepts
    // requests again.
    if (GameObject* c = m_canvas.get()) GameObject::Destroy(c);
}

Routine Transition::FadePlay(ui::Image* overlayPtr) {
    // The overlay could be destroyed during any wait, so it is held by handle and looked up again
    // after each one.
    Handle<ui::Image> overlay = overlayPtr;
    float time = 0;
    while (time < kPlayHalf) {
        time += Time::deltaTime;
        if (auto* o = overlay.get()) o->color.a = Clamp01(time / kPlayHalf);
        co_await NextFrame();
    }
    if (auto* o = overlay.get()) o->color.a = 1;

    // Called only once the overlay is opaque, so the tip screen replaces a covered view. The raw
    // pointer is used just up to the first wait; later steps go through the handle.
    CanvasGuiController* tips = CanvasGuiController::Ensure();
    Handle<CanvasGuiController> tipHandle = tips;
    tips->ShowImageGui();
    co_await WaitForSeconds(kPlayTips);
    SceneManager::LoadScene(kPlayScene);
    co_await WaitForSeconds(kPlayLoad);
    for (float rest = 0; rest < kPlayRest; rest += Time::deltaTime) co_await NextFrame();

    time = 0;
    while (true) {
        time += Time::deltaTime;
        const float q = time / kPlayHalf;
        if (auto* o = overlay.get()) o->color.a = Clamp01(1 - q);
        // The tips vanish at once when the overlay has dropped below half opacity. With kPlayHalf
        // at 0.15 that is past 0.075 s: at 0.09 s, q is 0.6 and 1 - q is 0.4, so they hide.
        if (1 - q < 0.5f)
            if (auto* t = tipHandle.get()) t->HideImageGui();
        // Tested after the alpha is set, so even one long frame, say 0.2 s, still hides the tips
        // and clamps the alpha to 0 before leaving.
        if (time >= kPlayHalf) break;
        co_await NextFrame();
    }
    if (auto* o = overlay.get()) o->color.a = 0;
    if (auto* t = tipHandle.get()) t->HideImageGui();
    // Comes last, so the popup opens on an uncovered screen. Both tests must pass, or the fade
    // ends without a popup.
    if (GameObject::Find("Board") && Board::Instance) Board::Instance->TargetPopup();
}

Routine Transition::FadeStandard(std::string level, float duration, ui::Image* overlayPtr) {
    Handle<ui::Image> overlay = overlayPtr;
    // Half the duration goes to each direction: 1 s gives 0.5 s up and 0.5 s down. The floor of
    // 0.01 keeps a zero or negative duration from dividing by zero below.
    const float half = std::max(0.01f, duration * 0.5f);
    Handle<GameObject> picture;
    if (GameObject* canvas = m_canvas.get()) {
        // Without the template the fade goes on with the plain overlay alone.
        if (GameObject* p = Templates::Instantiate(kLoadingTemplate, canvas->transform())) {
            p->transform()->SetAsLastSibling();  // in front of the overlay
            // SetAlpha fades the picture through this group and would skip a picture that has
            // none.
            if (!p->GetComponent<ui::CanvasGroup>()) p->AddComponent<ui::CanvasGroup>();
            picture = p;
        }
    }
    SetAlpha(overlay.get(), picture.get(), 0);
    for (float timer = 0; timer < half;) {
        timer += Time::deltaTime;
        SetAlpha(overlay.get(), picture.get(), Clamp01(timer / half));
        co_await NextFrame();
    }
    if (auto* o = overlay.get()) o->color.a = 1;
    // Lets one fully covered frame pass before the load begins.
    co_await NextFrame();

    // Resolved only now, so the stored world is read at the moment of loading, not when the fade
    // was asked for.
    const std::string target = Resolve(level);
    // An unknown scene is logged and not loaded; the fade back still runs, so the player returns
    // to the screen they left.
    if (Engine::Current().HasScene(target))
        SceneManager::LoadScene(target);
    else
        Debug::LogWarning("Transition: no scene " + target);
    co_await NextFrame();  // the scene is built at the end of that frame

    for (float timer = 0; timer < half;) {
        timer += Time::deltaTime;
        SetAlpha(overlay.get(), picture.get(), Clamp01(1 - timer / half));
        co_await NextFrame();
    }
    SetAlpha(overlay.get(), picture.get(), 0);
}

// --- tip screen --------------------------------------------------------------------------------

const char* CanvasGuiController::TipText(int index) {
    // Entry i belongs with picture i of objArrGuide in Ensure. Both lists hold 16 entries and must
    // be changed together, along with kTipCount.
    static const char* const kTips[kTipCount] = {
        "Match 3 Jewels To Destroy Them",     "Match L Shape To Make Boom",
        "Match 5 Jewel To Make Rainbow",      "Match 4 Jewel To Make Row,Collum",
        "Swap 2 Special Make Big Explosion ", "Match Jewels Same Color Rockcandy ",
        "Match Jewels Beside to clear Box ",  "Match Jewels To Destroy Lock ",
        "Drop Collectible To Collect Them ",  "Match Jewels Beside To Collect ",
        "Match Jewels To Collect Rock ",      "Hammer Powerful Booster  ",
        "Collum Powerful Booster  ",          "Row Powerful Booster ",
        "Rainbow Powerful Booster",           "Booster Swap Any Item ",
    };
    return index >= 0 && index < kTipCount ? kTips[index] : nullptr;
}

void CanvasGuiController::Awake() {
    // A second instance removes its own object and leaves Instance pointing at the first.
    if (Instance && Instance != this) {
        GameObject::Destroy(gameObject());
        return;
    }
    Instance = this;
    DontDestroyOnLoad(gameObject());
}

void CanvasGuiController::OnDestroy() {
    // The test matters for a duplicate: its destruction must not clear the pointer to the live
    // instance.
    if (Instance == this) Instance = nullptr;
}

bool CanvasGuiController::Showing() const {
    auto* canvas = gameObject()->GetComponent<ui::Canvas>();
    return canvas && canvas->enabled();
}

void CanvasGuiController::ShowImageGui() {
    // With no pictures the canvas is never enabled, so no tip screen appears at all.
    if (objArrGuide.empty()) return;
    // The result indexes the list directly: 16 pictures allow 0 to 15.
    const int index = Random::Range(0, int(objArrGuide.size()));
    lastTip = index;
    if (const char* text = TipText(index))
        if (auto* label = txtGui.get()) label->text = text;
    if (GameObject* guide = objGuide.get()) {
        ui::Image* copy =
            UIKit::Panel(guide->transform(), "Tip", {0.5f, 0.5f}, {260, 260}, {0, 0}, Color::White());
        copy->sprite = PlayTemplates::SpriteFor(objArrGuide[size_t(index)]);
        copy->preserveAspect = true;
        copy->raycastTarget = false;
        // "LoadingMove2": the picture slides up into place.
        ui::RectTransform::Of(copy->gameObject())->SetAnchoredPosition({0, -60});
        // The target is worked out from the position just set: starting 60 below centre and rising
        // 60 ends at the centre of the guide.
        Tween::MoveTo(copy->gameObject(), copy->transform()->localPosition + Vector3{0, 60, 0}, 0.3f,
                      Ease::OutBack);
        // Each showing adds a new picture under a guide that persists, so each must be removed
        // again or they would pile up.
        GameObject::Destroy(copy->gameObject(), 3.f);
    }
    if (auto* canvas = gameObject()->GetComponent<ui::Canvas>()) canvas->SetEnabled(true);
}

void CanvasGuiController::HideImageGui() {
    // Only the canvas component is switched off. The object stays active, and Showing reads this
    // same flag.
    if (auto* canvas = gameObject()->GetComponent<ui::Canvas>()) canvas->SetEnabled(false);
}

CanvasGuiController* CanvasGuiController::Ensure() {
    if (Instance) return Instance;
    ui::Canvas* canvas = ui::Canvas::CreateRoot("CanvasGuiController", 1001);
    Transform* t = canvas->transform();
    GameObject* root = canvas->gameObject();
    // Its own backdrop: the tips sit on a calm card over the fade.
    ui::Image* back =
        UIKit::Panel(t, "Backdrop", {0.5f, 0.5f}, {1, 1}, {0, 0}, Color{0.27f, 0.12f, 0.36f, 1});
    ui::RectTransform::Of(back->gameObject())->Stretch();
    ui::Image* card = UIKit::Panel(t, "Card", {0.5f, 0.5f}, {600, 620}, {0, 40}, UIKit::kPanel);
    UIKit::Slice(card, "Art/PlayScene/UI/Panel.svg", 0.25f, 40);
    UIKit::Label(card->transform(), "Title", "Tip", 48, {0.5f, 0.5f}, {520, 64}, {0, 250}, UIKit::kText);
    GameObject* guide = UIKit::Group(card->transform(), "objGuide", {0.5f, 0.5f}, {300, 300}, {0, 40});
    ui::Text* text =
        UIKit::Label(card->transform(), "txtGui", "", 34, {0.5f, 0.5f}, {540, 120}, {0, -200}, UIKit::kText);
    // The size then follows the text's length between 18 and 36, so long tips still fit the box.
    text->resizeTextForBestFit = true;
    text->resizeTextMinSize = 18;
    text->resizeTextMaxSize = 36;
    // The word must be in the label before the animation's Awake runs, which takes it as the base
    // for its dots.
    ui::Text* loading = UIKit::Label(t, "Loading", "Loading", 36, {0.5f, 0}, {400, 60}, {0, 120});
    loading->gameObject()->AddComponent<LoadingTextAnimation>();

    auto* controller = root->AddComponent<CanvasGuiController>();
    controller->objGuide = guide;
    controller->txtGui = text;
    // Each tip's picture: the piece or booster it talks about.
    controller->objArrGuide = {"Prefabs/Cookies/blue",
                               "Prefabs/Cookies/green_bomb_breaker",
                               "Prefabs/Cookies/rainbow",
                               "Prefabs/Cookies/orange_row_breaker",
                               "Prefabs/Cookies/purple_x_breaker",
                               "Prefabs/Items/rock_candy_1",
                               "Prefabs/Items/marshmallow",
                               "Prefabs/Items/cage_1",
                               "Prefabs/Items/collectible_1",
                               "Prefabs/Items/collectible_2",
                               "Prefabs/Items/rock_candy_2",
                               "Prefabs/PlayScene/UI/StarGold",
                               "Prefabs/Cookies/red_column_breaker",
                               "Prefabs/Cookies/yellow_row_breaker",
                               "Prefabs/Cookies/rainbow",
                               "Prefabs/Cookies/blue_x_breaker"};
    // A new screen starts hidden; ShowImageGui turns it on.
    canvas->SetEnabled(false);
    return controller;
}

// --- loading text --------------------------------------------------------------------------------

void LoadingTextAnimation::Awake() {
    if (!label) label = gameObject()->GetComponent<ui::Text>();
    const std::string base = label ? label->text : std::string();
    // The fourth text repeats the second, so the dots go 1, 2, 3, 2 and back to 1 without a jump.
    m_texts = {base + " .", base + " ..", base + " ...", base + " .."};
}

void LoadingTextAnimation::OnEnable() {
    StartCoroutine(Cycle());
}

Routine LoadingTextAnimation::Cycle() {
    // Relies on Awake having filled m_texts, since an empty list would break both the index and
    // the remainder. With four texts k runs 0, 1, 2, 3, 0 and the loop has no end of its own.
    for (size_t k = 0;; k = (k + 1) % m_texts.size()) {
        if (auto* l = label.get()) l->text = m_texts[k];
        co_await WaitForSeconds(0.1f);
    }
}
