#include "game/play/PlayServices.h"

#include "engine/core/Templates.h"

using namespace engine;

PlayServices::Hooks& PlayServices::hooks() {
    static Hooks h;
    return h;
}

GameObject* PlayServices::OpenPopup(const std::string& templatePath) {
    if (hooks().openPopup) return hooks().openPopup(templatePath);
    // Without templates for it (the headless board has no screens) the popup is skipped.
    if (!Templates::Has(templatePath)) return nullptr;
    GameObject* canvas = GameObject::Find("CanvasUIPopup");
    return Templates::Instantiate(templatePath, canvas ? canvas->transform() : nullptr);
}

void PlayServices::ClosePopup(const std::string& objectName) {
    if (hooks().closePopup) {
        hooks().closePopup(objectName);
        return;
    }
    if (GameObject* obj = GameObject::Find(objectName)) engine::Destroy(obj);
}
