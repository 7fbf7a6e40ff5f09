#include "game/app/SceneFlow.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "game/app/CameraFitting.h"
#include "game/hud/PlayScene.h"

using namespace engine;

namespace SceneFlow {

namespace {
void FitCamera(CameraResolution::Table table) {
    GameObject* cam = GameObject::Find("Main Camera");
    if (!cam) return;
    cam->AddComponent<SafeAreaCamera>();
    cam->AddComponent<CameraResolution>()->table = table;
}

void BuildPlayScene() {
    PlayScene::Build();
    FitCamera(CameraResolution::Table::Play);
}
}  // namespace

void RegisterScenes() {
    Engine::Current().RegisterScene(PlayScene::kName, BuildPlayScene);
}


}  // namespace SceneFlow
