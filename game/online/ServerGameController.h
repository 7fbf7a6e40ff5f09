#pragma once
// The game server's client: registration, the player's friends, requests and rankings, level
// results, profile changes, friend requests and acceptances, and the country lookup. Every
// public SVF_ operation checks reachability (OnlineTransport) and starts the routine of the
// same name with the prefix IE_SVF_; nothing blocks a frame and nothing is retried. Without a
// configured server nothing is ever sent.
//
// Requests that change the player's record on the server carry the player's secret as the
// last form field "player_secret".

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Callbacks.h"
#include "engine/core/Component.h"
#include "engine/net/HttpClient.h"
#include "engine/time/Routine.h"
#include "game/online/PlayerInfor.h"

class ServerGameController : public engine::Behaviour {
public:
    static inline ServerGameController* Instance = nullptr;
    static inline engine::CallbackList OnUpdateUserInfor;

    static constexpr const char* kFolder = "/TumbleTileQuest/";
    // The profile screen and its result line for friend requests by id.
    static constexpr const char* kProfileScreen = "MyInfor(Clone)";
    static constexpr const char* kProfileResultLine = "TxtResult";
    static constexpr const char* kSecretField = "player_secret";

    std::string strURL_CreateUser, strURL_GetUserInforFromServer, strURL_GetTop10Week, strURL_GetTop10AllTime,
        strURL_SendRequestFriendFromListIDAndReload, strURL_SendRequestFriendByID,
        strURL_SendAcceptFriendFromID, strURL_PushLevelComplete, strURL_UpdateUserInfor,
        strURL_GetCountryCode;
    PlayerRecords::Json m_JsonData;
    bool bIsServerGameUserDone = false;

    bool isUpdateUserInfor() const { return m_isUpdateUserInfor; }
    void isUpdateUserInfor(bool value);

    void SVF_CreateUser();
    void SVF_GetUserInforFromServer();
    void SVF_GetTop10WeekFromServer(std::function<void()> actSuccessLoad = {},
                                    std::function<void()> actFaileLoad = {});
    void SVF_GetTopAllTimeFromServer(std::function<void()> actSuccessLoad = {},
                                     std::function<void()> actFaileLoad = {});
    void SVF_SendRequestFriendFromListAndReload();
    void SVF_SendRequestFriendByID(int32_t iFriend_index_id);
    void SVF_SendAcceptFriendFromID(int32_t iFriendIndexId);
    void SVF_PushLevelsComplete(int32_t ilevels, int32_t iScore, int32_t iTotalStar, int32_t iTotalCoin,
                                int32_t iHighestLevel);
    void SVF_UpdateUserInfor_NameAndIconAndCC();
    void SVF_UpdateUserInfor_Fb_Name();
    void SVF_DetectCountryCodeFirstTime();

    // The app key: Base64 of the package id with the trailing "=" removed.
    static std::string GetKeycode();
    static std::string Base64Encode(std::string_view plainText);
    // The profile screen's line for a friend request's "result" (trimmed); empty: unchanged.
    static std::string FriendRequestResultLine(const std::string& result, const std::string& name);
    // Fills the strURL_ members from the configured addresses.
    void SetURLs();
    bool Reachable() const;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    engine::Routine IE_SVF_CreateUser();
    engine::Routine IE_SVF_GetUserInforFromServer();
    engine::Routine IE_SVF_GetTopRankings(bool week, std::function<void()> actSuccessLoad,
                                          std::function<void()> actFaileLoad);
    engine::Routine IE_SVF_SendRequestFriendFromListAndReload();
    engine::Routine IE_SVF_SendRequestFriendByID(int32_t iFriend_index_id);
    engine::Routine IE_SVF_SendAcceptFriendFromID(int32_t iFriendIndexId);
    engine::Routine IE_SVF_PushLevelsComplete(int32_t ilevels, int32_t iScore, int32_t iTotalStar,
                                              int32_t iTotalCoin, int32_t iHighestLevel);
    engine::Routine IE_SVF_UpdateUserInfor_NameAndIconAndCC();
    engine::Routine IE_SVF_UpdateUserInfor_Fb_Name();
    engine::Routine IE_SVF_GetCountryCodeFromServer();

    // "keycode" first, the given fields, then (for changes) the player's secret.
    static engine::HttpClient::Fields Form(engine::HttpClient::Fields fields, bool change);
    static void SetCountry(const std::string& code);

    bool m_isUpdateUserInfor = false;
    bool m_bCreatingUser = false;
    // Results made before the registration answered: sent once the player has an id.
    struct Push {
        int32_t level, score, star, coin, highest;
    };
    std::vector<Push> m_pendingPushes;
    static constexpr size_t kMaxPendingPushes = 64;
};
