/*
 * Shows the game's own promoted apps as full-screen cards, countdown "videos" and a banner, with
 * no advert network behind them. Requesting a card sets a flag, showing one uses the flag up, and
 * OpenCard builds a canvas from the registered template and hands it the next app in turn. Cards
 * and banner share one app list and one turn counter. From there the card runs itself: Update
 * drives the countdown, and the card ends through Finish or the close button. The canvas name is
 * the shared sign that a card is up, so whatever ends a card must also rename its canvas.
 */
#include "game/ads/HouseAdverts.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include <nlohmann/json.hpp>

#include "engine/core/Debug.h"
#include "engine/core/Sprite.h"
#include "engine/core/Templates.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/services/Analytics.h"
#include "engine/services/Services.h"
#include "engine/time/Time.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/audio/AudioManager.h"
#include "game/data/StoreKeys.h"
#include "game/hud/UIKit.h"
#include "game/online/ControllerServer.h"
#include "game/play/Configure.h"

using namespace engine;
using namespace UIKit;

namespace {

const Vector2 kMid{0.5f, 0.5f};
const Color kInk{0.3f, 0.15f, 0.3f, 1};
const Color kSoftInk{0.45f, 0.35f, 0.5f, 1};

// Sprites are cached by path alone, so the size given at the first call for a path holds for all
// later ones. Callers of the same art should pass the same size, as the icons do with 2.8 by 2.8.
SpriteRef Art(const std::string& path, Vector2 size) {
    static std::map<std::string, SpriteRef> cache;
    SpriteRef& s = cache[path];
    if (!s) {
        auto made = std::make_shared<Sprite>();
        made->path = path;
        made->size = size;
        s = made;
    }
    return s;
}

ui::Image* Picture(Transform* parent, const std::string& name, const std::string& art, Vector2 artSize,
                   Vector2 anchor, Vector2 size, Vector2 position) {
    ui::Image* img = Panel(parent, name, anchor, size, position, Color::White());
    img->sprite = Art(art, artSize);
    img->preserveAspect = true;
    // Pictures let touches through, so an icon lying on the banner does not take the tap meant for
    // the strip behind it.
    img->raycastTarget = false;
    return img;
}

std::string OwnPackage() {
    // With no Configure the result is empty, which leaves nothing extra out of the list, as
    // ParseAppList drops empty packages anyway.
    return Configure::instance ? Configure::instance->strPackageId : std::string();
}

// Art ships only for the built-in apps, so an icon is found by matching the package against that
// table. An empty result makes the card fall back to the name's initial.
std::string IconOf(const std::string& package) {
    for (const PromotedApp& a : HouseAdverts::BuiltInApps())
        if (a.package == package) return a.icon;
    return {};
}

// The card: a full-screen backdrop over everything, the app's icon, name and text, and the
// controls of a full-screen card or of a video.
GameObject* MakeCard(Transform* parent) {
    GameObject* root = GameObject::Create("HouseAdvert", parent);
    auto* rootRt = ui::RectTransform::Of(root);
    rootRt->Stretch();
    ui::Image* backdrop = root->AddComponent<ui::Image>();
    backdrop->sprite = Art("Art/Adverts/Backdrop.svg", {7.2f, 12.8f});
    backdrop->raycastTarget = true;  // the card takes every touch while it is up
    auto* card = root->AddComponent<HouseAdvertCard>();
    Transform* t = root->transform();
    // The buttons hold a handle, not the bare pointer, and look the card up at each click, so a
    // click that comes after the card is gone does nothing.
    Handle<HouseAdvertCard> self = card;
    auto call = [self](void (HouseAdvertCard::*f)()) {
        return [self, f] {
            if (HouseAdvertCard* c = self.get()) (c->*f)();
        };
    };

    // The "advert" tag: the player always knows this is one.
    ui::Image* tag = Panel(t, "Tag", {0, 1}, {230, 54}, {140, -56}, Color{1, 1, 1, 0.92f});
    Slice(tag, "Art/PlayScene/UI/Button.svg", 0.3f, 16);
    tag->raycastTarget = false;
    Label(tag->transform(), "Text", "AD  ·  our games", 24, kMid, {230, 54}, {0, 0}, kInk);

    ui::Image* panel = Panel(t, "Card", kMid, {620, 860}, {0, -10}, kPanel);
    Slice(panel, "Art/PlayScene/UI/Panel.svg", 0.25f, 40);
    Transform* p = panel->transform();
    Picture(p, "Sunburst", "Art/Adverts/Sunburst.svg", {4.8f, 4.8f}, kMid, {500, 500}, {0, 210});
    card->imgIcon =
        Picture(p, "Icon", "Art/Adverts/IconGeneric.svg", {2.8f, 2.8f}, kMid, {290, 290}, {0, 210});
    // The initial lies over the generic icon and starts empty; Show fills it for an app that has
    // no art of its own.
    ui::Text* letter = Label(p, "IconLetter", "", 120, kMid, {290, 290}, {0, 214}, Color::White());
    letter->outlineWidth = 4;
    letter->outlineColor = Color{0.55f, 0.2f, 0.45f, 1};
    card->txtIconLetter = letter;
    card->txtName = Label(p, "Name", "", 50, kMid, {560, 70}, {0, 8}, kInk);
    ui::Text* description = Label(p, "Description", "", 30, kMid, {520, 130}, {0, -90}, kSoftInk);
    description->bold = false;
    description->horizontalOverflow = ui::HorizontalWrapMode::Wrap;
    card->txtDescription = description;
    ui::AnimatedButton* get = Button(p, "BtnGet", "Get it free", kMid, {440, 110}, {0, -240}, kButtonGreen,
                                     call(&HouseAdvertCard::OnClickBtn_Get));
    if (auto* label = get->transform()->Find("Text"))
        label->gameObject()->GetComponent<ui::Text>()->fontSize = 40;
    card->txtRewardHint = Label(p, "RewardHint", "", 26, kMid, {560, 40}, {0, -350}, kSoftInk);

    // Video: the countdown ring in the corner and the skip button under the card.
    GameObject* timer = Group(t, "Countdown", {1, 1}, {120, 120}, {-80, -80});
    Picture(timer->transform(), "RingBack", "Art/Adverts/RingBack.svg", {1.2f, 1.2f}, kMid, {120, 120},
            {0, 0});
    ui::Image* ring =
        Picture(timer->transform(), "Ring", "Art/Adverts/Ring.svg", {1.2f, 1.2f}, kMid, {120, 120}, {0, 0});
    // Update sets the fill to the share of time left: with 6 of 15 seconds to go the ring is 0.4
    // full.
    ring->type = ui::Image::Type::Filled;
    ring->fillMethod = ui::Image::FillMethod::Radial360;
    ring->fillOrigin = 2;  // from the top
    ring->fillClockwise = false;
    card->imgRing = ring;
    ui::Text* seconds =
        Label(timer->transform(), "Seconds", "15", 46, kMid, {120, 120}, {0, 0}, Color::White());
    seconds->outlineWidth = 3;
    seconds->outlineColor = Color{0.36f, 0.18f, 0.42f, 1};
    card->txtCountdown = seconds;
    // Built visible like the rest of the template; Show hides it and Update brings it back once
    // skipping is allowed.
    card->objSkip = Button(t, "BtnSkip", "Skip", kMid, {260, 90}, {0, -520}, Color{1, 1, 1, 0.95f},
                           call(&HouseAdvertCard::OnClickBtn_Skip))
                        ->gameObject();
    if (auto* label = card->objSkip.get()->transform()->Find("Text"))
        label->gameObject()->GetComponent<ui::Text>()->color = kInk;

    // Full-screen card: the close button in the corner.
    ui::AnimatedButton* close = Button(t, "BtnClose", "", {1, 1}, {96, 96}, {-76, -76}, Color::White(),
                                       call(&HouseAdvertCard::OnClickBtn_Close));
    ui::Image* closeImg = close->gameObject()->GetComponent<ui::Image>();
    closeImg->sprite = Art("Art/Adverts/Close.svg", {0.96f, 0.96f});
    closeImg->type = ui::Image::Type::Simple;
    card->objClose = close->gameObject();
    return root;
}

// The banner sits in the bottom right corner, clear of the hint button on the left.
GameObject* MakeBanner(Transform* parent) {
    GameObject* root = GameObject::Create("HouseBanner", parent);
    // Placed by its centre from the bottom right corner: 284 minus half the width of 540 leaves 14
    // units to the right edge, and 62 minus half the height of 100 leaves 12 below.
    ui::RectTransform::Of(root)->Place({1, 0}, kMid, {540, 100}, {-284, 62});
    ui::Image* bg = root->AddComponent<ui::Image>();
    bg->color = Color{0.98f, 0.93f, 0.86f, 0.97f};
    Slice(bg, "Art/PlayScene/UI/Panel.svg", 0.25f, 22);
    // The whole strip is the button, not just the green "Get" plate, which lets touches through.
    // RequestBanner adds the click listener, since the app is not known here.
    root->AddComponent<ui::AnimatedButton>();
    Transform* t = root->transform();
    Picture(t, "Icon", "Art/Adverts/IconGeneric.svg", {2.8f, 2.8f}, {0, 0.5f}, {80, 80}, {56, 0});
    Label(t, "Name", "", 28, {0, 0.5f}, {300, 40}, {256, 14}, kInk)->alignment = ui::TextAnchor::MiddleLeft;
    ui::Text* tagLine = Label(t, "Tag", "AD  ·  our games", 20, {0, 0.5f}, {300, 30}, {256, -20}, kSoftInk);
    tagLine->alignment = ui::TextAnchor::MiddleLeft;
    tagLine->bold = false;
    ui::Image* get = Panel(t, "Get", {1, 0.5f}, {110, 60}, {-72, 0}, kButtonGreen);
    Slice(get, "Art/PlayScene/UI/Button.svg", 0.3f, 18);
    get->raycastTarget = false;
    Label(get->transform(), "Text", "Get", 28, kMid, {110, 60}, {0, 0});
    return root;
}

}  // namespace

