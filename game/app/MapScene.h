#pragma once
// The world maps "2.MapScene_World1" … "2.MapScene_World6": a long vertical scroll of 500 level
// buttons along a candy road, the player's avatar on the last level chosen, the buttons that
// open the game's popups, and the way to the neighbouring worlds. Only the buttons and
// background pieces in view are active, so the scroll costs the same at level 1 and 500.

#include <string>
#include <vector>

#include "engine/core/Camera.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/time/Routine.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

enum class MAP_LEVEL_STATUS { LOCKED = 0, CURRENT = 1, OPENED = 2 };

class MapScene;

// Map geometry in canvas units (content origin at its bottom edge, centre line x = 0).
struct MapLayout {
    static constexpr int kLevelsPerWorld = 500;
    static constexpr int kWorlds = 6;
    static constexpr float kStep = 170;           // height of one level along the road
    static constexpr int kLevelsPerSegment = 10;  // one background picture per ten levels
    static constexpr float kSwing = 190;          // the road's sideways swing
    static constexpr float kTopMargin = 260;      // room for the next-world button
    static constexpr float kAvatarLift = 130;     // the avatar stands above its button

    static int World(const std::string& sceneName);  // 1 … 6; any other name counts as 1
    static std::string SceneName(int world);
    static int Position(int level) { return (level - 1) % kLevelsPerWorld + 1; }
    static int FirstLevel(int world) { return kLevelsPerWorld * (world - 1) + 1; }
    // Where the button at position p (1 … 500) stands in the content.
    static engine::Vector2 ButtonAt(int position);
    static float ContentHeight() { return kLevelsPerWorld * kStep + kTopMargin; }
};

class UILevel : public engine::Behaviour {
public:
    int level = 0;
    MAP_LEVEL_STATUS status = MAP_LEVEL_STATUS::LOCKED;
    engine::Handle<engine::ui::Image> background, star1, star2, star3;
    engine::Handle<engine::ui::Text> number;
    engine::Handle<engine::ui::Button> button;
    engine::Handle<MapScene> scriptComponent;

    void Setup(int levelNumber, MapScene* map);
    void LevelClick();
};

// Keeps the map camera level with the scroll (the world's camera and canvas limits).
class LineMapCameraController : public engine::Behaviour {
public:
    int m_iLimitCameraCur = 669, m_iLimitCanvasCur = 53500;
    engine::Handle<engine::ui::RectTransform> content;

    static constexpr int ILIMIT_CAMERA[6] = {669, 703, 1023, 646, 646, 670};
    static constexpr int ILIMIT_CANVAS[6] = {53500, 56000, 81700, 51541, 51541, 53418};
    void CameraPosUpdate();

protected:
    void Start() override;
};

// A button leading to another world; shown once the player has reached that world.
class SwitchWorldController : public engine::Behaviour {
public:
    int pEFromWorld = 0, pEToWorld = 0;  // 0 … 5 (WORLD_1 … WORLD_6)
    void OnClickBtnSwitchWorld();
    // Whether the button of world `world` (1 … 6) shows for this opened level.
    static bool Shows(int world, int openedLevel);
};

// The mouse wheel scrolls the map with the same glide as a drag.
class WheelScroll : public engine::Behaviour {
public:
    engine::Handle<engine::ui::ScrollRect> scroll;
    float unitsPerNotch = 260;

protected:
    void Update() override;
};

class MapScene : public engine::Behaviour {
public:
    static inline MapScene* Instance = nullptr;
    static inline bool isCheckReward = false;

    engine::Handle<engine::GameObject> levels;
    engine::Handle<engine::ui::RectTransform> scrollContent;
    engine::Handle<engine::ui::ScrollRect> scroll;
    engine::Handle<engine::GameObject> foundTarget;
    engine::Handle<engine::ui::Text> coinText, starText;
    engine::Handle<engine::GameObject> objMeAvatarCharacter, pObjAvataParrent;
    std::vector<engine::Handle<engine::GameObject>> arrObjFriendsAvatarCharacter;
    engine::Handle<engine::GameObject> m_ObjMaskDisableTouch, objBtnRateOnMap, objMainCamera;
    engine::Handle<engine::GameObject> pTransSwitchWorld;      // the next-world button, when there is one
    std::vector<engine::Handle<engine::GameObject>> segments;  // background pieces, bottom first
    int iCurLevelIndex = 0;
    float canvasHeight = 1280;
    int iMinLevelOfWorld = 1, iMaxLevelOfWorld = 500;
    int world = 1;
    bool m_bIsNeedShowRate = false;

    // The popups the map opens (template paths; the first one registered is used).
    static std::string LevelPopupPath() { return "Prefabs/Popups/LevelPopup"; }

    void FoundTargetButtonClick();
    void CoinButtonClick();
    void LifeButtonClick();
    void DailyRewardsButtonClick();
    void SettingMapButtonClick();
    void LuckySpinButtonClick();
    void PackageButtonClick();
    void OnClickBtn_MyInfor();
    void OnClickBtn_FriendsList();
    void OnClickBtn_RankList();
    void ShowRatePopupNow();
    void ButtonClickAudio();

    void UpdateCoinAmountLabel();
    void ShowLevelPopupFromLevelUI();
    void SetMePosition();
    UILevel* LevelAt(int position) const;
    int TargetLevel() const;
    // The rating prompt closed: the level popup of a win or replay may open now.
    void CheckOpenLevelPopup();
    // Back: closes the level popup; without one the caller leaves the map.
    bool CloseLevelPopup();
    bool AutoOpenRunning() const { return m_autoOpen; }

    // Where the scroll content stands when `position`'s button is in the middle of the view.
    float ContentYFor(int position) const;
    float ViewHeight() const;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    engine::Routine AutoOpen();
    engine::Routine ScrollTo(float y);
    engine::Routine WalkToNextWorld();
    engine::Routine DailyRewardCheck();
    // Friends (or, without any, the active players shown in their place) stand at their levels.
    void ShowFriendsAvatars();
    // The player's own picture on their figure (the avatar-change event calls it).
    void UpdateAvataForCharacterMe();
    engine::Routine FriendsAvatarsWhenListed();
    void CheckAutoOpen();
    void Cull();
    void OpenForeign(const char* objectName);
    int m_firstShown = 1, m_lastShown = 0;
    int m_firstSegment = 0, m_lastSegment = -1;
    bool m_autoOpen = false;
    engine::Coroutine m_scrolling;
    int m_coinListener = -1;
    int m_rateListener = -1;
    int m_avatarListener = -1;
};

namespace MapScenes {
// Builds world `world`'s map into the current scene.
void Build(int world);
void RegisterTemplates();
// Popup templates of other subsystems, by the popup's object name: the paths tried in order.
struct PopupPaths {
    const char* objectName;
    std::vector<const char*> paths;
};
const std::vector<PopupPaths>& ForeignPopups();
}  // namespace MapScenes
