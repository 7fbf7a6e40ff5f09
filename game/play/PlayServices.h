#pragma once
// What the board asks of subsystems built on top of it (tutorial, adverts, analytics, the
// loading screen, the player's progress). Those subsystems plug their handlers in when they
// start; with nothing plugged in the board plays on its own, as in tests and headless runs.

#include <functional>
#include <string>

#include "engine/core/Callbacks.h"
#include "engine/core/GameObject.h"

struct PlayServices {
    struct Hooks {
        // Tutorial controller.
        std::function<bool()> tutorialIsHelp;
        std::function<bool()> tutorialShowsHelpOnGamePlay;
        std::function<int()> tutorialStep;
        std::function<void()> tutorialShowOnGamePlay;
        std::function<void()> tutorialHide;
        std::function<void()> tutorialHideOnSwapBack;
        // Adverts and analytics.
        std::function<void()> showBannerIfOnline;
        std::function<void(const std::string&)> reportScreenView;
        // Loading screen of the scene transition.
        std::function<void()> hideLoadingImage;
        // Progress store.
        std::function<int(int)> levelBestScore;
        // Popup framework: open a popup from its template, close the popup object of a name.
        std::function<engine::GameObject*(const std::string&)> openPopup;
        std::function<void(const std::string&)> closePopup;

        // Hints and boosters.
        std::function<void()> tutorialSelfDisactive;
        // The in-play booster of a booster tutorial level was pressed: hide the current step,
        // and at step 1 show step 2 and make it the current step.
        std::function<void()> tutorialBoosterPressed;
        std::function<engine::GameObject*()> tutorialHelpGroup;  // the parent of help panels
        // Rewarded videos of the two advert networks; each show ends in exactly one callback.
        using VideoCallbacks = std::function<void(std::function<void()> finished, std::function<void()> skipped,
                                                  std::function<void()> failed)>;
        std::function<bool()> admobRewardAvailable;
        VideoCallbacks showAdmobReward;
        std::function<bool()> vidraRewardAvailable;
        VideoCallbacks showVidraReward;
        std::function<void(const std::string&)> designEvent;  // analytics design event
        engine::CallbackList* addCoinEvent = nullptr;          // raised after coins were added

        // Level end and end popups.
        // Reports a new best score of a level to the game server (the online client plugs in).
        std::function<void(int level, int score)> saveLevelMeStatic;
        std::function<bool()> internetReachable;  // unset: offline
        std::function<void()> toMap;              // the scene transition to the map
        std::function<std::string()> deviceModel;
        // Gives a popup template made here the popup framework's behaviour.
        std::function<void(engine::GameObject*)> makePopup;
    };
    static Hooks& hooks();

    static bool TutorialIsHelp() { return hooks().tutorialIsHelp && hooks().tutorialIsHelp(); }
    static bool TutorialShowsHelpOnGamePlay() {
        return hooks().tutorialShowsHelpOnGamePlay && hooks().tutorialShowsHelpOnGamePlay();
    }
    static int TutorialStep() { return hooks().tutorialStep ? hooks().tutorialStep() : 0; }
    static void TutorialShowOnGamePlay() { Call(hooks().tutorialShowOnGamePlay); }
    static void TutorialHide() { Call(hooks().tutorialHide); }
    static void TutorialHideOnSwapBack() { Call(hooks().tutorialHideOnSwapBack); }
    static void ShowBannerIfOnline() { Call(hooks().showBannerIfOnline); }
    static void ReportScreenView(const std::string& screen) {
        if (hooks().reportScreenView) hooks().reportScreenView(screen);
    }
    static void HideLoadingImage() { Call(hooks().hideLoadingImage); }
    static int LevelBestScore(int level) { return hooks().levelBestScore ? hooks().levelBestScore(level) : 0; }
    static void TutorialSelfDisactive() { Call(hooks().tutorialSelfDisactive); }
    static void TutorialBoosterPressed() { Call(hooks().tutorialBoosterPressed); }
    static engine::GameObject* TutorialHelpGroup() {
        return hooks().tutorialHelpGroup ? hooks().tutorialHelpGroup() : nullptr;
    }
    static void DesignEvent(const std::string& event) {
        if (hooks().designEvent) hooks().designEvent(event);
    }

    // Popups of the play scene, through the popup framework when it is plugged in; otherwise
    // made from their template on the canvas "CanvasUIPopup" and removed directly.
    static engine::GameObject* OpenPopup(const std::string& templatePath);
    static void ClosePopup(const std::string& objectName);

    // Level end and end popups.
    static void SaveLevelMeStatic(int level, int score) {
        if (hooks().saveLevelMeStatic) hooks().saveLevelMeStatic(level, score);
    }
    static bool InternetReachable() { return hooks().internetReachable && hooks().internetReachable(); }
    static std::string DeviceModel() { return hooks().deviceModel ? hooks().deviceModel() : "unknown"; }
    static void MakePopup(engine::GameObject* popup) {
        if (hooks().makePopup && popup) hooks().makePopup(popup);
    }
    // The transition to the map; without one, the scene named by "LAST-WORLD" is loaded when
    // the engine knows it.
    static void ToMap();

private:
    static void Call(const std::function<void()>& f) {
        if (f) f();
    }
};
