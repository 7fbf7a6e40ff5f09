#pragma once
// The app layer's implementations of the popup and navigation services.

#include <string>

#include "engine/services/Services.h"

// Popups from templates onto the scene's "CanvasUIPopup", with the popup framework's
// background and closing.
class AppPopups final : public engine::PopupService {
public:
    engine::GameObject* Open(const std::string& templatePath) override;
    void Close(const std::string& objectName) override;
    void Make(engine::GameObject* popup) override;
};

// Scene changes through the fade transition.
class AppNavigation final : public engine::NavigationService {
public:
    void ToMap() override;
    void ToPlay() override;
    void HideLoadingImage() override;
};

// What the app needs of the operating system without a platform layer of its own: quitting
// ends the host's loop; the language comes from the environment.
class AppPlatform final : public engine::PlatformService {
public:
    bool OpenURL(const std::string& url) override;
    void Quit() override;
    std::string DeviceModel() const override { return "desktop"; }
    std::string SystemLanguage() const override;
};
