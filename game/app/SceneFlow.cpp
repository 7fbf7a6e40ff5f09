#include "game/app/SceneFlow.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "game/app/CameraFitting.h"
#include "game/app/Popup.h"
#include "game/app/PopupOpener.h"
#include "game/play/PlayScene.h"
#include "game/play/PlayServices.h"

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
    WirePlayServices();
    Engine::Current().RegisterScene(PlayScene::kName, BuildPlayScene);
}

void WirePlayServices() {
    auto& hooks = PlayServices::hooks();
    hooks.openPopup = [](const std::string& templatePath) -> GameObject* {
        // One opener serves every popup of the board; it lives as long as the scene.
        GameObject* holder = GameObject::Find("PlayPopupOpener");
        if (!holder) holder = GameObject::Create("PlayPopupOpener");
        auto* opener = holder->GetComponent<PopupOpener>();
        if (!opener) opener = holder->AddComponent<PopupOpener>();
        opener->popupPrefab = templatePath;
        opener->OpenPopup();
        size_t slash = templatePath.find_last_of('/');
        std::string name = (slash == std::string::npos ? templatePath : templatePath.substr(slash + 1)) + "(Clone)";
        return GameObject::Find(name);
    };
    // Popup templates of the play scene get the framework's behaviour when they are made.
    hooks.makePopup = [](GameObject* popup) {
        if (!popup->GetComponent<Popup>()) popup->AddComponent<Popup>();
    };
    hooks.closePopup = [](const std::string& objectName) {
        if (GameObject* obj = GameObject::Find(objectName))
            if (auto* popup = obj->GetComponent<Popup>()) popup->Close();
    };
}

}  // namespace SceneFlow
