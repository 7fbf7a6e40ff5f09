/*
 * Connects the login button, the player's own record and the avatar picture to the Facebook login
 * in FBGraph. Awake and each Update run Refresh, which derives the button and the status text from
 * FBGraph's state, so nothing here remembers how far a login has come. ProfileArrived writes the
 * name and id into pMe and then calls LoadAvataSprite_pMe_fb, which reads that id back to fetch
 * the picture.
 */
#include "game/social/LoginFB.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Text.h"
#include "game/audio/AudioManager.h"
#include "game/online/ClientGameController.h"
#include "game/online/ServerGameController.h"
#include "game/social/AvatarCache.h"
#include "game/social/FBGraph.h"

using namespace engine;

void LoginFB::Awake() {
    // The firstCoins mark makes this run once per set of saved preferences; without it every start
    // would put the coins back to 0.
    if (PlayerPrefs::GetInt("firstCoins") == 0) {
        PlayerPrefs::SetInt("coins", 0);
        PlayerPrefs::SetInt("firstCoins", 1);
        PlayerPrefs::Save();
    }
    if (FBGraph::IsLoggedIn()) {
        Debug::Log("fb logined");
        userID = PlayerPrefs::GetString("userID");
        userName = PlayerPrefs::GetString("userName");
        LoadAvataSprite_pMe_fb();
    } else {
        Debug::Log("fb not logined");
    }
    Refresh();
}

void LoginFB::Update() {
    Refresh();
}

void LoginFB::Refresh() {
    const bool show = FBGraph::Configured() && !FBGraph::IsLoggedIn();
    // Refresh runs every frame, so the object and the text are touched only when they differ from
    // what is wanted.
    if (GameObject* b = loginfbbt.get(); b && b->activeSelf() != show) b->SetActive(show);
    if (ui::Text* t = txLoginStatus.get()) {
        const std::string& line = FBGraph::instance ? FBGraph::instance->StatusLine() : std::string();
        if (t->text != line) t->text = line;
    }
}

void LoginFB::LoginFacebook() {
    if (AudioManager::instance) AudioManager::instance->ButtonClickAudio();
    FBGraph::Instance()->StartLogin();
}

void LoginFB::ProfileArrived(const std::string& id, const std::string& firstName) {
    ClientGameController* client = ClientGameController::Instance;
    if (!client) return;
    if (!firstName.empty()) client->pMe->strName = firstName;
    client->pMe->strId_Fb = id;
    if (ServerGameController::Instance) ServerGameController::Instance->SVF_UpdateUserInfor_Fb_Name();
    client->SavePlayerInfor2Client_DataMe();
    LoadAvataSprite_pMe_fb();
}

void LoginFB::LoadAvataSprite_pMe_fb() {
    ClientGameController* client = ClientGameController::Instance;
    if (!client || client->pMe->strId_Fb.empty()) return;
    // A picture kept from an earlier run serves at once; the download refreshes it.
    if (auto kept = AvatarCache::Default().Find(client->pMe->strId_Fb))
        client->pMe->spriteAvata = AvatarCache::SpriteOf(*kept);
    const std::string id = client->pMe->strId_Fb;
    // The id is captured by value and compared on arrival, so a late picture for another account,
    // or an empty file name, leaves the avatar as it is.
    FBGraph::Instance()->LoadImgFromID(id, [id](const std::string& file) {
        ClientGameController* c = ClientGameController::Instance;
        if (file.empty() || !c || c->pMe->strId_Fb != id) return;
        c->pMe->spriteAvata = AvatarCache::SpriteOf(file);
    });
}
