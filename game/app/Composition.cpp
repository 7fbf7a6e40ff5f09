#include "game/app/Composition.h"

#include <memory>
#include <string>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/services/Services.h"
#include "game/app/Popup.h"
#include "game/app/PopupOpener.h"
#include "game/data/StoreKeys.h"
#include "game/play/PlayStateService.h"
#include "game/ads/AdsModule.h"
#include "game/feedback/FeedbackModule.h"
#include "game/rewards/RewardsModule.h"

using namespace engine;

namespace {

// Popups through the popup framework: one opener per scene serves every popup.
class FrameworkPopups final : public PopupService {
public:
    GameObject* Open(const std::string& templatePath) override {
        GameObject* holder = GameObject::Find("PopupOpenerHolder");
        if (!holder) holder = GameObject::Create("PopupOpenerHolder");
        auto* opener = holder->GetComponent<PopupOpener>();
        if (!opener) opener = holder->AddComponent<PopupOpener>();
        opener->popupPrefab = templatePath;
        opener->OpenPopup();
        size_t slash = templatePath.find_last_of('/');
        std::string name = (slash == std::string::npos ? templatePath : templatePath.substr(slash + 1)) + "(Clone)";
        return GameObject::Find(name);
    }
    void Close(const std::string& objectName) override {
        if (GameObject* obj = GameObject::Find(objectName))
            if (auto* popup = obj->GetComponent<Popup>()) popup->Close();
    }
    void Make(GameObject* popup) override {
        if (popup && !popup->GetComponent<Popup>()) popup->AddComponent<Popup>();
    }
};

// Scene changes: the map of the last world played.
class SceneNavigation final : public NavigationService {
public:
    void ToMap() override {
        const std::string world = StoreKeys::LAST_WORLD.Get();
        if (Engine::HasCurrent() && Engine::Current().HasScene(world)) {
            SceneManager::LoadScene(world);
            return;
        }
        Debug::Log("Navigation: no map scene " + world + " to go to");
    }
    void ToPlay() override {
        if (Engine::HasCurrent() && Engine::Current().HasScene("3.PlayScene")) SceneManager::LoadScene("3.PlayScene");
    }
    void HideLoadingImage() override {}
};

}  // namespace

namespace Composition {

void InstallServices(std::unique_ptr<PlatformService> platform) {
    if (platform) Platform::Install(std::move(platform));
    Popups::Install(std::make_unique<FrameworkPopups>());
    Navigation::Install(std::make_unique<SceneNavigation>());
    PlayState::Install(std::make_unique<BoardPlayState>());
    RewardsModule::Register();
    RewardsModule::InstallServices();
    AdsModule::Register();
    AdsModule::InstallServices();
    FeedbackModule::Register();
    FeedbackModule::InstallServices();
    AdsModule::EnsureControllers();       // fetches the remote settings as it starts
    FeedbackModule::EnsureControllers();  // reads the prompt texts of the system language
}

}  // namespace Composition
