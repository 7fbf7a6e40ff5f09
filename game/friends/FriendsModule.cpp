/*
 * Registers the profile popups and the friends popups through their own Register functions.
 */
#include "game/friends/FriendsModule.h"

#include "game/friends/FriendsListController.h"
#include "game/friends/MyInforController.h"

namespace FriendsModule {
void Register() {
    ProfileScreens::Register();
    FriendsScreens::Register();
}
}  // namespace FriendsModule
