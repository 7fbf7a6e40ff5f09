#include "game/app/Composition.h"

#include <memory>

#include "engine/services/Services.h"
#include "game/app/AppServices.h"
#include "game/play/PlayServices.h"

namespace Composition {

namespace {
// The play field still asks through its hook table; each hook hands over to the service.
void WirePlayHooks() {
    auto& hooks = PlayServices::hooks();
    hooks.openPopup = [](const std::string& path) { return engine::Popups::Current().Open(path); };
    hooks.closePopup = [](const std::string& name) { engine::Popups::Current().Close(name); };
    hooks.makePopup = [](engine::GameObject* popup) { engine::Popups::Current().Make(popup); };
    hooks.toMap = [] { engine::Navigation::Current().ToMap(); };
    hooks.hideLoadingImage = [] { engine::Navigation::Current().HideLoadingImage(); };
    hooks.deviceModel = [] { return engine::Platform::Current().DeviceModel(); };
}
}  // namespace

void InstallServices() {
    engine::Popups::Install(std::make_unique<AppPopups>());
    engine::Navigation::Install(std::make_unique<AppNavigation>());
    engine::Platform::Install(std::make_unique<AppPlatform>());
    WirePlayHooks();
}

}  // namespace Composition
