/*
 * Popups here are really created and destroyed through template and object lookups, while the
 * navigation, server and platform calls end in a log line.
 */
#include "engine/services/Services.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"

namespace engine {

GameObject* NullPopups::Open(const std::string& templatePath) {
    if (!Templates::Has(templatePath)) return nullptr;  // a headless board has no screens
    GameObject* canvas = GameObject::Find("CanvasUIPopup");
    // With no canvas in the scene the popup is still instantiated, just with a null parent.
    return Templates::Instantiate(templatePath, canvas ? canvas->transform() : nullptr);
}

// Takes the object's name, not the template path given to Open; a name that matches nothing is
// ignored.
void NullPopups::Close(const std::string& objectName) {
    if (GameObject* obj = GameObject::Find(objectName)) engine::Destroy(obj);
}

void NullNavigation::ToMap() {
    Debug::Log("Navigation: no scene flow installed to go to the map");
}

void NullNavigation::ToPlay() {
    Debug::Log("Navigation: no scene flow installed to go to the play scene");
}

void NullGameServer::SaveLevelMeStatic(int level, int score) {
    Debug::Log("GameServer: none installed for level " + std::to_string(level) + " score " +
               std::to_string(score));
}

bool NullPlatform::OpenURL(const std::string& url) {
    Debug::Log("Platform: none installed to open " + url);
    // False tells the caller that no page was opened.
    return false;
}

void NullPlatform::Quit() {
    Debug::Log("Platform: none installed to quit");
}

}  // namespace engine
