// The road between scenes: the fade, "2.MapScene" resolving to the last world, the play fade's
// fixed timing and its target popup, the hidden gesture and the back key.

#include "tests/game/app/AppFlowFixture.h"

#include "game/app/BackKey.h"
#include "game/app/SettingsPopups.h"
#include "game/app/StartScenes.h"
#include "game/data/StoreKeys.h"
#include "game/play/Board.h"

#include <filesystem>
#include <fstream>

#include "engine/audio/Audio.h"
#include "engine/core/Camera.h"
#include "engine/core/Input.h"
#include "engine/services/Services.h"
#include "engine/time/Time.h"
#include "game/app/CameraFitting.h"
#include "game/hud/PlayLayout.h"

using namespace engine;

TEST_F(AppFlow, TheMapAliasOpensTheLastWorldShownOrWorldOne) {
    const struct {
        const char* stored;  // nullptr: nothing stored
        const char* opens;
    } cases[] = {{nullptr, "2.MapScene_World1"}, {"2.MapScene_World3", "2.MapScene_World3"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.opens);
        // Deleted before each case, so that a value left by an earlier map cannot decide the
        // result.
        StoreKeys::LAST_WORLD.Delete();
        if (c.stored) StoreKeys::LAST_WORLD.Set(c.stored);
        Open(StartScenes::kHome);
        Transition::LoadLevel(Transition::kMapAlias, 1, Color::Black());
        ASSERT_TRUE(Shown(c.opens));
    }
}

TEST_F(AppFlow, StandardFadeCoversTheChangeAndGoesAway) {
    Open(StartScenes::kHome);
    Transition::LoadLevel(StartScenes::kInfo, 1, Color::Black());
    // A fade of one second spends half of it darkening, so 0.25 gives an alpha of about 0.5.
    Run(0.25);
    // Half way in: the overlay is half dark and the loading picture is showing.
    GameObject* overlay = Find("TransitionCanvas/Background Layer");
    ASSERT_TRUE(overlay);
    EXPECT_NEAR(overlay->GetComponent<ui::Image>()->color.a, 0.5f, 0.06f);
    EXPECT_TRUE(Find("TransitionCanvas/Loading Image(Clone)"));
    // The old scene must stay until the overlay is fully dark, or the change would be seen.
    EXPECT_EQ(h.engine().activeScene().name, StartScenes::kHome);
    // Now at 0.6 seconds, past the dark middle at 0.5, so the new scene is active while the
    // overlay clears.
    Run(0.35);
    EXPECT_EQ(h.engine().activeScene().name, StartScenes::kInfo);
    Run(0.6);
    EXPECT_FALSE(Transition::Running());
}

TEST_F(AppFlow, PlayFadeTakesItsOwnTimeShowsATipAndEndsWithTheTargetPopup) {
    Open(MapLayout::SceneName(1));
    // LoadLevel is not told the level number, so it has to be set first.
    LevelLoader::instance->level = 1;
    LevelLoader::instance->LoadLevel(false);
    const double start = Time::timeAsDouble;
    Transition::LoadLevel(Transition::kPlayScene, 5.f, Color::Black());  // the duration is not used
    Run(0.5);
    ASSERT_TRUE(CanvasGuiController::Instance);
    // At 0.5 seconds the fade has finished its rise of 0.15 and is within the 1.5 seconds of tips.
    EXPECT_TRUE(CanvasGuiController::Instance->Showing());
    // The test does not know beforehand which tip will be chosen, so it reads the number and
    // compares the text shown with that tip's.
    const int tip = CanvasGuiController::Instance->lastTip;
    ASSERT_GE(tip, 0);
    EXPECT_EQ(CanvasGuiController::Instance->txtGui->text, CanvasGuiController::TipText(tip));
    ASSERT_TRUE(Until([] { return Board::Instance && Board::Instance->m_bIsOpenTargetPopup; }, 10));
    // 0.15 up, 1.5 of tips, 1 after the load, 0.6 of rest and 0.15 down.
    EXPECT_NEAR(Time::timeAsDouble - start, 3.4, 0.05);
    EXPECT_FALSE(CanvasGuiController::Instance->Showing());
    // The flag awaited above marks the end of the fade; the popup object may come later, so it
    // gets a wait of its own.
    EXPECT_TRUE(Until([] { return GameObject::Find("TargetPopup(Clone)") != nullptr; }, 3));
}

