/*
 * Sends popup and map requests to a plugged-in handler, or else carries them out with plain engine
 * calls. The handlers sit in one shared Hooks object that is read at each request, so plugging one
 * in takes effect from the next call.
 */
#include "game/play/PlayServices.h"

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Templates.h"
#include "game/data/StoreKeys.h"

using namespace engine;

// Built on first use, so handlers can be plugged in even during static initialisation.
PlayServices::Hooks& PlayServices::hooks() {
    static Hooks h;
    return h;
}

GameObject* PlayServices::OpenPopup(const std::string& templatePath) {
    if (hooks().openPopup) return hooks().openPopup(templatePath);
    // Without templates for it (the headless board has no screens) the popup is skipped.
    if (!Templates::Has(templatePath)) return nullptr;
    GameObject* canvas = GameObject::Find("CanvasUIPopup");
    // Without the canvas the popup is made with no parent.
    return Templates::Instantiate(templatePath, canvas ? canvas->transform() : nullptr);
}

void PlayServices::ClosePopup(const std::string& objectName) {
    if (hooks().closePopup) {
        hooks().closePopup(objectName);
        return;
    }
    if (GameObject* obj = GameObject::Find(objectName)) engine::Destroy(obj);
}

void PlayServices::ToMap() {
    if (hooks().toMap) {
        hooks().toMap();
        return;
    }
    const std::string world = StoreKeys::LAST_WORLD.Get();
    if (Engine::HasCurrent() && Engine::Current().HasScene(world)) {
        SceneManager::LoadScene(world);
        return;
    }
    Debug::Log("PlayServices: no map scene " + world + " to go to");
}