// --- the list -----------------------------------------------------------------------------------

std::vector<PromotedApp> HouseAdverts::BuiltInApps() {
    // This list must keep at least one entry: it is the fallback when no stored list is usable,
    // and NextApp divides by the list's size.
    return {
        {"org.sweetfall.orchard", "Candy Orchard", "Grow a garden of sweets, one match at a time.",
         "Art/Adverts/IconOrchard.svg"},
        {"org.sweetfall.comets", "Cookie Comets", "Fling cookies across the stars in quick arcade rounds.",
         "Art/Adverts/IconComets.svg"},
        {"org.sweetfall.gummies", "Gummy Garage", "Build wobbly gummy cars and race them down the hill.",
         "Art/Adverts/IconGummies.svg"},
    };
}

std::vector<PromotedApp> HouseAdverts::ParseAppList(std::string_view text, std::string_view ownPackage) {
    std::vector<PromotedApp> out;
    // The last argument turns exceptions off, so empty or broken text gives a discarded value,
    // which is tested below.
    auto doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("data") || !doc["data"].is_array())
        return out;
    for (const auto& e : doc["data"]) {
        if (!e.is_object()) continue;
        // A field that is missing or not a string reads as empty text; asking a number for its
        // string would throw.
        auto text_ = [&e](const char* key) {
            auto it = e.find(key);
            return it != e.end() && it->is_string() ? it->get<std::string>() : std::string();
        };
        PromotedApp app{text_("package"), text_("name"), text_("description"), {}};
        // An entry without a usable package has no store page to open, and the game should not
        // promote itself. Without a name the package stands in: an entry holding just "package":
        // "a.b" is listed as "a.b".
        if (app.package.empty() || app.package == "null" || app.package == ownPackage) continue;
        if (app.name.empty()) app.name = app.package;
        app.icon = IconOf(app.package);
        out.push_back(std::move(app));
    }
    return out;
}

