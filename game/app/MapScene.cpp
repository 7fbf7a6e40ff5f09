/*
 * Runs the scrolling level map of one world and builds its scene. Build creates the camera, the
 * canvases, the road, the level buttons and the HUD, fills in the handles of a MapScene kept
 * inactive, and activates it last. From then on the content's anchored y is the state that drives
 * the view: Cull, the camera and the "My level" button are worked out from it. The stored
 * LAST_CLICK_LEVEL ties level clicks, world switches and the avatar's place together, so it has to
 * be written before SetMePosition reads it. Popups are opened by template path but recognised by
 * their "(Clone)" object name.
 */
#include "game/app/MapScene.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/Resources.h"
#include "engine/core/Debug.h"
#include "engine/core/Decoration.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Templates.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/services/Adverts.h"
#include "engine/services/Analytics.h"
#include "engine/services/Services.h"
#include "engine/time/Time.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "game/app/AppUI.h"
#include "game/app/CameraFitting.h"
#include "game/app/LevelPopup.h"
#include "game/app/Popup.h"
#include "game/app/SettingsPopups.h"
#include "game/app/Transition.h"
#include "game/audio/AudioManager.h"
#include "game/data/Clock.h"
#include "game/data/GameData.h"
#include "game/data/StoreKeys.h"
#include "game/feedback/RatePopup.h"
#include "game/friends/FriendsKit.h"
#include "game/friends/MapFriends.h"
#include "game/hud/PlayScene.h"
#include "game/hud/UIAnimControllers.h"
#include "game/hud/UIKit.h"
#include "game/online/ClientGameController.h"
#include "game/online/ServerGameController.h"
#include "game/play/Configure.h"
#include "game/play/LevelLoader.h"
#include "game/play/PlayTemplates.h"

using namespace engine;
using AppUI::kMid;

