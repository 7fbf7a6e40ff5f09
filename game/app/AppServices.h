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

// The operating system of a headless run: nothing opens, quitting ends the engine's run, and
// the language is English whatever the machine says (runs repeat exactly).
class AppPlatform final : public engine::PlatformService {
public:
    bool OpenURL(const std::string& url) override;
    void Quit() override;
    std::string DeviceModel() const override { return "headless"; }
    std::string SystemLanguage() const override { return "English"; }
};
