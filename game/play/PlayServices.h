#pragma once
// What the board asks of subsystems built on top of it (tutorial, adverts, analytics, the
// loading screen, the player's progress). Those subsystems plug their handlers in when they
// start; with nothing plugged in the board plays on its own, as in tests and headless runs.

#include <functional>
#include <string>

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

    // Popups of the play scene, through the popup framework when it is plugged in; otherwise
    // made from their template on the canvas "CanvasUIPopup" and removed directly.
    static engine::GameObject* OpenPopup(const std::string& templatePath);
    static void ClosePopup(const std::string& objectName);

private:
    static void Call(const std::function<void()>& f) {
        if (f) f();
    }
};
