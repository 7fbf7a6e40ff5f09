/*
 * Connects the board and the level popup to the one NewHelpController that is current. The board's
 * calls come in through the installed TutorialService and go to a controller that BoardTutorial
 * finds or builds on demand, while the popup builds its own and marks it with bIsOnMap. Both kinds
 * share NewHelpController::instance, so the two lookups test that flag before they hand the
 * pointer out.
 */
#include "game/tutorial/TutorialModule.h"

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/services/Services.h"
#include "engine/ui/RectTransform.h"
#include "game/play/Board.h"
#include "game/play/LevelLoader.h"
#include "game/tutorial/HelpPopup.h"
#include "game/tutorial/NewHelpController.h"

using namespace engine;

namespace {

// The tutorial of the board in play, made when the board first asks for it.
NewHelpController* BoardTutorial() {
    Board* board = Board::Instance;
    if (!board) return nullptr;
    NewHelpController* c = NewHelpController::instance;
    // The match on scriptBoard keeps a controller built for another board from answering for this
    // one; the result is then null, and no second controller is made beside it.
    if (c && !c->bIsOnMap && c->scriptBoard == board) return c;
    if (c) return nullptr;  // a map lesson is showing
    const int level = LevelLoader::instance ? LevelLoader::instance->level : 0;
    if (!NewHelpController::IsBoardTutorialLevel(level)) return nullptr;
    GameObject* canvas = GameObject::Find("CanvasUITop");
    GameObject* help = GameObject::Create("Help", canvas ? canvas->transform() : nullptr);
    ui::RectTransform::Of(help)->Stretch();
    auto* controller = help->AddComponent<NewHelpController>();
    controller->StartOnBoard(board);
    return controller;
}

// The lesson of the level popup, while one is open.
NewHelpController* MapTutorial() {
    NewHelpController* c = NewHelpController::instance;
    return c && c->bIsOnMap ? c : nullptr;
}

class HelpService final : public TutorialService {
public:
    // Even this query can build the tutorial, because BoardTutorial creates it on first need.
    bool IsHelp() const override {
        auto* c = BoardTutorial();
        return c && c->bIsHelp;
    }
    bool ShowsHelpOnGamePlay() const override {
        auto* c = BoardTutorial();
        return c && c->bIsHelp && c->bIsShowHelpOnGamePlay();
    }
    // A popup lesson goes first. A 0 can mean the first step or no tutorial, so ask IsHelp to tell
    // them apart.
    int Step() const override {
        if (auto* m = MapTutorial()) return m->step;
        auto* c = BoardTutorial();
        return c ? c->step : 0;
    }
    void ShowOnGamePlay() override {
        if (auto* c = BoardTutorial()) c->ShowOnGamePlay();
    }
    void Hide() override {
        if (auto* c = BoardTutorial()) c->Hide();
    }
    void HideOnSwapBack() override {
        if (auto* c = BoardTutorial(); c && c->gameObject()->activeSelf()) c->HideOnSwapBack();
    }
    // With a popup lesson open this counts as the booster choice and leaves the board alone.
    // Otherwise it ends a running board lesson, with step back at 0 before the controller's own
    // SelfDisactive runs.
    void SelfDisactive() override {
        if (auto* m = MapTutorial()) {
            m->StartBoosterChosen();
            return;
        }
        if (auto* c = BoardTutorial(); c && c->bIsHelp) {
            c->step = 0;
            c->SelfDisactive();
        }
    }
    void BoosterPressed() override {
        if (auto* c = BoardTutorial()) c->CheckToShowHelpScreen();
    }
    GameObject* HelpGroup() override {
        auto* c = BoardTutorial();
        return c && c->bIsHelp ? c->UIHelpGroup.get() : nullptr;
    }
};

}  // namespace

namespace TutorialModule {

void InstallServices() {
    Tutorial::Install(std::make_unique<HelpService>());
}

GameObject* AttachLevelPopupStep(GameObject* popup, int level) {
    if (!popup || !NewHelpController::IsMapTutorialLevel(level)) return nullptr;
    if (NewHelpController* old = NewHelpController::instance) {
        // A board controller blocks the popup step even after its lesson has ended; a popup
        // controller blocks it only while bIsHelp is set.
        if (!old->bIsOnMap || old->bIsHelp) return nullptr;  // one lesson at a time
        // An ended lesson of an earlier popup makes way.
        Destroy(old->gameObject());
        // Cleared at once, so the code below does not depend on when the old object is torn down.
        NewHelpController::instance = nullptr;
    }
    GameObject* help = GameObject::Create("Help", popup->transform());
    ui::RectTransform::Of(help)->Stretch();
    auto* c = help->AddComponent<NewHelpController>();
    // Kind and level must be set before ShowOnMap, which has only the controller's own fields to
    // go by.
    c->bIsOnMap = true;
    c->level = level;
    c->ShowOnMap();
    // bIsHelp still false means that no lesson started, so the empty object is removed.
    if (!c->bIsHelp) {
        Destroy(help);
        return nullptr;
    }
    return help;
}

void StartBoosterChosen() {
    if (auto* c = NewHelpController::instance) c->StartBoosterChosen();
}

bool ReadPanel() {
    NewHelpController* c = NewHelpController::instance;
    GameObject* panel = c && c->bIsHelp ? c->current.get() : nullptr;
    auto* popup = panel && panel->activeInHierarchy() ? panel->GetComponent<HelpPopup>() : nullptr;
    if (!popup) return false;
    // Down and Up together make one full press. A panel with neither a Next button nor a
    // lesson-ending step answers false, and the bot goes on to its move.
    if (panel->transform()->Find("Card/BtnNext")) {
        popup->NextButtonDown();
        popup->NextButtonUp();
        return true;
    }
    if (HelpPanels::EndsLesson(popup->stepName)) {
        popup->SkipButtonDown();
        popup->SkipButtonUp();
        return true;
    }
    return false;
}

}  // namespace TutorialModule
