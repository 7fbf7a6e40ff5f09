// The world maps: level buttons from the progress store, the scroll that shows only what is in
// view, the automatic level popup after a win, the world switches and the popup openers.

#include "tests/game/app/AppFlowFixture.h"

#include "engine/audio/Audio.h"
#include "engine/services/Services.h"
#include "game/app/AppUI.h"
#include "game/data/StoreKeys.h"

using namespace engine;

namespace {
// Takes a position from 1 to 500 within the world on show, not a level number: level 742 is
// position 242 of world 2. The result is null while no map scene exists.
UILevel* Button(int position) {
    return MapScene::Instance ? MapScene::Instance->LevelAt(position) : nullptr;
}
// Asks for all 500 positions of a world and skips the missing ones, so it gives 0 when no map is
// open.
int ActiveButtons() {
    int n = 0;
    for (int p = 1; p <= 500; ++p)
        if (UILevel* l = Button(p); l && l->gameObject()->activeSelf()) ++n;
    return n;
}
// Searches the whole list of played clips, so it tells that a click has sounded at some time, not
// which press caused it.
bool ClickSounded() {
    for (const auto& c : Audio::PlayedClips())
        if (c.name == "buttonClick") return true;
    return false;
}
}  // namespace

TEST(MapLayoutTest, WorldsHoldFiveHundredLevelsEach) {
    // The levels lie on both sides of the world borders: 500 ends world 1, 501 starts again at
    // position 1, and 2999 is 499 because five worlds of 500 levels come before it.
    const struct {
        int level, position;
    } cases[] = {{1, 1}, {500, 500}, {501, 1}, {1000, 500}, {2999, 499}, {3000, 500}};
    for (const auto& c : cases) EXPECT_EQ(MapLayout::Position(c.level), c.position) << c.level;
    EXPECT_EQ(MapLayout::World("2.MapScene_World4"), 4);
    EXPECT_EQ(MapLayout::World("3.PlayScene"), 1) << "any other name counts as world 1";
    EXPECT_EQ(MapLayout::SceneName(6), "2.MapScene_World6");
}