HouseAdverts::HouseAdverts() {
    // The stored list goes first and the built-in one fills in if it gave nothing. From here on
    // m_apps is not empty, because TakeStoredList replaces it only with a list that has entries.
    TakeStoredList();
    if (m_apps.empty()) m_apps = BuiltInApps();
    m_listListener = ControllerServer::OnAppListChanged.Add([this] { TakeStoredList(); });
}

HouseAdverts::~HouseAdverts() {
    // The listener holds this object's pointer, so it must be gone before the object is.
    ControllerServer::OnAppListChanged.Remove(m_listListener);
}

// Runs at construction and again whenever the server's list changes. An unreadable or empty list
// leaves the present apps and the turn as they are; a good one starts again from its first app.
void HouseAdverts::TakeStoredList() {
    auto listed = ParseAppList(StoreKeys::DATA_LIST_APP.Get(), OwnPackage());
    if (listed.empty()) return;
    m_apps = std::move(listed);
    m_next = 0;
}

// Hands out the apps in a circle: with three apps the counter values 0, 1, 2, 3 give the first,
// second, third and first again. The reference points into m_apps and dies when TakeStoredList
// replaces the list, so callers copy what they need for later.
const PromotedApp& HouseAdverts::NextApp() {
    const PromotedApp& app = m_apps[m_next % m_apps.size()];
    m_next += 1;
    return app;
}

