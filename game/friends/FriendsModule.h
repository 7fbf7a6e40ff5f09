#pragma once
// The friends subsystem's wiring: the popup templates the map opens by path.
//
//   "Prefabs/Popups/MyInfor"         -> "MyInfor(Clone)"          profile, add a friend, login
//   "Prefabs/Popups/ChangeAvataMenu" -> "ChangeAvataMenu(Clone)"  avatar menu
//   "Prefabs/Popups/SelectFlagPopup" -> "SelectFlagPopup(Clone)"  country menu
//   "Prefabs/Popups/FriendsList"     -> "FriendsList(Clone)"      friends, recommended, requests
//   "Prefabs/Popups/RankList"        -> "RankList(Clone)"         rankings

namespace FriendsModule {
void Register();
}
