#include "game/online/OnlineModule.h"

#include <memory>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "game/online/ClientGameController.h"
#include "game/online/OnlineTransport.h"
#include "game/online/ServerGameController.h"

using namespace engine;

bool OnlineGameServer::InternetReachable() const {
    return OnlineTransport::instance && OnlineTransport::instance->GameServerReachable();
}

void OnlineGameServer::SaveLevelMeStatic(int level, int score) {
    if (ClientGameController* client = ClientGameController::Instance)
        client->SaveLevelMeStatic(level, score);
    else
        Debug::Log("Online: no player records for level " + std::to_string(level));
}

void OnlineGameServer::PlayerCoinSaved(int coin) {
    if (ClientGameController* client = ClientGameController::Instance) client->SavePlayerCoin(coin);
}

namespace OnlineModule {

void InstallServices() {
    GameServer::Install(std::make_unique<OnlineGameServer>());
}

void EnsureControllers() {
    if (ServerGameController::Instance) return;
    GameObject* obj = GameObject::Create(kObjectName);
    // The transport first: the others use it as they start.
    obj->AddComponent<OnlineTransport>();
    obj->AddComponent<ClientGameController>();
    obj->AddComponent<ServerGameController>();
}

}  // namespace OnlineModule