namespace {

const Color kInk{0.3f, 0.1f, 0.25f, 1};

// Without game data, or with a stored value below 1, the answer is 1, so callers can use it as a
// level number straight away.
int Opened() {
    return GameData::instance ? std::max(1, GameData::instance->GetOpendedLevel()) : 1;
}

// "Prefabs/Popups/RankList" gives "RankList"; a path without a slash comes back whole.
std::string LastSegment(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Both names are tried because a popup's template may be called something else than its table
// entry: "MyInfor(Clone)" can also be open as "Profile(Clone)" when it came from
// "Prefabs/Popups/Profile".
bool PopupOpen(const std::string& objectName, const std::string& path) {
    return GameObject::Find(objectName) || (!path.empty() && GameObject::Find(LastSegment(path) + "(Clone)"));
}

// Breathes in scale (the glow under the current level).
class Pulse : public Behaviour {
protected:
    void Awake() override { Decoration::Mark(gameObject()); }
    void Update() override {
        // The scale swings between 0.92 and 1.08 and repeats about every 1.26 seconds (2 pi / 5).
        // It is computed from the clock, so no state is kept between frames.
        const float s = 1 + 0.08f * std::sin(Time::time * 5.f);
        transform()->localScale = {s, s, 1};
    }
};

// Bobs up and back, one second each way, linearly (the player's avatar).
class Bob : public Behaviour {
public:
    // The highest point of the bob, in the units of the anchored position, reached one second into
    // each cycle.
    float height = 20;

protected:
    void Awake() override { Decoration::Mark(gameObject()); }
    void Update() override {
        // A triangle wave: t runs from 0 to 2, so t = 0.5 and t = 1.5 both give half the height.
        // The anchored position is overwritten each frame, which is why MakeAvatar puts this on
        // the inner Body and leaves the outer object free for walking.
        const float t = std::fmod(Time::time, 2.f);
        const float y = t < 1 ? t : 2 - t;
        if (auto* rt = ui::RectTransform::Of(gameObject())) rt->SetAnchoredPosition({0, y * height});
    }
};

// The avatar walks in the road's coordinates (from the bottom of the content); tweens move
// local positions, which count from the middle of the avatar's parent.
void WalkTo(GameObject* avatar, Vector2 anchored, float seconds) {
    // The tween's target is the current local position plus the distance still to go in anchored
    // coordinates. With local y -500, anchored y 300 and a goal of 440, the avatar walks to local
    // y -360. The avatar must have a RectTransform.
    auto* rt = ui::RectTransform::Of(avatar);
    const Vector3 local = avatar->transform()->localPosition;
    const Vector2 now = rt->anchoredPosition();
    const Vector3 to{local.x + anchored.x - now.x, local.y + anchored.y - now.y, local.z};
    Tween::MovePath(avatar, {local, to}, seconds);
}

}  // namespace

// --- layout -------------------------------------------------------------------------------------

int MapLayout::World(const std::string& sceneName) {
    // The name has to match exactly. A scene that is none of the worlds counts as world 1, so
    // callers get a valid world in any case.
    for (int w = 1; w <= kWorlds; ++w)
        if (sceneName == SceneName(w)) return w;
    return 1;
}

// Out-of-range worlds are clamped instead of refused: 0 gives the first name and anything above
// kWorlds the last. The table needs an entry for each world up to kWorlds.
std::string MapLayout::SceneName(int w) {
    // Pointers rather than copies, so a name is read from Configure at the time of the call.
    static const std::string* const kNames[6] = {&Configure::WORLD_1, &Configure::WORLD_2,
                                                 &Configure::WORLD_3, &Configure::WORLD_4,
                                                 &Configure::WORLD_5, &Configure::WORLD_6};
    return *kNames[std::clamp(w, 1, kWorlds) - 1];
}

// Positions count from 1 within the world, and the result is measured from the bottom centre of
// the content. Position 1 sits half a step up, position 2 one and a half steps. The sideways swing
// completes one sine period per road segment, so the curve repeats with the pictures; at ten
// levels to a segment, position 4 lies about 0.95 kSwing to the right.
Vector2 MapLayout::ButtonAt(int p) {
    const float u = float(p - 1);
    return {kSwing * std::sin(u * 6.2831853f / float(kLevelsPerSegment)), kStep * (u + 0.5f)};
}

// --- level buttons ------------------------------------------------------------------------------

void UILevel::Setup(int levelNumber, MapScene* map) {
    // May be called again on the same button: AutoOpen does so after the unlock effect to restore
    // the face that belongs to the level's status.
    level = levelNumber;
    scriptComponent = map;
    if (auto* n = number.get()) n->text = std::to_string(level);
    const int opened = Opened();
    // The locked face is the default, which is why the last branch below sets just the status.
    const char* face = "Map/LevelLocked";
    if (level == opened) {
        status = MAP_LEVEL_STATUS::CURRENT;
        face = "Map/LevelCurrent";
    } else if (level < opened) {
        status = MAP_LEVEL_STATUS::OPENED;
        face = "Map/LevelOpened";
    } else {
        status = MAP_LEVEL_STATUS::LOCKED;
    }
    if (auto* bg = background.get()) bg->sprite = AppUI::Art(face);
    // The glow is looked up by the child name MakeLevelButton gives it; a button without that
    // child simply has no glow.
    if (GameObject* glow = UIKit::ObjectAt(gameObject(), "Particle"))
        glow->SetActive(status == MAP_LEVEL_STATUS::CURRENT);

    ui::Image* stars[3] = {star1.get(), star2.get(), star3.get()};
    // The current level normally hides its stars. The last level of the game is the exception and
    // shows them even while it is the current one.
    const bool showStars =
        status == MAP_LEVEL_STATUS::OPENED || (status == MAP_LEVEL_STATUS::CURRENT && level == kMaxLevel);
    // With 2 stars, slots 0 and 1 turn gold and slot 2 gets the empty picture. A value outside 1
    // to 3 leaves the sprites untouched.
    const int s = GameData::instance ? GameData::instance->GetLevelStar(level) : 0;
    for (int k = 0; k < 3; ++k) {
        if (!stars[k]) continue;
        stars[k]->gameObject()->SetActive(showStars);
        // No stars yet: the template's empty slots stay.
        if (s >= 1 && s <= 3)
            stars[k]->sprite =
                PlayTemplates::SpriteFor(k < s ? Configure::StarGold() : "Prefabs/PlayScene/UI/StarSlot");
    }
}

void UILevel::LevelClick() {
    // The sound comes before the checks, so a locked level also clicks audibly.
    if (AudioManager::instance) AudioManager::instance->ButtonClickAudio();
    if (status == MAP_LEVEL_STATUS::LOCKED) return;
    MapScene* map = scriptComponent.get();
    // While AutoOpen runs it relies on the loader's level and opens the popup itself, so a click
    // must not change the level underneath it.
    if (map && map->AutoOpenRunning()) return;
    // Stored before SetMePosition below, which reads this key to decide where the avatar stands.
    StoreKeys::LAST_CLICK_LEVEL.Set(level);
    PlayerPrefs::Save();
    if (map) map->SetMePosition();
    // The loader learns the chosen level even when there is no level resource for it; the load
    // itself is skipped in that case.
    if (LevelLoader* loader = LevelLoader::instance) {
        loader->level = level;
        if (Resources::Exists("Levels/" + std::to_string(level))) loader->LoadLevel(false);
    }
    if (map) map->ShowLevelPopupFromLevelUI();
}

// --- camera -------------------------------------------------------------------------------------

void LineMapCameraController::Start() {
    const int w = MapLayout::World(SceneManager::GetActiveSceneName());
    // The limit tables are indexed from 0, worlds from 1. In a scene with another name the limits
    // keep their previous values.
    if (SceneManager::GetActiveSceneName().find("MapScene_World") != std::string::npos) {
        m_iLimitCameraCur = ILIMIT_CAMERA[w - 1];
        m_iLimitCanvasCur = ILIMIT_CANVAS[w - 1];
    }
    if (GameServer::Current().InternetReachable()) Adverts::Current().ShowBanner(false);
    CameraPosUpdate();
}

// Scales the scroll offset linearly to the camera's height. The content moves down (negative y) as
// the player climbs, hence the minus sign: an offset of -m_iLimitCanvasCur puts the camera at
// m_iLimitCameraCur, and half that offset at half the height. A canvas limit of 0 would divide by
// zero, so nothing moves then.
void LineMapCameraController::CameraPosUpdate() {
    auto* rt = content.get();
    if (!rt || m_iLimitCanvasCur == 0) return;
    const float y = -rt->anchoredPosition().y * float(m_iLimitCameraCur) / float(m_iLimitCanvasCur);
    Vector3 p = transform()->localPosition;
    transform()->localPosition = {p.x, y, p.z};
}

// --- world switch -------------------------------------------------------------------------------

bool SwitchWorldController::Shows(int w, int opened) {
    // World 1 can be entered at any time; a later world as soon as its first level is open. World
    // 2 therefore needs an opened level of at least kLevelsPerWorld + 1.
    return w == 1 || opened > MapLayout::kLevelsPerWorld * (w - 1);
}

// Stores the destination world and a level that lies within its reach, then starts the scene
// change. The order matters: the level is derived from the world just stored, and both are saved
// before the transition begins.
void SwitchWorldController::OnClickBtnSwitchWorld() {
    if (Transition::Running()) return;
    // The two fields count worlds from 0, while SceneName counts from 1. Just a step to a
    // neighbouring world changes the stored one.
    if (std::abs(pEToWorld - pEFromWorld) == 1)
        StoreKeys::LAST_WORLD.Set(MapLayout::SceneName(pEToWorld + 1));
    PlayerPrefs::Save();
    const int stored = MapLayout::World(StoreKeys::LAST_WORLD.Get());
    const int o = Opened();
    // The click level is the opened level, capped at the last level of the destination. A player
    // at kLevelsPerWorld + 5 who goes back to world 1 gets kLevelsPerWorld, so the map opens at
    // the top of that world.
    int click = o;
    if (stored < 6 && o > MapLayout::kLevelsPerWorld * stored) click = MapLayout::kLevelsPerWorld * stored;
    if (stored == 6 && o > kMaxLevel) click = kMaxLevel;
    StoreKeys::LAST_CLICK_LEVEL.Set(click);
    PlayerPrefs::Save();
    if (auto* t = gameObject()->GetComponent<SceneTransition>()) t->PerformTransition();
}

// --- wheel --------------------------------------------------------------------------------------

void WheelScroll::Update() {
    // A positive delta makes the velocity more negative, which moves the content down and brings
    // higher levels into view. The amount is added to the present velocity, so quick notches build
    // up speed.
    const float notches = Input::mouseScrollDelta();
    if (notches == 0) return;
    if (ui::ScrollRect* s = scroll.get()) {
        // A notch pushes the content like a flick: it glides and slows with the scroll's inertia.
        s->velocity.y -= notches * unitsPerNotch * 4.f;
    }
}

// --- the map --------------------------------------------------------------------------------------

void MapScene::Awake() {
    // A second map destroys itself and returns before touching Instance or the loader, so the
    // first one stays in charge.
    if (Instance && Instance != this) {
        GameObject::Destroy(gameObject());
        return;
    }
    Instance = this;
    Configure* config = Configure::instance;
    // A pending autoPopup holds a level number. The loader takes it as it is, while iCurLevelIndex
    // holds the position within the world, which is what LevelAt expects.
    if (config && LevelLoader::instance && config->autoPopup > 0)
        LevelLoader::instance->level = config->autoPopup;
    if (config && config->autoPopup > 0) iCurLevelIndex = MapLayout::Position(config->autoPopup);
}

void MapScene::OnDestroy() {
    // The check keeps a duplicate destroyed by Awake from clearing the Instance of the map that
    // remains.
    if (Instance == this) Instance = nullptr;
}

void MapScene::OnEnable() {
    // The callbacks capture this, so the returned ids are kept for OnDisable to unsubscribe with.
    m_coinListener = Rewards::Current().OnAddCoin().Add([this] { UpdateCoinAmountLabel(); });
    m_rateListener = RatePopupController::OnOpenLevelPopup.Add([this] { CheckOpenLevelPopup(); });
    m_avatarListener = ClientGameController::OnChangeAvatar.Add([this] { UpdateAvataForCharacterMe(); });
}

void MapScene::OnDisable() {
    if (m_coinListener >= 0) Rewards::Current().OnAddCoin().Remove(m_coinListener);
    if (m_rateListener >= 0) RatePopupController::OnOpenLevelPopup.Remove(m_rateListener);
    if (m_avatarListener >= 0) ClientGameController::OnChangeAvatar.Remove(m_avatarListener);
    // -1 stands for "not subscribed"; resetting the ids keeps a later OnDisable from removing a
    // listener twice.
    m_coinListener = m_rateListener = m_avatarListener = -1;
}

// Finds the badge by the path MakeAvatar builds. Before a client exists, the badge keeps the
// picture it was made with.
void MapScene::UpdateAvataForCharacterMe() {
    GameObject* me = objMeAvatarCharacter.get();
    const ClientGameController* client = ClientGameController::Instance;
    if (!me || !client) return;
    if (Transform* face = me->transform()->Find("Body/ImgAvatar"))
        if (auto* img = face->gameObject()->GetComponent<ui::Image>())
            img->sprite = FriendsKit::AvatarOf(client->pMe);
}

// Reads the real height of the scroll view, and falls back on the height Start derives from the
// screen shape when there is no scroll view.
float MapScene::ViewHeight() const {
    if (auto* s = scroll.get())
        if (auto* rt = ui::RectTransform::Of(s->gameObject())) return rt->size().y;
    return canvasHeight;
}

// Returns the content offset that puts a position in the middle of the view: 0 shows the bottom of
// the road, and more negative values show higher parts. With a view 1280 high, a button at y =
// 2000 gives 640 - 2000 = -1360, while one at y = 70 would give 570 and is held at 0.
float MapScene::ContentYFor(int position) const {
    const float h = ViewHeight();
    const float y = MapLayout::ButtonAt(std::clamp(position, 1, MapLayout::kLevelsPerWorld)).y;
    // Never past the ends of the road.
    const float lowest = -(MapLayout::ContentHeight() - h);
    // The clamp needs lowest to be no greater than 0, so the content must be at least as tall as
    // the view.
    return std::clamp(h * 0.5f - y, lowest, 0.f);
}

// The player's own level as far as this world can show it. Once the player has moved on to later
// worlds it is this world's last level, and in world 6 it never exceeds kMaxLevel.
int MapScene::TargetLevel() const {
    int o = Opened();
    if (o == 0) o = 1;
    if (world < 6 && o > MapLayout::kLevelsPerWorld * world) o = MapLayout::kLevelsPerWorld * world;
    if (world == 6 && o > kMaxLevel) o = kMaxLevel;
    return o;
}

// Takes a position within the world, not a level number. Child 0 of the container is a
// placeholder, so the position serves directly as the child index; out of range gives null.
UILevel* MapScene::LevelAt(int position) const {
    GameObject* container = levels.get();
    if (!container || position < 1) return nullptr;
    const auto& children = container->transform()->children();
    if (size_t(position) >= children.size()) return nullptr;
    return children[size_t(position)]->gameObject()->GetComponent<UILevel>();
}

void MapScene::Start() {
    // The canvas is 720 units wide, so a 1080 by 1920 screen is 1280 units high. The max guards
    // against dividing by a width of 0.
    canvasHeight = float(Screen::height) / float(std::max(1, Screen::width)) * 720.f;
    world = MapLayout::World(SceneManager::GetActiveSceneName());
    // This range decides which stored clicks and which friends belong on this map, so it must be
    // set before SetMePosition and ShowFriendsAvatars run.
    iMinLevelOfWorld = MapLayout::FirstLevel(world);
    iMaxLevelOfWorld = iMinLevelOfWorld + MapLayout::kLevelsPerWorld - 1;
    UpdateCoinAmountLabel();

    // The star prompt first when it is due (its closing then opens the level popup); otherwise
    // the level popup of a win or replay opens by itself.
    m_bIsNeedShowRate = RatePopups::ShowStarPromptOnMapStart(*this);
    if (!m_bIsNeedShowRate) CheckAutoOpen();

    // The total covers the levels of all worlds up to the opened one, not just the world on
    // screen.
    int stars = 0;
    if (GameData::instance)
        for (int l = 1; l <= std::min(Opened(), kMaxLevel); ++l) stars += GameData::instance->GetLevelStar(l);
    if (auto* t = starText.get()) t->text = UIKit::Grouped(stars);

    // A click stored in another world has no button here, so the target level takes its place.
    int click = StoreKeys::LAST_CLICK_LEVEL.Get(Opened());
    if (click < iMinLevelOfWorld || click > iMaxLevelOfWorld) click = TargetLevel();
    if (auto* content = scrollContent.get())
        content->SetAnchoredPosition({0, ContentYFor(MapLayout::Position(click))});
    // The camera is brought in line directly, without waiting for the player to scroll.
    if (GameObject* cam = objMainCamera.get())
        if (auto* follow = cam->GetComponent<LineMapCameraController>()) follow->CameraPosUpdate();
    // Needs the scroll position set above. It switches on the buttons and road pictures in view
    // before the first Update.
    Cull();

    SetMePosition();
    UpdateAvataForCharacterMe();
    // Drawn once with what the client already holds; the coroutine below draws again when the
    // server data is complete.
    ShowFriendsAvatars();
    StartCoroutine(FriendsAvatarsWhenListed());
    StartCoroutine(DailyRewardCheck());
    if (GameServer::Current().InternetReachable())
        Analytics::Current().LogEvent("screen_view", {{"screen", "MapScene"}});
    if (GameObject* rate = objBtnRateOnMap.get()) {
        const int maxRate = Configure::instance ? Configure::instance->iMax_RateCount : 5;
        // With the default of 5 the button shows from opened level 6 on, while fewer than 10
        // ratings are counted.
        rate->SetActive(Opened() > 5 && StoreKeys::RATE_COUNT.Get() < 2 * maxRate);
    }
}

void MapScene::CheckAutoOpen() {
    Configure* c = Configure::instance;
    // Start and the rate popup's event both lead here, so m_autoOpen keeps a second AutoOpen from
    // running beside the first. An autoPopup past kMaxLevel opens nothing.
    if (!m_autoOpen && c && c->autoPopup >= 1 && c->autoPopup <= kMaxLevel) StartCoroutine(AutoOpen());
}

void MapScene::CheckOpenLevelPopup() {
    CheckAutoOpen();
}

// Plays the unlocking of a level in about four seconds: locked face, burst, real face, the
// avatar's walk, then the level popup. The button is held by a Handle and looked up again after
// the waits, since it may be gone by then.
Routine MapScene::AutoOpen() {
    m_autoOpen = true;
    Handle<UILevel> target = LevelAt(iCurLevelIndex);
    co_await NextFrame();
    if (UILevel* l = target.get()) {
        // Setup has already given the button its real face; it is put back to locked so that the
        // burst has something to unlock.
        if (auto* bg = l->background.get()) bg->sprite = AppUI::Art("Map/LevelLocked");
        // The button may lie outside the range Cull has switched on.
        l->gameObject()->SetActive(true);
    }
    if (LevelLoader* loader = LevelLoader::instance)
        if (Resources::Exists("Levels/" + std::to_string(loader->level))) loader->LoadLevel(false);
    co_await WaitForSeconds(0.75f);
    if (UILevel* l = target.get()) {
        if (GameObject* unlock =
                Templates::Instantiate("Prefabs/MapScene/LevelActiveAction", l->transform())) {
            // Index 1 places the burst just after the glow and before the button face, so the
            // number and stars are drawn over it.
            unlock->transform()->SetSiblingIndex(1);
            co_await NextFrame();
            if (auto* action = unlock->GetComponent<LevelActiveActionController>())
                action->runLevelActiveAction();
        }
    }
    co_await WaitForSeconds(1.5f);
    if (UILevel* l = target.get()) {
        l->Setup(l->level, this);  // the face of its real status, once unlocked
        if (GameObject* me = objMeAvatarCharacter.get())
            WalkTo(me,
                   MapLayout::ButtonAt(MapLayout::Position(l->level)) + Vector2{0, MapLayout::kAvatarLift},
                   1.f);
        // Stored so that a later SetMePosition leaves the avatar on the level it is walking to.
        if (LevelLoader::instance) StoreKeys::LAST_CLICK_LEVEL.Set(LevelLoader::instance->level);
        PlayerPrefs::Save();
    }
    co_await WaitForSeconds(1.2f);
    if (!GameObject::Find("LevelPopup(Clone)")) ShowLevelPopupFromLevelUI();
    co_await WaitForSeconds(0.5f);
    // Cleared at the very end: until then SetMePosition does not send the avatar to the next
    // world, and m_autoOpen makes LevelClick ignore presses.
    if (Configure* c = Configure::instance) c->autoPopup = 0;
    m_autoOpen = false;
}

// Puts the avatar at the last clicked level at once, without a walk. A click outside this world
// falls back on the target level, as in Start.
void MapScene::SetMePosition() {
    GameObject* me = objMeAvatarCharacter.get();
    if (!me) return;
    int click = StoreKeys::LAST_CLICK_LEVEL.Get(Opened());
    if (click < iMinLevelOfWorld || click > iMaxLevelOfWorld) click = TargetLevel();
    // A walk still in progress would go on moving the avatar away from the place set below.
    Tween::Kill(me);
    const Vector2 at = MapLayout::ButtonAt(MapLayout::Position(click)) + Vector2{0, MapLayout::kAvatarLift};
    if (auto* rt = ui::RectTransform::Of(me)) rt->SetAnchoredPosition(at);
    // The label names the highest opened level, which can differ from the level the avatar stands
    // on.
    if (auto* label = UIKit::TextAt(me, "Body/Level")) label->text = "Level " + std::to_string(Opened());
    // With an automatic opening pending, AutoOpen does the walking, and a second walk would
    // compete with it.
    if (!Configure::instance || Configure::instance->autoPopup == 0) StartCoroutine(WalkToNextWorld());
}

// Rebuilds the figures from scratch, so it can be called repeatedly without doubling anyone.
void MapScene::ShowFriendsAvatars() {
    GameObject* parent = pObjAvataParrent.get();
    const ClientGameController* client = ClientGameController::Instance;
    if (!parent || !client) return;
    for (auto& old : arrObjFriendsAvatarCharacter)
        if (GameObject* g = old.get()) {
            // Hidden at once, so the old figure's disappearance does not hang on when Destroy
            // takes effect.
            g->SetActive(false);
            Destroy(g);
        }
    arrObjFriendsAvatarCharacter.clear();
    // The five random active players stand in just when the friends list is empty; the two lists
    // are never mixed.
    const PlayerList& source = !client->pList_UserFriends.empty() ? client->pList_UserFriends
                                                                  : client->pList_UserFriends_5RandomActive;
    for (const PlayerRef& p : source) {
        // Empty entries and players whose level belongs to another world get no figure.
        if (!p || p->iLevel < iMinLevelOfWorld || p->iLevel > iMaxLevelOfWorld) continue;
        auto* figure = AvatarCharacterController::Make(parent->transform(), "FriendAvatar");
        figure->SetDataInforUser(FriendsKit::AvatarOf(p), p->strCountry_Code, p->strName,
                                 "Level " + std::to_string(p->iLevel), std::to_string(p->iStar),
                                 std::to_string(p->iCoin));
        const Vector2 at = MapLayout::ButtonAt(MapLayout::Position(p->iLevel)) +
                           Vector2{80, 20};  // beside the button, free to press
        ui::RectTransform::Of(figure->gameObject())->SetAnchoredPosition(at);
        arrObjFriendsAvatarCharacter.push_back(figure->gameObject());
    }
    // The player's own figure stands in front of everyone's.
    if (GameObject* me = objMeAvatarCharacter.get()) me->transform()->SetAsLastSibling();
}

Routine MapScene::FriendsAvatarsWhenListed() {
    // The friends list of this run may arrive after the map has opened.
    while (!ServerGameController::Instance || !ServerGameController::Instance->bIsServerGameUserDone)
        co_await WaitForSeconds(0.5f);
    ShowFriendsAvatars();
}

// Two seconds after the avatar was placed, walks it to the button of the next world if the world's
// last level has been won.
Routine MapScene::WalkToNextWorld() {
    co_await WaitForSeconds(2.f);
    // Read after the wait, so a level clicked in the meantime counts.
    const int click = StoreKeys::LAST_CLICK_LEVEL.Get(Opened());
    GameObject* next = pTransSwitchWorld.get();
    GameObject* me = objMeAvatarCharacter.get();
    // The last level of a world is a multiple of kLevelsPerWorld; any other level ends the routine
    // here, as does a next-world button that is missing or hidden.
    if (!next || !me || !next->activeInHierarchy() || click % MapLayout::kLevelsPerWorld != 0) co_return;
    if (!GameData::instance || GameData::instance->GetLevelScore(click) <= 0) co_return;
    // The button's anchored position can be used for the avatar because both are measured from the
    // bottom centre of areas of the same size. The avatar stops 100 units above it.
    WalkTo(me, ui::RectTransform::Of(next)->anchoredPosition() + Vector2{0, 100}, 1.5f);
}

Routine MapScene::DailyRewardCheck() {
    // Once DAILY_REWARD_START is 1, the flag lets the check run a single time; on the very first
    // occasion it stays unset.
    if (isCheckReward) co_return;
    if (StoreKeys::DAILY_REWARD_START.Get() == 1) isCheckReward = true;
    const std::string last = StoreKeys::LAST_REWARD_TIME.Get();
    if (!last.empty()) {
        // The stored time may be written as a plain tick count or as a date text, and the second
        // form is tried when the first fails. If neither can be read, the reward counts as due.
        std::optional<int64_t> ticks = ParseTicksText(last);
        if (!ticks)
            if (auto t = ParseRoundTripText(last)) ticks = t->ticks;
        if (ticks) {
            // Whole hours, rounded down: 23 hours 59 minutes gives 23 and is too early. The
            // absolute value means a stored time lying ahead of the clock is judged by its
            // distance as well.
            const int64_t hours =
                std::llabs(Clock::Now().ticks - *ticks) / (LocalTime::kTicksPerSecond * 3600);
            if (hours < 24) co_return;
        }
    }
    if (StoreKeys::DAILY_REWARD_START.Get() != 1) {
        StoreKeys::DAILY_REWARD_START.Set(1);  // the very first occasion opens nothing
        PlayerPrefs::Save();
        co_return;
    }
    // Keeps the player from opening something else during the second before the reward popup
    // appears.
    if (GameObject* mask = m_ObjMaskDisableTouch.get()) mask->SetActive(true);
    co_await WaitForSeconds(1.f);
    DailyRewardsButtonClick();
    if (GameObject* mask = m_ObjMaskDisableTouch.get()) mask->SetActive(false);
}

void MapScene::Update() {
    // Runs each frame, but objects are switched just when the visible range changes.
    Cull();
    // The "back to my level" button shows while the target level is out of view.
    GameObject* found = foundTarget.get();
    auto* content = scrollContent.get();
    if (!found || !content) return;
    const float h = ViewHeight();
    // The offset that would centre the target level; the distance of the present offset from it
    // tells whether the level is in view.
    const float a = ContentYFor(MapLayout::Position(TargetLevel()));
    const float y = content->anchoredPosition().y;
    // With a view 1280 high and a = -2000, the target counts as near between -2440 and -1610. The
    // margins of 200 and 250 make the button appear before the level has wholly left the view.
    const bool near = y > a - h * 0.5f + 200 && y < a + h * 0.5f - 250;
    found->SetActive(!near);
}

// Keeps just the level buttons and road pictures around the view active, working from the scroll
// offset alone.
void MapScene::Cull() {
    auto* content = scrollContent.get();
    GameObject* container = levels.get();
    if (!content || !container) return;
    // The content hangs from its bottom edge, so the negated offset is the height on the road at
    // which the view begins.
    const float bottom = -content->anchoredPosition().y;
    const float top = bottom + ViewHeight();
    // The range is a little wider than the view, so that buttons are on before they scroll in.
    // With bottom at 10.5 steps and top at 19.2, positions 9 to 21 are active. The bounds allow
    // first to reach one past the last level and last to drop to 0, which makes the range empty
    // when the view is beyond the road's end.
    const int first =
        std::clamp(int(std::floor(bottom / MapLayout::kStep)) - 1, 1, MapLayout::kLevelsPerWorld + 1);
    const int last = std::clamp(int(std::ceil(top / MapLayout::kStep)) + 1, 0, MapLayout::kLevelsPerWorld);
    if (first != m_firstShown || last != m_lastShown) {
        const auto& children = container->transform()->children();
        // Starts at 1 to leave the placeholder child alone. Only buttons entering or leaving the
        // range are switched, so the remembered range must agree with what is really active;
        // MakeLevelButton therefore creates the buttons inactive.
        for (int p = 1; p < int(children.size()); ++p) {
            const bool want = p >= first && p <= last;
            const bool had = p >= m_firstShown && p <= m_lastShown;
            if (want != had) children[size_t(p)]->gameObject()->SetActive(want);
        }
        m_firstShown = first;
        m_lastShown = last;
    }
    const float segmentHeight = MapLayout::kStep * MapLayout::kLevelsPerSegment;
    // Both ends are clamped to existing pictures, so a view stretched past the road keeps the
    // outermost one. The list must not be empty; Build adds the segments before the map is
    // activated.
    const int s0 = std::clamp(int(std::floor(bottom / segmentHeight)), 0, int(segments.size()) - 1);
    const int s1 = std::clamp(int(std::floor(top / segmentHeight)), 0, int(segments.size()) - 1);
    if (s0 != m_firstSegment || s1 != m_lastSegment) {
        for (int s = 0; s < int(segments.size()); ++s)
            if (GameObject* g = segments[size_t(s)].get()) g->SetActive(s >= s0 && s <= s1);
        m_firstSegment = s0;
        m_lastSegment = s1;
    }
}

void MapScene::UpdateCoinAmountLabel() {
    if (auto* t = coinText.get())
        t->text = UIKit::Grouped(GameData::instance ? GameData::instance->GetPlayerCoin() : 0);
}

void MapScene::ShowLevelPopupFromLevelUI() {
    // A second click while the popup is open must not stack another one.
    if (GameObject::Find("LevelPopup(Clone)")) return;
    Popups::Current().Open(LevelPopupPath());
}

// Tells the caller whether there was a level popup to close. The first child of the "Help" object
// is hidden along with it.
bool MapScene::CloseLevelPopup() {
    if (!GameObject::Find("LevelPopup(Clone)")) return false;
    Popups::Current().Close("LevelPopup(Clone)");
    if (GameObject* help = GameObject::Find("Help"))
        if (!help->transform()->children().empty())
            help->transform()->children()[0]->gameObject()->SetActive(false);
    return true;
}

void MapScene::ButtonClickAudio() {
    if (AudioManager::instance) AudioManager::instance->ButtonClickAudio();
}

void MapScene::FoundTargetButtonClick() {
    auto* content = scrollContent.get();
    if (!content) return;
    const float a = ContentYFor(MapLayout::Position(TargetLevel()));
    // Two scrolls running together would pull the content to different places.
    if (m_scrolling) StopCoroutine(m_scrolling);
    m_scrolling = StartCoroutine(ScrollTo(std::min(a, 0.f)));
}

// Moves the content to y in a straight line over one second of fixed steps. From -3000 to -1000, a
// quarter of a second in, the content stands at -2500.
Routine MapScene::ScrollTo(float y) {
    Handle<ui::RectTransform> content = scrollContent;
    // Leftover speed from a flick would otherwise work against the scroll.
    if (auto* s = scroll.get()) s->StopMovement();
    const float from = content ? content->anchoredPosition().y : y;
    for (float t = Time::fixedDeltaTime;; t += Time::fixedDeltaTime) {
        auto* c = content.get();
        // The content is looked up at each step, since it may disappear between two waits.
        if (!c) co_return;
        const float k = std::min(t, 1.f);
        c->SetAnchoredPosition({c->anchoredPosition().x, from + (y - from) * k});
        if (GameObject* cam = objMainCamera.get())
            if (auto* follow = cam->GetComponent<LineMapCameraController>()) follow->CameraPosUpdate();
        if (k >= 1) break;
        co_await WaitForFixedUpdate();
    }
    m_scrolling = {};
}

// Opens a popup through the table below, using the first of its paths that has a template. When
// that popup is already open, nothing happens; the log line is reached when the name has no entry
// or none of its paths is registered.
void MapScene::OpenForeign(const char* objectName) {
    for (const auto& p : MapScenes::ForeignPopups()) {
        // Wrapped in a string so that the texts are compared and not the pointers.
        if (std::string(p.objectName) != objectName) continue;
        for (const char* path : p.paths) {
            if (!Templates::Has(path)) continue;
            if (!PopupOpen(objectName, path)) Popups::Current().Open(path);
            return;
        }
    }
    Debug::Log(std::string("MapScene: ") + objectName + " is not available yet");
}

void MapScene::CoinButtonClick() {
    OpenForeign("FreeCoinByVideo(Clone)");
}
void MapScene::LifeButtonClick() {
    // The life popup also stays shut while the free coin popup is open.
    if (!GameObject::Find("LifePopup(Clone)") && !GameObject::Find("FreeCoinByVideo(Clone)"))
        Popups::Current().Open("Prefabs/Popups/LifePopup");
}
void MapScene::DailyRewardsButtonClick() {
    OpenForeign("DailyRewardsPopup(Clone)");
}
void MapScene::SettingMapButtonClick() {
    if (!GameObject::Find("SettingMapPopup(Clone)")) Popups::Current().Open("Prefabs/Popups/SettingMapPopup");
}
void MapScene::LuckySpinButtonClick() {
    OpenForeign("LuckySpinPopup(Clone)");
}
void MapScene::PackageButtonClick() {
    if (!GameObject::Find("PackagePopup(Clone)")) Popups::Current().Open("Prefabs/Popups/PackagePopup");
}
void MapScene::OnClickBtn_MyInfor() {
    OpenForeign("MyInfor(Clone)");
}
void MapScene::OnClickBtn_FriendsList() {
    OpenForeign("FriendsList(Clone)");
}
void MapScene::OnClickBtn_RankList() {
    OpenForeign("RankList(Clone)");
}
void MapScene::ShowRatePopupNow() {
    OpenForeign("RatePopup(Clone)");
}

// --- building ---------------------------------------------------------------------------------------

namespace MapScenes {

// Each entry pairs a popup's object name with the template paths it may be registered under, in
// order of preference. The names must match the ones passed to OpenForeign and ForeignAvailable
// exactly, or the popup is treated as unavailable.
const std::vector<PopupPaths>& ForeignPopups() {
    static const std::vector<PopupPaths> kPopups = {
        {"DailyRewardsPopup(Clone)", {"Prefabs/Popups/DailyRewardsPopup", "Prefabs/Popups/DailyReward"}},
        {"LuckySpinPopup(Clone)", {"Prefabs/Popups/LuckySpinPopup", "Prefabs/Popups/LuckySpin"}},
        {"FreeCoinByVideo(Clone)", {"Prefabs/Popups/FreeCoinByVideo"}},
        {"RatePopup(Clone)", {"Prefabs/Popups/RatePopup"}},
        {"MyInfor(Clone)", {"Prefabs/Popups/MyInfor", "Prefabs/Popups/Profile"}},
        {"FriendsList(Clone)", {"Prefabs/Popups/FriendsList", "Prefabs/Popups/Friends"}},
        {"RankList(Clone)", {"Prefabs/Popups/RankList", "Prefabs/Popups/Rankings"}},
    };
    return kPopups;
}

namespace {

// The same search as OpenForeign, but without opening anything. Build calls it to set the state of
// the HUD buttons, so a template registered later does not change a button already built.
bool ForeignAvailable(const char* objectName) {
    for (const auto& p : ForeignPopups())
        if (std::string(p.objectName) == objectName)
            for (const char* path : p.paths)
                if (Templates::Has(path)) return true;
    return false;
}

// Builds one level button with its glow, face, number and stars. The order of the children
// matters: AutoOpen inserts its burst at index 1, between the glow and the face.
GameObject* MakeLevelButton(Transform* parent, int position, int world, MapScene* map) {
    const Vector2 at = MapLayout::ButtonAt(position);
    GameObject* go = UIKit::Group(parent, "Level" + std::to_string(position), {0.5f, 0}, {150, 150}, at);
    ui::Image* glow =
        AppUI::Picture(go->transform(), "Particle", "Map/CurrentGlow", kMid, {190, 190}, {0, 0});
    glow->gameObject()->AddComponent<Pulse>();
    ui::Image* face = UIKit::Panel(go->transform(), "Button", kMid, {124, 124}, {0, 0}, Color::White());
    face->preserveAspect = true;
    auto* button = face->gameObject()->AddComponent<ui::Button>();
    button->transition = ui::Selectable::Transition::Scale;
    button->pressedScale = 0.86f;
    ui::Text* number = AppUI::FitLabel(face->transform(), "Number", "", 44, kMid, {100, 56}, {0, 4});
    number->outlineWidth = 3;
    number->outlineColor = kInk;
    auto* level = go->AddComponent<UILevel>();
    level->background = face;
    level->number = number;
    level->button = button;
    Handle<ui::Image>* stars[3] = {&level->star1, &level->star2, &level->star3};
    // The stars sit at x -44, 0 and 44, the middle one 8 units lower than its neighbours.
    for (int k = 0; k < 3; ++k) {
        ui::Image* s = UIKit::Panel(go->transform(), "Star" + std::to_string(k + 1), kMid, {46, 46},
                                    {float(k - 1) * 44.f, k == 1 ? -62.f : -54.f}, Color::White());
        s->sprite = PlayTemplates::SpriteFor("Prefabs/PlayScene/UI/StarSlot");
        s->preserveAspect = true;
        // The stars overlap the button, so they must let presses through to it.
        s->raycastTarget = false;
        *stars[k] = s;
    }
    // The listener holds a Handle, so a press after the level is gone finds null and does nothing.
    Handle<UILevel> h = level;
    button->onClick.AddListener([h] {
        if (UILevel* l = h.get()) l->LevelClick();
    });
    // Comes after the handles are assigned, because Setup writes the number, face and stars
    // through them. Position 1 of world 2 becomes level kLevelsPerWorld + 1.
    level->Setup(MapLayout::kLevelsPerWorld * (world - 1) + position, map);
    go->SetActive(false);  // the map shows what is in view
    return go;
}

// Two nested objects share the movement: the outer one is placed and walked along the road, the
// inner Body bobs. "Body/ImgAvatar" and "Body/Level" are looked up by name elsewhere, so the names
// must stay.
GameObject* MakeAvatar(Transform* parent) {
    GameObject* avatar = UIKit::Group(parent, "MeAvatar", {0.5f, 0}, {120, 150}, {0, 0});
    GameObject* body = UIKit::Group(avatar->transform(), "Body", kMid, {120, 150}, {0, 0});
    body->AddComponent<Bob>();
    AppUI::Picture(body->transform(), "Picture", "Map/Avatar", kMid, {110, 130}, {0, 10});
    // The player's own avatar on a badge at the figure's side.
    AppUI::Picture(body->transform(), "ImgAvatar", "Avatars/Avatar1", kMid, {58, 58}, {44, 52});
    ui::Text* label = AppUI::FitLabel(body->transform(), "Level", "Level 1", 22, kMid, {140, 30}, {0, -64});
    label->outlineWidth = 2;
    label->outlineColor = kInk;
    return avatar;
}

// Takes worlds counted from 1; the controller's fields count from 0, hence the subtraction. The
// flag up selects the caption, width and colour of a button leading onward or back.
GameObject* MakeWorldButton(Transform* parent, int from, int to, Vector2 at, bool up) {
    const std::string name = "BtnToWorld" + std::to_string(to);
    ui::AnimatedButton* b = AppUI::TextButton(
        parent, name, (up ? "World " : "Back to world ") + std::to_string(to), {0.5f, 0},
        {up ? 300.f : 360.f, 96}, at, up ? UIKit::kButtonGreen : UIKit::kButtonBlue, {}, false);
    auto* sw = b->gameObject()->AddComponent<SwitchWorldController>();
    sw->pEFromWorld = from - 1;
    sw->pEToWorld = to - 1;
    // OnClickBtnSwitchWorld looks for the transition on its own object, so it has to sit beside
    // the controller.
    auto* t = b->gameObject()->AddComponent<SceneTransition>();
    t->scene = Transition::kMapAlias;
    Handle<SwitchWorldController> h = sw;
    b->onClick.AddListener([h] {
        if (auto* s = h.get()) s->OnClickBtnSwitchWorld();
    });
    b->gameObject()->SetActive(SwitchWorldController::Shows(to, Opened()));
    return b->gameObject();
}

}  // namespace

// Templates are registered before the buttons are made, as ForeignAvailable asks which ones exist.
void Build(int world) {
    PlayScene::EnsureControllers();
    PlayScene::RegisterTemplates();
    RegisterTemplates();

    GameObject* cam = GameObject::Create("Main Camera");
    cam->AddComponent<Camera>()->orthographicSize = 8.f;
    cam->AddComponent<SafeAreaCamera>();
    cam->AddComponent<CameraResolution>()->table = CameraResolution::Table::Map;
    auto* follow = cam->AddComponent<LineMapCameraController>();
    AppUI::AddMusic();

    GameObject* mapObj = GameObject::Create("MapScene");
    mapObj->SetActive(false);  // its references first
    auto* map = mapObj->AddComponent<MapScene>();
    map->objMainCamera = cam;
    map->world = world;
    Handle<MapScene> m = map;
    // Turns a MapScene method into a click handler that first checks that the map still exists.
    auto call = [m](void (MapScene::*f)()) {
        return [m, f] {
            if (MapScene* s = m.get()) (s->*f)();
        };
    };

    GameObject* canvas = AppUI::Canvas("CanvasMap", 0);
    Transform* ct = canvas->transform();
    ui::Image* view = UIKit::Panel(ct, "Scroll View", kMid, {1, 1}, {0, 0}, Color{0.55f, 0.8f, 0.45f, 1});
    ui::RectTransform::Of(view->gameObject())->Stretch();
    view->gameObject()->AddComponent<ui::RectMask2D>();
    auto* scroll = view->gameObject()->AddComponent<ui::ScrollRect>();
    scroll->horizontal = false;
    scroll->movementType = ui::ScrollRect::MovementType::Elastic;
    view->gameObject()->AddComponent<WheelScroll>()->scroll = scroll;

    GameObject* content = GameObject::Create("Content", view->transform());
    auto* crt = ui::RectTransform::Of(content);
    // Anchor and pivot at the bottom centre make an offset of 0 the start of the road and negative
    // offsets the way up. ContentYFor, Cull and CameraPosUpdate all depend on this.
    crt->anchorMin = crt->anchorMax = {0.5f, 0};
    crt->pivot = {0.5f, 0};
    crt->sizeDelta = {720, MapLayout::ContentHeight()};
    crt->SetAnchoredPosition({0, 0});
    scroll->content = crt;
    // Ties the camera to the player's own scrolling; scripted scrolls call CameraPosUpdate
    // themselves.
    scroll->onValueChanged.AddListener([h = Handle<LineMapCameraController>(follow)](Vector2) {
        if (auto* f = h.get()) f->CameraPosUpdate();
    });
    follow->content = crt;

    // The road, ten levels to a picture.
    GameObject* road = GameObject::Create("Segments", content->transform());
    ui::RectTransform::Of(road)->Stretch();
    const float segmentHeight = MapLayout::kStep * MapLayout::kLevelsPerSegment;
    // Rounded up, so a road 10.5 segments high gets 11 pictures and has no bare strip at the top.
    const int segmentCount = int(std::ceil(MapLayout::ContentHeight() / segmentHeight));
    const std::string art = "Map/World" + std::to_string(world);
    for (int s = 0; s < segmentCount; ++s) {
        ui::Image* seg =
            UIKit::Panel(road->transform(), "Segment" + std::to_string(s), {0.5f, 0}, {720, segmentHeight},
                         {0, segmentHeight * (float(s) + 0.5f)}, Color::White());
        seg->sprite = AppUI::Art(art);
        seg->raycastTarget = false;
        // Off until Cull finds the segment in view.
        seg->gameObject()->SetActive(false);
        map->segments.push_back(seg->gameObject());
    }

    GameObject* levels = GameObject::Create("Levels", content->transform());
    ui::RectTransform::Of(levels)->Stretch();
    GameObject::Create("Start", levels->transform());  // child 0 is no level button
    // Made in order of position, because LevelAt and Cull take the child index for the position.
    for (int p = 1; p <= MapLayout::kLevelsPerWorld; ++p) MakeLevelButton(levels->transform(), p, world, map);
    map->levels = levels;
    map->scrollContent = crt;
    map->scroll = scroll;

    // The way back is switched on whatever Shows decided inside MakeWorldButton.
    if (world > 1) MakeWorldButton(content->transform(), world, world - 1, {0, -40}, false)->SetActive(true);
    // The last world has no onward button; pTransSwitchWorld then stays empty and WalkToNextWorld
    // ends early.
    if (world < MapLayout::kWorlds)
        map->pTransSwitchWorld =
            MakeWorldButton(content->transform(), world, world + 1,
                            {0, MapLayout::kLevelsPerWorld * MapLayout::kStep + 120}, true);

    // Created after the levels, so the figures are drawn in front of the buttons. Stretching it
    // over the content lets ButtonAt's coordinates serve for the figures too.
    GameObject* avatars = GameObject::Create("Avatars", content->transform());
    ui::RectTransform::Of(avatars)->Stretch();
    map->pObjAvataParrent = avatars;
    map->objMeAvatarCharacter = MakeAvatar(avatars->transform());

    // The buttons around the scroll.
    GameObject* hud = AppUI::Canvas("CanvasMapUI", 1);
    Transform* ht = hud->transform();
    GameObject* top = UIKit::Group(ht, "Top", {0.5f, 1}, {720, 120}, {0, -70});
    ui::Image* coinPlate = UIKit::Panel(top->transform(), "BtnCoin", kMid, {230, 76}, {-210, 0}, UIKit::kBar);
    UIKit::Slice(coinPlate, "Art/PlayScene/UI/Button.svg", 0.3f, 24);
    auto* coinButton = coinPlate->gameObject()->AddComponent<ui::AnimatedButton>();
    coinButton->onClick.AddListener(call(&MapScene::ButtonClickAudio));
    coinButton->onClick.AddListener(call(&MapScene::CoinButtonClick));
    AppUI::SetAvailable(coinButton, ForeignAvailable("FreeCoinByVideo(Clone)"));
    AppUI::Picture(coinPlate->transform(), "Icon", "PlayScene/UI/Coin", kMid, {60, 60}, {-82, 0});
    map->coinText = AppUI::FitLabel(coinPlate->transform(), "coinText", "0", 34, kMid, {120, 56}, {8, 0});
    AppUI::Picture(coinPlate->transform(), "Plus", "Map/Plus", kMid, {40, 40}, {96, 0});
    ui::Image* starPlate = UIKit::Panel(top->transform(), "Stars", kMid, {200, 76}, {20, 0}, UIKit::kBar);
    UIKit::Slice(starPlate, "Art/PlayScene/UI/Button.svg", 0.3f, 24);
    starPlate->raycastTarget = false;
    AppUI::Picture(starPlate->transform(), "Icon", "PlayScene/UI/StarGold", kMid, {58, 58}, {-66, 2});
    map->starText = AppUI::FitLabel(starPlate->transform(), "starText", "0", 34, kMid, {120, 56}, {20, 0});
    AppUI::IconButton(top->transform(), "BtnSetting", "Map/IconSettings", "", kMid, {270, 0}, 92,
                      call(&MapScene::SettingMapButtonClick));

    struct Side {
        const char* name;
        const char* art;
        const char* caption;
        void (MapScene::*click)();
        const char* foreign;  // popup of another subsystem: greyed until it is registered
        float x, y;
    };
    // Four buttons down each side. An entry with no foreign popup, such as the boosters, is not
    // checked for a registered template.
    const Side sides[] = {
        {"BtnDailyReward", "Map/IconGift", "Daily", &MapScene::DailyRewardsButtonClick,
         "DailyRewardsPopup(Clone)", -300, -230},
        {"BtnLuckySpin", "Map/IconSpin", "Spin", &MapScene::LuckySpinButtonClick, "LuckySpinPopup(Clone)",
         -300, -370},
        {"BtnFreeCoin", "Map/IconVideo", "Free coins", &MapScene::CoinButtonClick, "FreeCoinByVideo(Clone)",
         -300, -510},
        {"BtnPackage", "Map/IconPackage", "Boosters", &MapScene::PackageButtonClick, nullptr, -300, -650},
        {"BtnMyInfor", "Map/IconProfile", "Profile", &MapScene::OnClickBtn_MyInfor, "MyInfor(Clone)", 300,
         -230},
        {"BtnFriends", "Map/IconFriends", "Friends", &MapScene::OnClickBtn_FriendsList, "FriendsList(Clone)",
         300, -370},
        {"BtnRanking", "Map/IconRank", "Ranking", &MapScene::OnClickBtn_RankList, "RankList(Clone)", 300,
         -510},
        {"BtnRate", "Map/IconRate", "Rate us", &MapScene::ShowRatePopupNow, "RatePopup(Clone)", 300, -650},
    };
    for (const Side& s : sides) {
        ui::AnimatedButton* b =
            AppUI::IconButton(ht, s.name, s.art, s.caption, {0.5f, 1}, {s.x, s.y}, 96, call(s.click));
        if (s.foreign) AppUI::SetAvailable(b, ForeignAvailable(s.foreign));
        // Matched by name: Start decides later whether the rate button is shown, and the friends
        // button gets its notification mark.
        if (std::string(s.name) == "BtnRate") map->objBtnRateOnMap = b->gameObject();
        if (std::string(s.name) == "BtnFriends") FriendButtonNotif::AddTo(b->gameObject());
    }
    ui::AnimatedButton* found =
        AppUI::TextButton(ht, "BtnFoundTarget", "My level", {0.5f, 0}, {260, 90}, {0, 80}, UIKit::kButton,
                          call(&MapScene::FoundTargetButtonClick), false);
    map->foundTarget = found->gameObject();

    GameObject* popups = AppUI::Canvas(Popup::kCanvasName, 2);
    (void)popups;
    GameObject* blocker = AppUI::Canvas("CanvasMask", 50);
    // Fully transparent and stretched over the screen; it is switched on just while touches are to
    // be held back.
    ui::Image* mask =
        UIKit::Panel(blocker->transform(), "MaskDisableTouch", kMid, {1, 1}, {0, 0}, Color{0, 0, 0, 0});
    ui::RectTransform::Of(mask->gameObject())->Stretch();
    mask->gameObject()->SetActive(false);
    map->m_ObjMaskDisableTouch = mask->gameObject();

    // Comes last, so that Awake, OnEnable and Start find their handles filled in.
    mapObj->SetActive(true);
}

}  // namespace MapScenes

namespace MapScenes {

namespace {
// Turns steadily (the candy of the loading picture).
class Spin : public Behaviour {
protected:
    // Derived from the clock and not added up per frame, so the speed does not depend on the frame
    // rate.
    void Update() override { transform()->localRotation = -Time::time * 240.f; }
};

GameObject* MakeLoadingImage(Transform* parent) {
    GameObject* root = UIKit::Group(parent, "Loading Image", {0.5f, 0}, {360, 220}, {0, 200});
    root->AddComponent<ui::CanvasGroup>();
    ui::Image* candy =
        AppUI::Picture(root->transform(), "Candy", "Cookies/rainbow", kMid, {120, 120}, {0, 40});
    candy->gameObject()->AddComponent<Spin>();
    ui::Text* text = AppUI::FitLabel(root->transform(), "Text", "Loading", 36, kMid, {300, 50}, {0, -60});
    text->horizontalOverflow = ui::HorizontalWrapMode::Overflow;
    text->gameObject()->AddComponent<LoadingTextAnimation>();
    return root;
}

// Builds the burst shown when a level unlocks. The clips are ordinary tweens stored under the
// names "show" and "stand", for the skeleton component to play.
GameObject* MakeLevelActiveAction(Transform* parent) {
    ui::Image* burst =
        AppUI::Picture(parent, "LevelActiveAction", "Effects/StarExplode", kMid, {220, 220}, {0, 0});
    GameObject* go = burst->gameObject();
    auto* skeleton = go->AddComponent<SkeletonAnimation>();
    skeleton->duration = 0.6f;
    skeleton->clips["show"] = [](GameObject& g) {
        // Shrunk first, so that the tween grows the burst from a fifth of its size to 1.3 times,
        // within the 0.6 seconds given as the duration.
        g.transform()->localScale = {0.2f, 0.2f, 1};
        Tween::ScaleTo(&g, {1.3f, 1.3f, 1}, 0.5f, Ease::OutBack);
    };
    skeleton->clips["stand"] = [](GameObject& g) { Tween::FadeTo(&g, 0, 0.8f); };
    go->AddComponent<LevelActiveActionController>();
    // AutoOpen does not remove the burst, so it is set to destroy itself after three seconds, well
    // after both tweens could have played.
    GameObject::Destroy(go, 3.f);
    return go;
}
}  // namespace

// Links template paths to the functions that build them. The burst's path must equal the one
// AutoOpen instantiates.
void RegisterTemplates() {
    Templates::Register(Transition::kLoadingTemplate, MakeLoadingImage);
    Templates::Register("Prefabs/MapScene/LevelActiveAction", MakeLevelActiveAction);
    UILevelPopup::RegisterTemplate();
    SettingsPopups::RegisterTemplates();
}

}  // namespace MapScenes
