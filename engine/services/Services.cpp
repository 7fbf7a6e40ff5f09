#include "engine/services/Services.h"

#include "engine/core/Debug.h"

namespace engine {

GameObject* NullPopups::Open(const std::string& templatePath) {
    Debug::Log("Popups: none installed to open " + templatePath);
    return nullptr;
}

void NullPopups::Close(const std::string& objectName) { Debug::Log("Popups: none installed to close " + objectName); }

void NullNavigation::ToMap() { Debug::Log("Navigation: no scene flow installed to go to the map"); }

void NullNavigation::ToPlay() { Debug::Log("Navigation: no scene flow installed to go to the play scene"); }

void NullGameServer::SaveLevelMeStatic(int level, int score) {
    Debug::Log("GameServer: none installed for level " + std::to_string(level) + " score " + std::to_string(score));
}

bool NullPlatform::OpenURL(const std::string& url) {
    Debug::Log("Platform: none installed to open " + url);
    return false;
}

void NullPlatform::Quit() { Debug::Log("Platform: none installed to quit"); }

}  // namespace engine
