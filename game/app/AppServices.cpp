/*
 * Carries out the popup, navigation and platform services with the app's own classes. A popup is
 * opened by instantiating its template under the popup canvas, giving it a Popup component if it
 * has none, and starting that component's opening; closing finds the object again by name.
 * Navigation hands over to Transition, and quitting is passed to the current engine if there is
 * one.
 */
#include "game/app/AppServices.h"

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "game/app/Popup.h"
#include "game/app/Transition.h"

using namespace engine;

GameObject* AppPopups::Open(const std::string& templatePath) {
    if (!Templates::Has(templatePath)) {
        Debug::Log("Popups: no template " + templatePath);
        return nullptr;
    }
    GameObject* canvas = GameObject::Find(Popup::kCanvasName);
    // Tested before the template is instantiated, so a scene without the canvas is not left with a
    // stray popup.
    if (!canvas) {
        Debug::LogWarning(std::string("Popups: no ") + Popup::kCanvasName + " to open " + templatePath +
                          " on");
        return nullptr;
    }
    GameObject* popup = Templates::Instantiate(templatePath);
    if (!popup) return nullptr;
    popup->SetActive(true);
    popup->transform()->SetParent(canvas->transform(), false);
    // Has to come before the next line, which uses the Popup component without a null test.
    Make(popup);
    popup->GetComponent<Popup>()->Open();
    return popup;
}

void AppPopups::Close(const std::string& objectName) {
    GameObject* obj = GameObject::Find(objectName);
    if (!obj) return;
    if (auto* popup = obj->GetComponent<Popup>())
        popup->Close();
    else
        GameObject::Destroy(obj);
}

void AppPopups::Make(GameObject* popup) {
    if (popup && !popup->GetComponent<Popup>()) popup->AddComponent<Popup>();
}

void AppNavigation::ToMap() {
    Transition::LoadLevel(Transition::kMapAlias, 1.f, Color::Black());
}

void AppNavigation::ToPlay() {
    Transition::LoadLevel(Transition::kPlayScene, 1.f, Color::Black());
}

void AppNavigation::HideLoadingImage() {
    Transition::HideLoadingImage();
}

bool AppPlatform::OpenURL(const std::string& url) {
    Debug::Log("Platform: no browser to open " + url);
    return false;
}

void AppPlatform::Quit() {
    if (Engine::HasCurrent()) Engine::Current().RequestQuit();
}
