#pragma once
// Wiring of the online subsystems for the composition root: the game-server service the play
// code calls, and the long-lived object that carries the online controllers.

#include "engine/services/Services.h"

// The play code's view of the game server: reachability, new best scores, coin saves.
class OnlineGameServer final : public engine::GameServerService {
public:
    bool InternetReachable() const override;
    void SaveLevelMeStatic(int level, int score) override;
    void PlayerCoinSaved(int coin) override;
};

namespace OnlineModule {
inline constexpr const char* kObjectName = "ServerGameController";
void InstallServices();
// Makes the object with the transport, the player records and the game server's client (once).
void EnsureControllers();
}  // namespace OnlineModule
