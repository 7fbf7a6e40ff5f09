#pragma once
// The friends screen ("FriendsList(Clone)"): friends (or, without any, a few active players
// in their place), recommended players to send requests to, and requests waiting for an
// answer. And the ranking screen ("RankList(Clone)"): daily, weekly and all-time rankings by
// level, stars and coins, with the player's own row under each.

#include <array>
#include <vector>

#include "engine/core/Callbacks.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/friends/FriendsKit.h"

enum class TabType { FRIEND = 0, RECOMMEND = 1, WAIT_ACCEPT = 2 };
enum class RankTabTime { TOP_DAY = 0, TOP_WEEK = 1, TOP_ALLTIME = 2 };
enum class RankTabType { TOP_LEVEL = 0, TOP_STAR = 1, TOP_COIN = 2 };

class FriendsListController : public engine::Behaviour {
public:
    static constexpr const char* kTemplate = "Prefabs/Popups/FriendsList";
    static constexpr const char* kName = "FriendsList(Clone)";

    std::vector<engine::Handle<engine::ui::AnimatedButton>> arrObjListTab;
    std::array<engine::Handle<FriendsKit::PlayerListView>, 3> arrListContent;
    engine::Handle<engine::GameObject> objLazyLoading, objSendButton, objEmpty;
    engine::Handle<engine::ui::Text> txEmpty;
    int m_iDefaultShow = 1;
    int m_iCurrentTab = 1;

    void OnClickBtn_Tab(int iIndexClicked);
    void OnClickBtn_Close_FriendsList();
    void SendRequestAndReload();
    void UpdateFriendsList();
    void UpdateNotifNum();
    void BuildTabs();
    // Row buttons: Add on a recommended player, OK on a request.
    void OnAdd(int32_t id);
    void OnOk(int32_t id);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;

private:
    void SelectTab(int tab);
    void RefreshEmptyLine();
    engine::CallbackList::Id m_onFriends = -1;
    bool m_built = false;
};

class RankListController : public engine::Behaviour {
public:
    static constexpr const char* kTemplate = "Prefabs/Popups/RankList";
    static constexpr const char* kName = "RankList(Clone)";

    RankTabTime m_eCurTabTime = RankTabTime::TOP_DAY;
    RankTabType m_eCurTabType = RankTabType::TOP_LEVEL;
    std::vector<engine::Handle<engine::ui::AnimatedButton>> arrObjListTabTime, arrObjListTabType;
    std::array<engine::Handle<FriendsKit::PlayerListView>, 3> arrListContent;
    std::array<engine::Handle<FriendsKit::UnitPlayerRow>, 3> UserUnit;  // own rows: level, star, coin
    engine::Handle<engine::GameObject> objLazyLoading;
    PlayerList sortListUnit_Level, sortListUnit_Star, sortListUnit_Coin;

    void OnClickBtn_TabTime(int iSelected);
    void OnClickBtn_TabType(int iSelected);
    void OnClickBtn_Close_FriendsList();
    void InitDataTopList();

protected:
    void Start() override;

private:
    void ShowLists(const PlayerList& level, const PlayerList& star, const PlayerList& coin, int rankLevel,
                   int rankStar, int rankCoin);
    void SelectTypeTab();
    int m_request = 0;  // a ranking answer for an older tab choice is not shown
};

namespace FriendsScreens {
void Register();
}
