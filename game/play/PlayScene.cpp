/*
 * Builds the play scene when the engine loads the name registered here. Controllers and templates
 * come first, then the camera, top bar and popup canvas. The board wakes last, once its references
 * and the bar's starting numbers are set.
 */
#include "game/play/PlayScene.h"

#include "engine/core/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "game/audio/AudioManager.h"
#include "game/play/Board.h"
#include "game/play/Configure.h"
#include "game/play/LevelLoader.h"
#include "game/play/PlayHud.h"
#include "game/play/PlayTemplates.h"

using namespace engine;

namespace PlayScene {

// A controller whose instance is already set is left alone, so one that outlived an earlier scene
// keeps its state.
void EnsureControllers() {
    if (!Configure::instance) GameObject::Create("Configure")->AddComponent<Configure>();
    if (!LevelLoader::instance) GameObject::Create("LevelLoader")->AddComponent<LevelLoader>();
    if (!AudioManager::instance) GameObject::Create("AudioManager")->AddComponent<AudioManager>();
}

void Build() {
    EnsureControllers();
    PlayTemplates::Register();

    GameObject* cam = GameObject::Create("Main Camera");
    cam->AddComponent<Camera>()->orthographicSize = 8.f;

    GameObject* top = GameObject::Create("CanvasUITop");
    auto* uiTop = top->AddComponent<UITop>();
    auto* uiTarget = top->AddComponent<UITarget>();
    // PlayServices::OpenPopup finds this object by name to parent popups to it.
    GameObject::Create("CanvasUIPopup");

    GameObject* boardObj = GameObject::Create("Board");
    boardObj->SetActive(false);  // fill in the scene references before the board wakes
    auto* board = boardObj->AddComponent<Board>();
    board->uiTop = uiTop;
    board->uiTarget = uiTarget;
    // The bar's counters start at zero and stop there when counted down, so they need the level's
    // numbers first.
    if (LevelLoader::instance) {
        uiTop->moves = LevelLoader::instance->moves;
        uiTarget->amounts = {LevelLoader::instance->target1Amount, LevelLoader::instance->target2Amount,
                             LevelLoader::instance->target3Amount, LevelLoader::instance->target4Amount};
    }
    boardObj->SetActive(true);
}

void Register() { Engine::Current().RegisterScene(kName, Build); }

}  // namespace PlayScene