// --- showing ------------------------------------------------------------------------------------

bool HouseAdverts::CardShowing() {
    // Looks for the canvas by name, which is why a closing card renames its canvas. While this is
    // true, neither kind of card counts as loaded, so two cards cannot be opened over each other
    // through the show calls.
    return GameObject::Find(std::string(kCanvasName)) != nullptr;
}

GameObject* HouseAdverts::OpenCard(bool video) {
    ui::Canvas* canvas = ui::Canvas::CreateRoot(kCanvasName, 100);
    GameObject* card = Templates::Instantiate(kCardTemplate, canvas->transform());
    if (!card) {
        // The empty canvas must go, or its name would keep CardShowing true and hold back further
        // cards.
        engine::Destroy(canvas->gameObject());
        return nullptr;
    }
    // The turn is taken only once the card exists, so a failed opening does not pass over an app.
    card->GetComponent<HouseAdvertCard>()->Show(NextApp(), video);
    return card;
}

void HouseAdverts::ShowInterstitial() {
    if (!InterstitialLoaded()) return;
    // One request is good for one showing; the next needs a new RequestInterstitial.
    m_interstitialLoaded = false;
    OpenCard(false);
}

// Neither callback runs when nothing is loaded, so callers ask RewardedLoaded first.
void HouseAdverts::ShowRewarded(Callback finished, Callback skipped) {
    if (!RewardedLoaded()) return;
    m_rewardedLoaded = false;
    if (GameObject* card = OpenCard(true)) {
        auto* c = card->GetComponent<HouseAdvertCard>();
        // The callbacks may be set after Show has already run the first Update, because at that
        // moment the full fifteen seconds are left and the video cannot finish yet.
        c->onFinished = std::move(finished);
        c->onSkipped = std::move(skipped);
    }
}