TEST_F(AppFlow, TheTwentyFirstTapOnTheTitleOpensTheDeveloperPanel) {
    Open(StartScenes::kHome);
    auto* gesture = Find("HomeScene")->GetComponent<SceneTransition>();
    // One tap short of the 21 that open the panel. The frames that follow give a scene change the
    // time to happen if one was asked for.
    for (int k = 0; k < 20; ++k) gesture->ClickInside();
    h.StepFrames(2);
    EXPECT_EQ(h.engine().activeScene().name, StartScenes::kHome);
    gesture->ClickOutSide();
    // Makes 40 taps inside altogether, so the scene could only stay the same if the tap outside
    // had set the count back to zero.
    for (int k = 0; k < 20; ++k) gesture->ClickInside();
    h.StepFrames(2);
    EXPECT_EQ(h.engine().activeScene().name, StartScenes::kHome) << "a tap outside starts the count again";
    // The 21st tap since the one outside.
    gesture->ClickInside();
    h.StepFrames(2);
    EXPECT_EQ(h.engine().activeScene().name, StartScenes::kInfo);
}

TEST_F(AppFlow, DeveloperPanelSetsTheOpenedLevelAndAddsCoins) {
    Open(StartScenes::kInfo);
    auto* crack = Find("CanvasInfo")->GetComponent<CrackController>();
    // The same field serves both buttons: 42 is first the level to open and then the number of
    // coins to add.
    crack->input->text = "42";
    crack->SetLevel();
    EXPECT_EQ(GameData::instance->GetOpendedLevel(), 42);
    const int coins = GameData::instance->GetPlayerCoin();
    crack->AddCoin();
    EXPECT_EQ(GameData::instance->GetPlayerCoin(), coins + 42);
    // Begins with a digit on purpose: a parser that stops at the first bad character would read 4
    // and change the level.
    crack->input->text = "4x";
    crack->SetLevel();
    EXPECT_EQ(GameData::instance->GetOpendedLevel(), 42) << "not a number: nothing changes";
}

TEST_F(AppFlow, SplashSetsTheSoundDefaultsAndLeadsHome) {
    // Removes the sound keys, as on a first start, so the values found at the end must have been
    // written on the way.
    PlayerPrefs::DeleteAll();
    Open(StartScenes::kSplash);
    // Opening the splash writes nothing yet; the defaults are stored before home is shown.
    EXPECT_FALSE(PlayerPrefs::HasKey("music_on"));
    ASSERT_TRUE(Shown(StartScenes::kHome));
    // The fallback of 0 differs from the expected 1, so a missing key would fail here.
    EXPECT_EQ(PlayerPrefs::GetInt("music_on", 0), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("sound_on", 0), 1);
}

TEST_F(AppFlow, BackKeyClosesThePopupInFrontThenLeavesOrAsks) {
    SetOpened(3);
    Open(MapLayout::SceneName(1));
    ASSERT_TRUE(Press(LevelButton(1)));
    ASSERT_TRUE(Find("LevelPopup(Clone)"));
    h.engine().input().QueueKey(KeyCode::Escape);
    // Longer than the half second a closing popup needs to disappear.
    Run(1);
    EXPECT_FALSE(Find("LevelPopup(Clone)"));
    // The same key again, now with no popup in front, so it acts on the scene instead.
    h.engine().input().QueueKey(KeyCode::Escape);
    ASSERT_TRUE(Shown(StartScenes::kHome)) << "back on the map leads home";
    h.engine().input().QueueKey(KeyCode::Escape);
    Run(0.5);
    EXPECT_TRUE(Find("QuitPopup(Clone)")) << "home asks before quitting";
    // The key alone must not quit; only the popup's button asks the engine to.
    EXPECT_FALSE(h.engine().QuitRequested());
    ASSERT_TRUE(Press("CanvasUIPopup/QuitPopup(Clone)/BtnQuit"));
    EXPECT_TRUE(h.engine().QuitRequested());
}

TEST_F(AppFlow, BackKeyInALevelPausesItAndTheLevelEndIsLeftToItsButtons) {
    LevelLoader::instance->level = 1;
    LevelLoader::instance->LoadLevel(false);
    // Opens the scene directly, without the play fade, so the test has to wait until the board
    // accepts swaps.
    Open(PlayScene::kName);
    ASSERT_TRUE(
        Until([] { return Board::Instance && Board::Instance->state == GAME_STATE::WAITING_USER_SWAP; }, 10));
    h.engine().input().QueueKey(KeyCode::Escape);
    Run(0.5);
    ASSERT_TRUE(Find(UISettings::kName));
    // While the settings are open the board is in this state and not waiting for a swap; closing
    // them with the key has to bring the waiting state back, or the level could not go on.
    EXPECT_EQ(Board::Instance->state, GAME_STATE::OPENING_POPUP);
    h.engine().input().QueueKey(KeyCode::Escape);
    Run(1);
    EXPECT_FALSE(Find(UISettings::kName));
    EXPECT_EQ(Board::Instance->state, GAME_STATE::WAITING_USER_SWAP);
}

