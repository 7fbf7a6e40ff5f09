#include "game/app/Composition.h"

#include <memory>

#include "engine/services/Services.h"
#include "game/ads/AdsModule.h"
#include "game/app/AppServices.h"
#include "game/feedback/FeedbackModule.h"
#include "game/friends/FriendsModule.h"
#include "game/online/OnlineModule.h"
#include "game/play/PlayStateService.h"
#include "game/rewards/RewardsModule.h"
#include "game/tutorial/TutorialModule.h"

using namespace engine;

namespace Composition {

void InstallServices(std::unique_ptr<PlatformService> platform) {
    // The desktop's, or for headless runs one that opens nothing and ends the run on quit.
    Platform::Install(platform ? std::move(platform) : std::make_unique<AppPlatform>());
    Popups::Install(std::make_unique<AppPopups>());          // the popup framework on "CanvasUIPopup"
    Navigation::Install(std::make_unique<AppNavigation>());  // scene changes through the fade
    PlayState::Install(std::make_unique<BoardPlayState>());
    OnlineModule::InstallServices();  // the game server behind the play code's results and coins
    RewardsModule::Register();
    RewardsModule::InstallServices();
    AdsModule::Register();
    AdsModule::InstallServices();
    FeedbackModule::Register();
    FriendsModule::Register();  // profile, friends and ranking screens
    FeedbackModule::InstallServices();
    OnlineModule::EnsureControllers();    // registers or refreshes the player (nothing without a server)
    AdsModule::EnsureControllers();       // fetches the remote settings as it starts
    FeedbackModule::EnsureControllers();  // reads the prompt texts of the system language
    TutorialModule::InstallServices();
}

}  // namespace Composition
