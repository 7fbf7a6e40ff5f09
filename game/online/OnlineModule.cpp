#include "game/online/OnlineModule.h"

#include <memory>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "game/data/GameData.h"
#include "game/online/ClientGameController.h"
#include "game/online/ControllerServer.h"
#include "game/online/OnlineTransport.h"
#include "game/online/ServerGameController.h"
#include "game/online/WWWServer.h"

using namespace engine;

bool OnlineGameServer::InternetReachable() const {
    return OnlineTransport::instance && OnlineTransport::instance->GameServerReachable();
}

void OnlineGameServer::SaveLevelMeStatic(int level, int score) {
    ClientGameController* client = ClientGameController::Instance;
    if (!client) {
        Debug::Log("Online: no player records for level " + std::to_string(level));
        return;
    }
    client->SaveLevelMeStatic(level, score);
    // A player logged in to the social network keeps the best result on the score server too,
    // at the moment the game server hears of it.
    WWWServer* www = WWWServer::instance;
    const std::string& fbId = client->pMe->strId_Fb;
    if (www && www->IsConfigured() && !fbId.empty()) {
        const int star = GameData::instance ? GameData::instance->GetLevelStar(level) : 0;
        www->StartCoroutine(www->PostScoreStar(fbId, level, score, star));
    }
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
    obj->AddComponent<WWWServer>();
    obj->AddComponent<ControllerServer>();
}

}  // namespace OnlineModule
