#include "game/social/LoginFB.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Text.h"
#include "game/audio/AudioManager.h"
#include "game/social/FBGraph.h"

using namespace engine;

void LoginFB::Awake() {
    if (PlayerPrefs::GetInt("firstCoins") == 0) {
        PlayerPrefs::SetInt("coins", 0);
        PlayerPrefs::SetInt("firstCoins", 1);
        PlayerPrefs::Save();
    }
    if (FBGraph::IsLoggedIn()) {
        Debug::Log("fb logined");
        userID = PlayerPrefs::GetString("userID");
        userName = PlayerPrefs::GetString("userName");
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
    (void)id;
    (void)firstName;
}
