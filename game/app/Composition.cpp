#include "game/app/Composition.h"

#include <memory>

#include "engine/services/Services.h"
#include "game/app/AppServices.h"
#include "game/play/PlayStateService.h"
#include "game/rewards/RewardsModule.h"

using namespace engine;

namespace Composition {

void InstallServices() {
    Popups::Install(std::make_unique<AppPopups>());          // the popup framework on "CanvasUIPopup"
    Navigation::Install(std::make_unique<AppNavigation>());  // scene changes through the fade
    Platform::Install(std::make_unique<AppPlatform>());      // quitting, the system language
    PlayState::Install(std::make_unique<BoardPlayState>());
    RewardsModule::Register();
    RewardsModule::InstallServices();
}

}  // namespace Composition