void HouseAdverts::RequestBanner() {
    // A banner that exists is kept, along with the app it names, even when the list changes later.
    if (m_banner) return;
    ui::Canvas* canvas = ui::Canvas::CreateRoot(kBannerCanvasName, 90);
    GameObject* banner = Templates::Instantiate(kBannerTemplate, canvas->transform());
    if (!banner) return;
    const PromotedApp& app = NextApp();
    if (ui::Text* name = TextAt(banner, "Name")) name->text = app.name;
    if (GameObject* icon = ObjectAt(banner, "Icon"); icon && !app.icon.empty())
        icon->GetComponent<ui::Image>()->sprite = Art(app.icon, {2.8f, 2.8f});
    // Copied for the listener, which outlives this call, while the app reference would not survive
    // a new list.
    const std::string package = app.package;
    banner->GetComponent<ui::AnimatedButton>()->onClick.AddListener([package] {
        Analytics::Current().AdEvent("clicked", "banner", "house", package);
        const std::string url = StorePageUrl(package);
        if (!url.empty()) Platform::Current().OpenURL(url);
    });
    m_banner = canvas->gameObject();
    canvas->gameObject()->SetActive(false);  // hidden until asked for
}

bool HouseAdverts::HasBanner() const {
    // Tells whether the banner has been built, not whether it can be seen; it is true for a hidden
    // one too.
    return bool(m_banner);
}

void HouseAdverts::SetBannerVisible(bool visible) {
    if (GameObject* b = m_banner.get()) b->SetActive(visible);
}

// Has to run before the first card or banner is asked for, since both are created by template
// path.
void HouseAdverts::RegisterTemplates() {
    Templates::Register(kCardTemplate, MakeCard);
    Templates::Register(kBannerTemplate, MakeBanner);
}

// --- the card -------------------------------------------------------------------------------------

void HouseAdvertCard::Show(const PromotedApp& shown, bool asVideo) {
    // The card keeps its own copy, because its buttons and analytics use the package long after
    // the caller's list may have changed.
    app = shown;
    video = asVideo;
    m_fStartTime = Time::time;
    if (ui::Text* t = txtName.get()) t->text = app.name;
    if (ui::Text* t = txtDescription.get()) t->text = app.description;
    if (ui::Image* icon = imgIcon.get(); icon && !app.icon.empty())
        icon->sprite = Art(app.icon, {2.8f, 2.8f});
    // With icon art the letter is cleared; without it, an app called "Puzzle Pond" shows a "P"
    // over the generic icon.
    if (ui::Text* letter = txtIconLetter.get())
        letter->text = app.icon.empty() && !app.name.empty() ? app.name.substr(0, 1) : std::string();
    if (GameObject* o = objClose.get()) o->SetActive(!video);
    if (GameObject* o = objSkip.get()) o->SetActive(false);
    // Found by the object name given in MakeCard, as is "Card" below; renaming either there would
    // silently lose this step.
    if (GameObject* o = ObjectAt(gameObject(), "Countdown")) o->SetActive(video);
    if (ui::Text* hint = txtRewardHint.get())
        hint->text = video ? "Reward in 15 s" : "From the makers of Sweetfall";
    if (GameObject* cardPanel = ObjectAt(gameObject(), "Card")) {
        // Starts slightly small and grows to full size; the OutBack curve overshoots a little
        // before it settles.
        cardPanel->transform()->localScale = {0.85f, 0.85f, 1};
        Tween::ScaleTo(cardPanel, Vector3::one(), 0.3f, Ease::OutBack);
    }
    Analytics::Current().AdEvent("show", video ? "rewarded" : "interstitial", "house", app.package);
    // Sets the countdown, ring and hint right away rather than a frame later. It needs the start
    // time set above, and returns at once for a full-screen card.
    Update();
}

float HouseAdvertCard::SecondsLeft() const {
    if (!video) return 0;
    // Worked out from the start time, not counted down, and held at zero: started at 100, it gives
    // 2.5 at 112.5 and 0 at 116.
    return std::max(0.f, HouseAdverts::kVideoSeconds - (Time::time - m_fStartTime));
}

