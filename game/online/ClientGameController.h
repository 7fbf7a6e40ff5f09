#pragma once
// The local mirror of what the game server knows about the player and the people around
// them: the own record pMe, friends, requests, recommendations and the rankings, plus the
// tables of country flags and avatar pictures that every player row shows. The only owner of
// these lists; screens read them and call the operations below.
//
// Answers are applied whole or not at all: a refused answer leaves every list as it was.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Callbacks.h"
#include "engine/core/Component.h"
#include "game/online/PlayerInfor.h"

class ClientGameController : public engine::Behaviour {
public:
    static inline ClientGameController* Instance = nullptr;

    PlayerRef pMe = std::make_shared<PlayerInfor>();
    PlayerList pList_UserFriends, pList_UserFriends_5RandomActive, pList_UserRecommend,
        pList_UserWaitForAccept, pList_UserAddFriends;
    PlayerList pList_UserTop10Level_Day, pList_UserTop10Star_Day, pList_UserTop10Coin_Day;
    PlayerList pList_UserTop10Level_Week, pList_UserTop10Star_Week, pList_UserTop10Coin_Week;
    PlayerList pList_UserTop10Level_AllTime, pList_UserTop10Star_AllTime, pList_UserTop10Coin_AllTime;
    int32_t m_iUserLevelRank = 0, m_iUserStarRank = 0, m_iUserCoinRank = 0;
    int32_t m_iUserLevelRank_Week = 0, m_iUserStarRank_Week = 0, m_iUserCoinRank_Week = 0;
    int32_t m_iUserLevelRank_AllTime = 0, m_iUserStarRank_AllTime = 0, m_iUserCoinRank_AllTime = 0;

    // Flags: parallel tables of picture and lower-case country code, in file-name order.
    std::vector<engine::SpriteRef> arrSpritesFlag;
    std::vector<std::string> arrNamesFlag;
    // Avatar number N is entry N - 1.
    std::vector<engine::SpriteRef> arrSpriteAvatarOffline;

    static inline engine::CallbackList OnChangeAvatar, OnChangeCountry;
    // Raised when friends were added (an accepted request) or a waiting request was answered,
    // so an open friends screen rebuilds its friends tab and the map's friends button its badge.
    static inline engine::CallbackList OnChangeFriends;

    // Art folders of the tables.
    static constexpr const char* kFlagsFolder = "Art/FlagsCountry";
    static constexpr const char* kAvatarsFolder = "Art/Avatars";

    // --- records from the server ----------------------------------------------------------
    // The own record (`pData` none: the empty default record). False when refused.
    bool SetPlayerInfor_Me_FromJson(const PlayerRecords::Json* pData);
    bool SetPlayerInfor_All_FromJson(const PlayerRecords::Json& pData);
    bool ProgressData_Top10Week_FromJson(const PlayerRecords::Json& pData);
    bool ProgressData_Top10AllTime_FromJson(const PlayerRecords::Json& pData);
    bool SetPlayerInfor_FriendsList_FromJson(const PlayerRecords::Json& pData);

    // --- the own record ---------------------------------------------------------------------
    // Writes the local copy of pMe and flushes the store.
    void SavePlayerInfor2Client_DataMe();
    // A new best score of a level: into pMe, the local copy, and to the server.
    void SaveLevelMeStatic(int32_t iLevel, int32_t iScore);
    // The coin balance was saved: the local copy follows it (the server hears of it with the
    // next result).
    void SavePlayerCoin(int32_t coin);
    int32_t GetTotalStar() const;
    std::string GetMeIndexID() const { return std::to_string(pMe->iIndex_Id); }

    // --- lists -----------------------------------------------------------------------------
    void RemoveUserFromListRecommend(int32_t iID);
    void RemoveUserFromListWaitAccept(int32_t iID);
    int32_t GET_NumberWaitForAccept() const { return int32_t(pList_UserWaitForAccept.size()); }

    // --- pictures ------------------------------------------------------------------------------
    // The flag of a country code; "rd" (no country) is the last flag; none when unknown.
    engine::SpriteRef Flag_NameToSprite(const std::string& strName) const;
    // The avatar picture of an avatar number; none outside 1..count.
    engine::SpriteRef AvatarSprite(int32_t iIndexIcon) const;
    void changeAvataPMe(engine::SpriteRef pSprite);
    void changeCountryPMe();
    void LoadFlagsIcon();
    void LoadAvatarIcons();

    // Text helpers of the level-score member.
    static std::string ArrayLevel2String(const std::vector<int32_t>& arrLevel) {
        return PlayerRecords::ArrayLevel2String(arrLevel);
    }
    static int32_t CountElementOfStringArr(const std::string& strLevel) {
        return PlayerRecords::CountElementOfStringArr(strLevel);
    }

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    PlayerList Shared(std::vector<PlayerInfor>&& players) const;
};
