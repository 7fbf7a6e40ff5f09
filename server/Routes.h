#pragma once
// Every path the game speaks, served on an httplib::Server.
//
// Game server ("/TumbleTileQuest/...", form posts): every request carries the app key
// "keycode" (Base64 of the package id, trailing "=" removed); a wrong one is answered "404".
// Requests that change a player's record also carry that player's "player_secret" (handed
// out at registration); without the right one the answer is "403" and nothing changes.
// Fields outside their limits are answered "ERROR" (HTTP 400), registration failures "404".
//
// Score server ("/orchard_pop_trail/score/...", GET): MD5 signatures made with the shared
// secret; a wrong one is answered "403".
//
// Also: "/GetVersion.php", "/GetListApp.php", "/remote-config.json", "/analytics" (POST, one
// JSON object per line), "/geo" and "/health".

#include <string>

#include "server/Content.h"
#include "server/Store.h"

namespace httplib {
class Server;
}

namespace server {

struct Settings {
    std::string packageId = "org.sweetfall.game";
    std::string scoreSecret = "sweetfall-dev-score-secret";
    Content content;
};

void InstallRoutes(httplib::Server& http, Store& store, const Settings& settings);

}  // namespace server
