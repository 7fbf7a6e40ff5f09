#pragma once
// The seam between a subsystem and the ones above it: one small interface per outside thing
// the game calls, each with a null implementation that does nothing (actions log one line,
// questions answer "no"). The program installs the real ones in one composition root
// (game/app/Composition.cpp); ~Engine puts the null ones back; tests install recording ones
// through tests/support/Services.h.
//
//   Popups::Current().Open("Prefabs/PlayScene/UI/LosePopup");
//   if (Tutorial::Current().IsHelp()) ...
//
// Adverts and Analytics follow the same pattern in their own headers.

#include <memory>
#include <string>

#include "engine/core/Callbacks.h"
#include "engine/core/ServiceSlot.h"

namespace engine {

class GameObject;

// --- popups: the popup framework behind "CanvasUIPopup" ------------------------------------
class PopupService {
public:
    virtual ~PopupService() = default;
    // Opens a popup from its template; answers the opened object ("<name>(Clone)") or none.
    virtual GameObject* Open(const std::string& templatePath) = 0;
    // Closes the popup object of that name with its closing animation.
    virtual void Close(const std::string& objectName) = 0;
    // Gives a popup made outside the framework the framework's behaviour.
    virtual void Make(GameObject* popup) = 0;
};
// Without the popup framework a popup is made from its template on "CanvasUIPopup" (when the
// template exists) and removed at once on close: enough for headless runs and rule tests.
class NullPopups : public PopupService {
public:
    GameObject* Open(const std::string& templatePath) override;
    void Close(const std::string& objectName) override;
    void Make(GameObject*) override {}
};
using Popups = ServiceSlot<PopupService, NullPopups>;

// --- scenes and navigation --------------------------------------------------------------------
class NavigationService {
public:
    virtual ~NavigationService() = default;
    // The fade transition to the map of the last world played.
    virtual void ToMap() = 0;
    // The fade transition to the play scene (the level is already loaded).
    virtual void ToPlay() = 0;
    // The transition's loading picture goes once the scene is ready to show.
    virtual void HideLoadingImage() = 0;
};
class NullNavigation final : public NavigationService {
public:
    void ToMap() override;
    void ToPlay() override;
    void HideLoadingImage() override {}
};
using Navigation = ServiceSlot<NavigationService, NullNavigation>;

// --- the tutorial ------------------------------------------------------------------------------
class TutorialService {
public:
    virtual ~TutorialService() = default;
    virtual bool IsHelp() const = 0;               // a tutorial runs on this level
    virtual bool ShowsHelpOnGamePlay() const = 0;  // its help is on screen now
    virtual int Step() const = 0;                  // the current step (0: none)
    virtual void ShowOnGamePlay() = 0;             // the board is ready for the next step
    virtual void Hide() = 0;                       // a swap started: hide the pointer
    virtual void HideOnSwapBack() = 0;             // a swap was undone
    virtual void SelfDisactive() = 0;              // the tutorial ends itself
    virtual void BoosterPressed() = 0;             // the booster of a booster tutorial was pressed
    virtual GameObject* HelpGroup() = 0;           // the parent of help panels, or none
};
class NullTutorial final : public TutorialService {
public:
    bool IsHelp() const override { return false; }
    bool ShowsHelpOnGamePlay() const override { return false; }
    int Step() const override { return 0; }
    void ShowOnGamePlay() override {}
    void Hide() override {}
    void HideOnSwapBack() override {}
    void SelfDisactive() override {}
    void BoosterPressed() override {}
    GameObject* HelpGroup() override { return nullptr; }
};
using Tutorial = ServiceSlot<TutorialService, NullTutorial>;

// --- the game server ---------------------------------------------------------------------------
class GameServerService {
public:
    virtual ~GameServerService() = default;
    virtual bool InternetReachable() const = 0;
    // A new best score of a level, for the player's server record.
    virtual void SaveLevelMeStatic(int level, int score) = 0;
    // The coin balance was saved: the player's server record copy follows it.
    virtual void PlayerCoinSaved(int coin) = 0;
};
class NullGameServer final : public GameServerService {
public:
    bool InternetReachable() const override { return false; }
    void SaveLevelMeStatic(int level, int score) override;
    void PlayerCoinSaved(int) override {}
};
using GameServer = ServiceSlot<GameServerService, NullGameServer>;

// --- rewards -------------------------------------------------------------------------------------
class RewardsService {
public:
    virtual ~RewardsService() = default;
    // Raised after coins were added by a reward (the free-coins controller's OnAddCoin).
    virtual CallbackList& OnAddCoin() = 0;
};
class NullRewards final : public RewardsService {
public:
    CallbackList& OnAddCoin() override { return m_none; }

private:
    CallbackList m_none;
};
using Rewards = ServiceSlot<RewardsService, NullRewards>;

// --- rating prompts ----------------------------------------------------------------------------
class RatingService {
public:
    virtual ~RatingService() = default;
    // Whether the rating prompt is due after winning this level.
    virtual bool ShouldAskAtLevel(int level) const = 0;
    // The win popup's rate button: the store page, and its analytics line.
    virtual void RateFromWinMenu() = 0;
};
class NullRating final : public RatingService {
public:
    bool ShouldAskAtLevel(int) const override { return false; }
    void RateFromWinMenu() override {}
};
using Rating = ServiceSlot<RatingService, NullRating>;

// --- the operating system --------------------------------------------------------------------
class PlatformService {
public:
    virtual ~PlatformService() = default;
    virtual bool OpenURL(const std::string& url) = 0;
    virtual void Quit() = 0;
    virtual std::string DeviceModel() const = 0;
    virtual std::string SystemLanguage() const = 0;  // English name ("English", "French", ...)
    // The operating system and its version, for feedback mails.
    virtual std::string SystemVersion() const { return "unknown"; }
};
class NullPlatform final : public PlatformService {
public:
    bool OpenURL(const std::string& url) override;
    void Quit() override;
    std::string DeviceModel() const override { return "unknown"; }
    std::string SystemLanguage() const override { return "English"; }
};
using Platform = ServiceSlot<PlatformService, NullPlatform>;

// --- the play field, as audio and other lower subsystems ask about it ------------------------
class PlayStateService {
public:
    virtual ~PlayStateService() = default;
    // The bonus phase after a win is running (its sounds are the phase's own).
    virtual bool PreWinAutoPlaying() const = 0;
};
class NullPlayState final : public PlayStateService {
public:
    bool PreWinAutoPlaying() const override { return false; }
};
using PlayState = ServiceSlot<PlayStateService, NullPlayState>;

}  // namespace engine