TEST_F(AppFlow, LevelButtonsShowStatusAndBestStars) {
    // With 7 opened, the cases below lie under, on and above it, one for each status. Only level 3
    // has a saved result, so only its button shows stars.
    SetOpened(7);
    GameData::instance->SaveLevelStatistics(3, 5000, 2);
    Open(MapLayout::SceneName(1));
    const struct {
        int level;
        MAP_LEVEL_STATUS status;
        bool starsShown;
    } cases[] = {{3, MAP_LEVEL_STATUS::OPENED, true},
                 {7, MAP_LEVEL_STATUS::CURRENT, false},
                 {8, MAP_LEVEL_STATUS::LOCKED, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        UILevel* l = Button(c.level);
        ASSERT_TRUE(l);
        EXPECT_EQ(l->level, c.level);
        EXPECT_EQ(l->status, c.status);
        EXPECT_EQ(l->number->text, std::to_string(c.level));
        EXPECT_EQ(l->star1->gameObject()->activeSelf(), c.starsShown);
    }
    // Two stars of three: the first two gold, the third an empty slot.
    EXPECT_NE(Button(3)->star2->sprite->path.find("StarGold"), std::string::npos);
    EXPECT_EQ(Button(3)->star3->sprite->path.find("StarGold"), std::string::npos);
}

TEST_F(AppFlow, TheMapOpensOnTheLastChosenLevelAndDrawsOnlyWhatIsInView) {
    SetOpened(250);
    // Differs from the opened level on purpose: the map has to centre on 240, the last choice, and
    // not on 250.
    StoreKeys::LAST_CLICK_LEVEL.Set(240);
    Open(MapLayout::SceneName(1));
    EXPECT_TRUE(Button(240)->gameObject()->activeSelf());
    EXPECT_FALSE(Button(1)->gameObject()->activeSelf());
    EXPECT_LT(ActiveButtons(), 20);
    // The level's button stands in the middle of the view.
    ui::RectTransform::SyncAll();
    const Rect r = ui::RectTransform::Of(Button(240)->gameObject())->GetScreenRect();
    EXPECT_NEAR(r.y + r.height / 2, Screen::height / 2.f, 3);
    // A flick of the wheel glides the map on: other buttons come into view, as few as before.
    h.engine().input().QueueWheel(-3);
    h.StepSeconds(2);
    EXPECT_FALSE(Button(240)->gameObject()->activeSelf());
    EXPECT_LT(ActiveButtons(), 20);
    // Away from the player's level the "my level" button shows and brings it back.
    ASSERT_TRUE(Press("CanvasMapUI/BtnFoundTarget"));
    // The map returns to 250, the opened level, and not to 240, the last chosen one. Once there,
    // the button hides itself again.
    Run(1.5);
    EXPECT_TRUE(Button(250)->gameObject()->activeSelf());
    EXPECT_FALSE(Find("CanvasMapUI/BtnFoundTarget")->activeSelf());
}

TEST_F(AppFlow, ChoosingALevelOpensItsPopupAndALockedOneOnlyClicks) {
    // Makes level 3 the first locked one, right next to the level that can be chosen.
    SetOpened(2);
    Open(MapLayout::SceneName(1));
    ASSERT_TRUE(Press(LevelButton(3)));
    // Has to be checked before level 2 is pressed, since a click from that press would satisfy it
    // too.
    EXPECT_TRUE(ClickSounded());
    EXPECT_FALSE(Find("LevelPopup(Clone)"));
    // A locked level must not become the last chosen one, so the key still gives its default of 0.
    EXPECT_EQ(StoreKeys::LAST_CLICK_LEVEL.Get(0), 0);
    ASSERT_TRUE(Press(LevelButton(2)));
    EXPECT_TRUE(Find("LevelPopup(Clone)"));
    EXPECT_EQ(LevelLoader::instance->level, 2);
    EXPECT_EQ(StoreKeys::LAST_CLICK_LEVEL.Get(0), 2);
}

TEST_F(AppFlow, AfterAWinTheNextLevelsPopupOpensByItself) {
    SetOpened(5);
    // Holds the number of the level whose popup the map is to open; 0 asks for none.
    Configure::instance->autoPopup = 5;
    Open(MapLayout::SceneName(1));
    // Nothing opens at once because the avatar walks to the level first, hence the wait of up to 6
    // seconds below.
    EXPECT_FALSE(Find("LevelPopup(Clone)"));
    ASSERT_TRUE(Until([] { return GameObject::Find("LevelPopup(Clone)") != nullptr; }, 6));
    EXPECT_EQ(LevelLoader::instance->level, 5);
    EXPECT_EQ(StoreKeys::LAST_CLICK_LEVEL.Get(0), 5);
    // The avatar walked to the level and stands above its button.
    const Vector2 at =
        ui::RectTransform::Of(MapScene::Instance->objMeAvatarCharacter.get())->anchoredPosition();
    const Vector2 button = MapLayout::ButtonAt(5) + Vector2{0, MapLayout::kAvatarLift};
    EXPECT_NEAR(at.x, button.x, 1);
    EXPECT_NEAR(at.y, button.y, 1);
    Run(1);
    // The request is used up by the opening; left at 5, it would ask for the popup again on the
    // next visit.
    EXPECT_EQ(Configure::instance->autoPopup, 0);
    EXPECT_EQ(Button(5)->status, MAP_LEVEL_STATUS::CURRENT);
}

TEST_F(AppFlow, WorldButtonsShowOnceTheWorldIsReachedAndLeadThere) {
    // A world shows from its first level on: world 2 starts at 501, so 500 is one short, and world
    // 6 starts at 2501, so 2500 is one short.
    EXPECT_TRUE(SwitchWorldController::Shows(1, 1));
    EXPECT_FALSE(SwitchWorldController::Shows(2, 500));
    EXPECT_TRUE(SwitchWorldController::Shows(2, 501));
    EXPECT_FALSE(SwitchWorldController::Shows(6, 2500));

    // Level 742 belongs to world 2, at position 742 - 500 = 242, so world 1 can only aim at its
    // last level, 500.
    SetOpened(742);
    Open(MapLayout::SceneName(1));
    EXPECT_EQ(MapScene::Instance->TargetLevel(), 500) << "the target is limited to the world shown";
    GameObject* next = Find("CanvasMap/Scroll View/Content/BtnToWorld2");
    ASSERT_TRUE(next && next->activeSelf());
    next->GetComponent<SwitchWorldController>()->OnClickBtnSwitchWorld();
    ASSERT_TRUE(Shown(MapLayout::SceneName(2)));
    EXPECT_EQ(StoreKeys::LAST_WORLD.Get(), "2.MapScene_World2");
    // The switch also stores the player's level as the last chosen one, so the new map opens with
    // position 242 in view.
    EXPECT_EQ(StoreKeys::LAST_CLICK_LEVEL.Get(0), 742);
    EXPECT_EQ(Button(242)->status, MAP_LEVEL_STATUS::CURRENT);
    EXPECT_TRUE(Button(242)->gameObject()->activeSelf());
}

TEST_F(AppFlow, PopupsOfLaterSubsystemsAreGreyedUntilTheirTemplateExists) {
    // The ranking screen stands for a subsystem whose templates are not there yet.
    Templates::Clear();
    SceneFlow::RegisterScenes();
    Open(MapLayout::SceneName(1));
    auto* rank = Find("CanvasMapUI/BtnRanking")->GetComponent<ui::Selectable>();
    EXPECT_FALSE(rank->IsInteractable());
    // Holds if the press is refused, and also if it goes through but opens nothing.
    EXPECT_FALSE(Press("CanvasMapUI/BtnRanking") && Find("RankList(Clone)"));

    Templates::Register("Prefabs/Popups/RankList", [](Transform* parent) {
        return AppUI::PopupCard(parent, "RankList", {400, 400}, "Ranking")->gameObject();
    });
    Open(MapLayout::SceneName(1));
    Run(2);  // the daily reward check of a second visit holds the map for a second
    // The daily popup is closed only if it did open; the second that follows lets it disappear
    // before the ranking button is pressed.
    for (const char* name : {"DailyRewardsPopup(Clone)"})
        if (Find(name)) Popups::Current().Close(name);
    Run(1);
    EXPECT_TRUE(Find("CanvasMapUI/BtnRanking")->GetComponent<ui::Selectable>()->IsInteractable());
    ASSERT_TRUE(Press("CanvasMapUI/BtnRanking"));
    EXPECT_TRUE(Find("RankList(Clone)"));
}

TEST_F(AppFlow, TheFirstMapVisitOpensNoDailyRewardTheNextOneDoes) {
    int opened = 0;
    Templates::Register("Prefabs/Popups/DailyRewardsPopup", [&opened](Transform* parent) {
        // Counting in the builder catches each opening, even of a popup that has closed since.
        ++opened;
        return AppUI::PopupCard(parent, "DailyRewardsPopup", {400, 400}, "Daily")->gameObject();
    });
    Open(MapLayout::SceneName(1));
    Run(2);
    EXPECT_EQ(opened, 0);
    // The first visit only leaves this mark in the store, and the second visit opens the popup.
    EXPECT_EQ(StoreKeys::DAILY_REWARD_START.Get(), 1);
    Open(MapLayout::SceneName(1));
    Run(0.5);
    EXPECT_EQ(opened, 0) << "a second before it opens";
    // Brings the wait to 1.5 seconds, past the delay of one second.
    Run(1);
    EXPECT_EQ(opened, 1);
    Open(MapLayout::SceneName(1));
    Run(2);
    EXPECT_EQ(opened, 1) << "once a run";
}

TEST_F(AppFlow, EveryWorldBuildsAndPlaysItsMusic) {
    for (int w = 1; w <= 6; ++w) {
        SCOPED_TRACE(w);
        // Puts the player on the first level of the world, so position 1 is the current one; world
        // 3, for example, starts at 1001.
        SetOpened(MapLayout::FirstLevel(w));
        Open(MapLayout::SceneName(w));
        ASSERT_TRUE(MapScene::Instance);
        EXPECT_EQ(Button(1)->level, MapLayout::FirstLevel(w));
        EXPECT_EQ(Button(1)->status, MAP_LEVEL_STATUS::CURRENT);
        EXPECT_EQ(Audio::CurrentMusic(), "music_map");
        Run(1.2);
        EXPECT_NEAR(Audio::MusicVolume(), 1.f, 0.01f);
    }
}

TEST_F(AppFlow, AfterTheLastLevelOfAWorldTheAvatarWalksToTheNextWorld) {
    // The state right after level 500 is won: the next level is opened, but the last choice still
    // points at the end of world 1.
    SetOpened(501);
    GameData::instance->SaveLevelStatistics(500, 9000, 3);
    StoreKeys::LAST_CLICK_LEVEL.Set(500);
    Open(MapLayout::SceneName(1));
    GameObject* me = MapScene::Instance->objMeAvatarCharacter.get();
    const Vector2 start = ui::RectTransform::Of(me)->anchoredPosition();
    // Stops just short of the two seconds, so the height must still be exactly the starting one.
    Run(1.9);
    EXPECT_EQ(ui::RectTransform::Of(me)->anchoredPosition().y, start.y) << "it waits two seconds";
    Run(2);
    const Vector2 next =
        ui::RectTransform::Of(Find("CanvasMap/Scroll View/Content/BtnToWorld2"))->anchoredPosition();
    // The avatar ends 100 above the world button, as it stands above a level's button elsewhere.
    EXPECT_NEAR(ui::RectTransform::Of(me)->anchoredPosition().y, next.y + 100, 1);
    EXPECT_FALSE(Find("LevelPopup(Clone)")) << "no popup opens by itself at the end of a world";
}