void HouseAdvertCard::Update() {
    if (!video || m_bDone) return;
    const float left = SecondsLeft();
    // Rounded up, so the number reads 15 at the start, 11 with 10.2 seconds left, and 0 only when
    // the time is really over.
    const int shown = int(std::ceil(left));
    if (ui::Text* t = txtCountdown.get()) t->text = std::to_string(shown);
    if (ui::Image* ring = imgRing.get()) ring->fillAmount = left / HouseAdverts::kVideoSeconds;
    if (ui::Text* hint = txtRewardHint.get()) hint->text = "Reward in " + std::to_string(shown) + " s";
    // Time played is the full length minus what is left: 10.2 left means 4.8 played and no skip
    // yet, 10 left means 5 played and the button appears.
    const bool skippable = HouseAdverts::kVideoSeconds - left >= HouseAdverts::kSkipAfterSeconds;
    if (GameObject* o = objSkip.get(); o && o->activeSelf() != skippable) o->SetActive(skippable);
    // Finish sets m_bDone, so an Update that still comes before the card is destroyed stops at the
    // top and cannot report a second end.
    if (left <= 0) Finish(true);
}

void HouseAdvertCard::OnClickBtn_Get() {
    if (AudioManager::instance) AudioManager::instance->ButtonClickAudio();
    // The click is logged whether or not a store page can be opened. The card stays up and a
    // video's countdown goes on, so the reward still depends on Finish.
    Analytics::Current().AdEvent("clicked", video ? "rewarded" : "interstitial", "house", app.package);
    const std::string url = StorePageUrl(app.package);
    if (!url.empty()) Platform::Current().OpenURL(url);
}

void HouseAdvertCard::OnClickBtn_Skip() {
    if (!video || m_bDone) return;
    // The time is checked again here instead of trusting that the button was hidden.
    if (HouseAdverts::kVideoSeconds - SecondsLeft() < HouseAdverts::kSkipAfterSeconds) return;
    if (AudioManager::instance) AudioManager::instance->ButtonCloseAudio();
    Finish(false);
}

void HouseAdvertCard::OnClickBtn_Close() {
    // A video cannot be left this way; it must end through Finish so that one of its callbacks
    // runs.
    if (video || m_bDone) return;
    if (AudioManager::instance) AudioManager::instance->ButtonCloseAudio();
    m_bDone = true;
    Analytics::Current().AdEvent("closed", "interstitial", "house", app.package);
    // The parent is the canvas OpenCard made for this card; destroying it takes the card along. A
    // card without a parent removes just itself.
    GameObject* canvas = transform()->parent() ? transform()->parent()->gameObject() : gameObject();
    canvas->name = "HouseAdvertClosing";  // gone for CardShowing at once, destroyed at frame end
    engine::Destroy(canvas);
}

// Ends a video once, as finished or as skipped. The order matters: mark it done, take the callback
// out, rename and destroy the canvas, and call back last, when this card no longer stands in the
// way of the next.
void HouseAdvertCard::Finish(bool watched) {
    m_bDone = true;
    Analytics::Current().AdEvent(watched ? "finished" : "skipped", "rewarded", "house", app.package);
    // Taken out first: the callback may ask for the next video.
    AdvertProvider::Callback then = std::move(watched ? onFinished : onSkipped);
    // Both are emptied, so the callback that was not chosen cannot run later.
    onFinished = {};
    onSkipped = {};
    GameObject* canvas = transform()->parent() ? transform()->parent()->gameObject() : gameObject();
    // Must come before the callback: with the old name still in place, RewardedLoaded would stay
    // false inside it even after a new request.
    canvas->name = "HouseAdvertClosing";
    engine::Destroy(canvas);
    if (then) then();
}

std::string StorePageUrl(const std::string& package) {
    // Callers must test for an empty result before opening it.
    return ControllerServer::StorePageUrl(package);
}
