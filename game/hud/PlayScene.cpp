#include "game/hud/PlayScene.h"

#include "engine/core/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "game/audio/AudioManager.h"
#include "game/data/GameData.h"
#include "game/hud/HudView.h"
#include "game/hud/PlayHud.h"
#include "game/hud/PlayTools.h"
#include "game/hud/UIPlayScreen.h"
#include "game/play/Board.h"
#include "game/play/Configure.h"
#include "game/play/LevelLoader.h"
#include "game/play/PlayTemplates.h"

using namespace engine;

namespace PlayScene {

void EnsureControllers() {
    if (!Configure::instance) GameObject::Create("Configure")->AddComponent<Configure>();
    if (!LevelLoader::instance) GameObject::Create("LevelLoader")->AddComponent<LevelLoader>();
    if (!AudioManager::instance) GameObject::Create("AudioManager")->AddComponent<AudioManager>();
    if (!GameData::instance) GameObject::Create("GameData")->AddComponent<GameData>();
}

void RegisterTemplates() {
    PlayTemplates::Register();
    // Hints and boosters: the hint button and dialog, the booster bar and purchase popups, the
    // no-matches popup.
    PlayTools::RegisterTemplates();
    // Level end: the target, completed, win and lose popups and their effects.
    UIPlayScreen::RegisterTemplates();
}

void Build() {
    EnsureControllers();
    RegisterTemplates();

    GameObject* cam = GameObject::Create("Main Camera");
    cam->AddComponent<Camera>()->orthographicSize = 8.f;

    GameObject* top = ui::Canvas::CreateRoot("CanvasUITop", 1)->gameObject();
    auto* uiTop = top->AddComponent<UITop>();
    auto* uiTarget = top->AddComponent<UITarget>();
    auto* view = top->AddComponent<HudView>();
    view->top = uiTop;
    view->targets = uiTarget;
    GameObject* popups = ui::Canvas::CreateRoot("CanvasUIPopup", 2)->gameObject();

    GameObject* boardObj = GameObject::Create("Board");
    boardObj->SetActive(false);  // fill in the scene references before the board wakes
    auto* board = boardObj->AddComponent<Board>();
    board->view = view;
    PlayTools::Build(board, top);                              // hint button, hint dialog, booster bar
    UIPlayScreen::Build(board, uiTop, uiTarget, top, popups);  // top bar, skip button, coin bar, timelines
    if (LevelLoader::instance) uiTop->moves = LevelLoader::instance->moves;
    boardObj->SetActive(true);
}

void Register() {
    Engine::Current().RegisterScene(kName, Build);
}

}  // namespace PlayScene