TEST_F(AppFlow, TheLosePopupsReplayAndExitLeadBackToTheMap) {
    // The second value is the level whose popup the map should open afterwards: replay asks for
    // level 1 again, and exit leaves 0 for none.
    const struct {
        const char* button;
        int autoPopup;
    } cases[] = {{"btnReplayPos", 1}, {"BtnExit", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        LevelLoader::instance->level = 1;
        LevelLoader::instance->LoadLevel(false);
        Open(PlayScene::kName);
        ASSERT_TRUE(Until(
            [] { return Board::Instance && Board::Instance->state == GAME_STATE::WAITING_USER_SWAP; }, 10));
        EXPECT_EQ(Audio::CurrentMusic(), "music_play");
        ASSERT_TRUE(Popups::Current().Open("Prefabs/PlayScene/UI/LosePopup"));
        Run(0.5);
        // Replay stands in one of two places, by whether a video is offered.
        GameObject* replay = nullptr;
        // Tries the plain name and the ones ending in 1 and 2. Several of them may exist at once,
        // so only the one active in the hierarchy counts.
        for (const char* suffix : {"", "1", "2"})
            if (GameObject* g = Find(std::string("CanvasUIPopup/LosePopup(Clone)/") + c.button + suffix);
                g && g->activeInHierarchy())
                replay = g;
        ASSERT_TRUE(replay);
        replay->GetComponent<ui::AnimatedButton>()->Press();
        // Long enough for the button's short delay, but early enough to read the request before
        // the map uses it up and sets it back to 0.
        Run(0.2);
        EXPECT_EQ(Configure::instance->autoPopup, c.autoPopup);
        ASSERT_TRUE(Shown(MapLayout::SceneName(1)));
        // Gives the avatar time to walk and the popup time to open, and in the exit case shows
        // that none opens late.
        Run(5);
        EXPECT_EQ(Find("LevelPopup(Clone)") != nullptr, c.autoPopup == 1);
    }
}

TEST_F(AppFlow, TheMapSettingsLeadHome) {
    Open(MapLayout::SceneName(1));
    Run(2);
    ASSERT_TRUE(Press("CanvasMapUI/Top/BtnSetting"));
    Run(0.5);
    ASSERT_TRUE(Press("CanvasUIPopup/SettingMapPopup(Clone)/BtnHome"));
    EXPECT_TRUE(Shown(StartScenes::kHome));
}

TEST_F(AppFlow, CamerasRefitWhenTheWindowChangesShape) {
    LevelLoader::instance->level = 1;
    LevelLoader::instance->LoadLevel(false);
    Open(PlayScene::kName);
    Camera* cam = Camera::main();
    ASSERT_TRUE(cam);
    const float tall = cam->orthographicSize;  // 720 x 1280: aspect 0.5625
    // Aspect 0.6: the table's camera shows the whole board clear of the bars there (at 0.75 the
    // play layout widens it past the table so that the pause button does not cover the board).
    Screen::width = 600;
    Screen::height = 1000;
    Screen::safeArea = {0, 0, 600, 1000};
    // The camera is not told of the change; it refits by itself within these frames.
    h.StepFrames(2);
    EXPECT_NEAR(cam->orthographicSize, CameraResolution::aiken(0.6f, CameraResolution::PlaySizes()), 1e-3);
    // Makes sure the size really moved, since the check above alone would not show that a refit
    // took place.
    EXPECT_NE(cam->orthographicSize, tall);
    // The screen values are static and outlive the test, so they are put back for the tests that
    // follow. The EXPECT checks above do not end the test when they fail, so this still runs.
    Screen::width = 720;
    Screen::height = 1280;
    Screen::safeArea = {0, 0, 720, 1280};
}

// The play scene as the app builds it (with its pause button) keeps the board clear at every
// window shape, and the pause button stays pressable.
TEST_F(AppFlow, ThePlaySceneKeepsTheBoardClearOfThePauseButtonAtEveryShape) {
    LevelLoader::instance->level = 5;
    LevelLoader::instance->LoadLevel(false);
    Open(PlayScene::kName);
    Run(3);
    auto* layout = Find("CanvasUITop")->GetComponent<PlayLayout>();
    ASSERT_TRUE(layout);
    // Goes from tall phones to a very wide window. 576 x 1024 has the same aspect as 720 x 1280,
    // 0.5625, so it changes the size alone.
    for (auto [w, hgt] : {std::pair{720, 1280}, std::pair{576, 1024}, std::pair{900, 1200},
                          std::pair{1280, 720}, std::pair{2560, 1080}, std::pair{1024, 768}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(hgt));
        Screen::width = w;
        Screen::height = hgt;
        Screen::safeArea = {0, 0, float(w), float(hgt)};
        h.StepFrames(2);
        EXPECT_EQ(layout->CoveringElement(), "");
        // Hiding the pause button would also keep the board clear, so it must still be active at
        // each shape.
        EXPECT_TRUE(Find("CanvasUITop/BtnSetting")->activeInHierarchy());
    }
    Screen::width = 720;
    Screen::height = 1280;
    Screen::safeArea = {0, 0, 720, 1280};
}
