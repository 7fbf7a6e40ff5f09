/*
 * Holds the player's own record, the lists of other players and the flag and avatar tables, and
 * updates them from server answers. Awake loads the picture tables first, because records get
 * their avatar through them as they come in. An answer is parsed into a separate result and
 * applied when the parse succeeds. Shared turns parsed players into the shared entries that the
 * lists hold. Changes to the own record go into pMe, then to the local store, and for a level
 * result on to the server.
 */
#include "game/online/ClientGameController.h"

#include <algorithm>
#include <filesystem>

#include "engine/assets/Resources.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/data/GameData.h"
#include "game/data/StoreKeys.h"
#include "game/online/ServerGameController.h"

using namespace engine;
using PlayerRecords::EntryKind;
using PlayerRecords::Json;

namespace {

// Describes a picture by path and size; the image file itself is not opened here.
SpriteRef Picture(const std::string& path, Vector2 size) {
    auto s = std::make_shared<Sprite>();
    s->path = path;
    s->size = size;
    return s;
}

// Adds behind the entries already in the list, and neither clears it nor looks for duplicates.
void Append(PlayerList& to, PlayerList&& from) {
    to.insert(to.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
}

}  // namespace

void ClientGameController::Awake() {
    // A second controller removes itself before it touches the shared pointer or loads anything,
    // so the first one keeps its lists.
    if (Instance && Instance != this) {
        engine::Destroy(gameObject());
        return;
    }
    Instance = this;
    DontDestroyOnLoad(gameObject());
    // A country chosen or detected before registration goes with it.
    if (const std::string cc = StoreKeys::COUNTRY_CODE.Get(); !cc.empty()) pMe->strCountry_Code = cc;
    LoadFlagsIcon();
    LoadAvatarIcons();
}

void ClientGameController::OnDestroy() {
    // A duplicate being destroyed must not clear the pointer to the controller that stays.
    if (Instance == this) Instance = nullptr;
}

void ClientGameController::Start() {
    // Keeps a duplicate from starting a country detection of its own.
    if (Instance != this) return;
    if (StoreKeys::COUNTRY_CODE.Get().empty() && ServerGameController::Instance)
        ServerGameController::Instance->SVF_DetectCountryCodeFirstTime();
}

// Consumes the parsed players and returns them as shared entries in the same order. Sharing lets
// one entry stand in several lists, or move between them, without being copied.
PlayerList ClientGameController::Shared(std::vector<PlayerInfor>&& players) const {
    PlayerList out;
    out.reserve(players.size());
    for (PlayerInfor& p : players) {
        // Set before the move in the next step, which leaves p without its contents.
        p.spriteAvata = AvatarSprite(p.iIndex_Icon);
        out.push_back(std::make_shared<PlayerInfor>(std::move(p)));
    }
    return out;
}

// --- records from the server ------------------------------------------------------------------

bool ClientGameController::SetPlayerInfor_Me_FromJson(const Json* pData) {
    // Without data just the scores are zeroed and the picture is looked up again; the id, country
    // and secret in pMe stay.
    if (!pData) {
        pMe->arrLevelScore.assign(PlayerRecords::kOwnScoreEntries, 0);
        pMe->spriteAvata = AvatarSprite(pMe->iIndex_Icon);
        return true;
    }
    // Read into a separate record, so a refusal leaves pMe as it was.
    auto read = PlayerRecords::ReadEntry(*pData, EntryKind::Own);
    if (!read) {
        Debug::LogWarning("Online: own record refused (bad shape); nothing changed");
        return false;
    }
    read->spriteAvata = AvatarSprite(read->iIndex_Icon);
    // A record without a country keeps the one known here; one without a secret (an older
    // copy) keeps the one this run already knows.
    if (read->strCountry_Code.empty()) read->strCountry_Code = pMe->strCountry_Code;
    if (read->strPlayerSecret.empty()) read->strPlayerSecret = pMe->strPlayerSecret;
    *pMe = std::move(*read);
    // An id of 0 means the player is not registered yet. This comes after the move so that the
    // registration finds the new record in pMe.
    if (pMe->iIndex_Id == 0 && ServerGameController::Instance)
        ServerGameController::Instance->SVF_CreateUser();
    return true;
}

bool ClientGameController::SetPlayerInfor_All_FromJson(const Json& pData) {
    // All lists and ranks are parsed before the first one is changed, so a bad part cannot leave a
    // half-applied answer.
    auto all = PlayerRecords::ReadAll(pData);
    if (!all) return false;
    Append(pList_UserRecommend, Shared(std::move(all->recommend)));
    Append(pList_UserFriends, Shared(std::move(all->friends)));
    Append(pList_UserFriends_5RandomActive, Shared(std::move(all->random5)));
    // Logged before the next step moves the entries out.
    for (const PlayerInfor& p : all->waiting)
        Debug::Log("==========index_id: " + std::to_string(p.iIndex_Id));
    Append(pList_UserWaitForAccept, Shared(std::move(all->waiting)));
    Append(pList_UserTop10Level_Day, Shared(std::move(all->topLevel)));
    Append(pList_UserTop10Star_Day, Shared(std::move(all->topStar)));
    Append(pList_UserTop10Coin_Day, Shared(std::move(all->topCoin)));
    m_iUserLevelRank = all->levelRank;
    m_iUserStarRank = all->starRank;
    m_iUserCoinRank = all->coinRank;
    return true;
}

// Replaces the weekly lists and ranks, unlike the daily lists, which are added to. The suffix
// selects the weekly members of the answer.
bool ClientGameController::ProgressData_Top10Week_FromJson(const Json& pData) {
    auto r = PlayerRecords::ReadRanking(pData, "_Week");
    if (!r) return false;
    pList_UserTop10Level_Week = Shared(std::move(r->topLevel));
    pList_UserTop10Star_Week = Shared(std::move(r->topStar));
    pList_UserTop10Coin_Week = Shared(std::move(r->topCoin));
    m_iUserLevelRank_Week = r->levelRank;
    m_iUserStarRank_Week = r->starRank;
    m_iUserCoinRank_Week = r->coinRank;
    return true;
}

// Works like the weekly reader, but on the all-time members, lists and ranks.
bool ClientGameController::ProgressData_Top10AllTime_FromJson(const Json& pData) {
    auto r = PlayerRecords::ReadRanking(pData, "_AllTime");
    if (!r) return false;
    pList_UserTop10Level_AllTime = Shared(std::move(r->topLevel));
    pList_UserTop10Star_AllTime = Shared(std::move(r->topStar));
    pList_UserTop10Coin_AllTime = Shared(std::move(r->topCoin));
    m_iUserLevelRank_AllTime = r->levelRank;
    m_iUserStarRank_AllTime = r->starRank;
    m_iUserCoinRank_AllTime = r->coinRank;
    return true;
}

bool ClientGameController::SetPlayerInfor_FriendsList_FromJson(const Json& pData) {
    // Parsed in full first; the new friends then go behind the ones already listed.
    auto friends = PlayerRecords::ReadList(pData, "ListUserFriends", EntryKind::Friend);
    if (!friends) {
        Debug::LogWarning("Online: friends answer refused (bad shape); nothing changed");
        return false;
    }
    Append(pList_UserFriends, Shared(std::move(*friends)));
    return true;
}

// --- the own record ------------------------------------------------------------------------------

void ClientGameController::SavePlayerInfor2Client_DataMe() {
    StoreKeys::JSON_PLAYER_INFOR_ME.Set(PlayerRecords::OwnRecordJson(*pMe));
    PlayerPrefs::Save();
}

void ClientGameController::SaveLevelMeStatic(int32_t iLevel, int32_t iScore) {
    // The level is used directly as the index, so entry 0 belongs to no level and the highest
    // valid level is kOwnScoreEntries - 1.
    if (iLevel < 1 || iLevel >= PlayerRecords::kOwnScoreEntries) {
        Debug::LogWarning("Online: no level " + std::to_string(iLevel) + " to record");
        return;
    }
    // The record may never have received its scores (registration still pending or failed).
    if (pMe->arrLevelScore.size() < size_t(PlayerRecords::kOwnScoreEntries))
        pMe->arrLevelScore.resize(PlayerRecords::kOwnScoreEntries, 0);
    // The score is stored without comparing it to the old one; the caller decides whether it is a
    // new best.
    pMe->arrLevelScore[size_t(iLevel)] = iScore;
    // The level end raises the opened level only after this, so the report names the level
    // the player had when the result was made.
    if (GameData::instance) pMe->iLevel = GameData::instance->GetOpendedLevel();
    // Recounted before the save, so the local copy and the report to the server carry the same
    // number of stars.
    pMe->iStar = GetTotalStar();
    SavePlayerInfor2Client_DataMe();
    // The report takes the live balance when there is one; pMe->iCoin is not changed here but in
    // SavePlayerCoin.
    const int32_t coin = GameData::instance ? GameData::instance->GetPlayerCoin() : pMe->iCoin;
    if (ServerGameController::Instance)
        ServerGameController::Instance->SVF_PushLevelsComplete(iLevel, iScore, pMe->iStar, coin, pMe->iLevel);
}

void ClientGameController::SavePlayerCoin(int32_t coin) {
    pMe->iCoin = coin;
    SavePlayerInfor2Client_DataMe();
}

// Adds up the stars of levels 1 to the opened one, capped at kMaxLevel. With level 3 opened and 3,
// 2 and 0 stars the total is 5. Without game data the last known total is returned.
int32_t ClientGameController::GetTotalStar() const {
    if (!GameData::instance) return pMe->iStar;
    const int32_t opened = std::min(GameData::instance->GetOpendedLevel(), kMaxLevel);
    int32_t total = 0;
    for (int32_t level = 1; level <= opened; ++level) total += GameData::instance->GetLevelStar(level);
    return total;
}

// --- lists ------------------------------------------------------------------------------------------

void ClientGameController::RemoveUserFromListRecommend(int32_t iID) {
    // Takes the first entry with this id and skips empty references; an unknown id changes
    // nothing.
    auto it = std::find_if(pList_UserRecommend.begin(), pList_UserRecommend.end(),
                           [iID](const PlayerRef& p) { return p && p->iIndex_Id == iID; });
    if (it == pList_UserRecommend.end()) return;
    // Added to the other list before the erase, which makes the iterator invalid.
    pList_UserAddFriends.push_back(*it);
    pList_UserRecommend.erase(it);
}

void ClientGameController::RemoveUserFromListWaitAccept(int32_t iID) {
    // Empty references are dropped along with the answered request, so the count of waiting
    // requests does not include them.
    std::erase_if(pList_UserWaitForAccept, [iID](const PlayerRef& p) { return !p || p->iIndex_Id == iID; });
    // Raised even when no entry matched.
    OnChangeFriends.Raise();
}

// --- pictures ------------------------------------------------------------------------------------------

SpriteRef ClientGameController::Flag_NameToSprite(const std::string& strName) const {
    // The comparison is exact, so codes must be in the same case as the file names. The index
    // found in one table is used in the other.
    for (size_t i = 0; i < arrNamesFlag.size(); ++i)
        if (arrNamesFlag[i] == strName) return arrSpritesFlag[i];
    // Reached just when no flag file has that name.
    if (strName == "rd" && !arrSpritesFlag.empty()) return arrSpritesFlag.back();
    return nullptr;
}

// Turns a number counted from 1 into an index counted from 0: with 12 avatars, 12 gives entry 11,
// while 0 and 13 give none.
SpriteRef ClientGameController::AvatarSprite(int32_t iIndexIcon) const {
    if (iIndexIcon < 1 || size_t(iIndexIcon) > arrSpriteAvatarOffline.size()) return nullptr;
    return arrSpriteAvatarOffline[size_t(iIndexIcon) - 1];
}

// Changes the picture but not iIndex_Icon. A later own record from the server sets the picture by
// its number again.
void ClientGameController::changeAvataPMe(SpriteRef pSprite) {
    pMe->spriteAvata = std::move(pSprite);
    OnChangeAvatar.Raise();
}

// Just tells the listeners; the country in pMe has to be set before this call.
void ClientGameController::changeCountryPMe() {
    OnChangeCountry.Raise();
}

void ClientGameController::LoadFlagsIcon() {
    arrSpritesFlag.clear();
    arrNamesFlag.clear();
    std::vector<std::string> codes;
    std::error_code ec;
    const auto folder = Resources::ContentRoot() / kFlagsFolder;
    // With the error code passed in, a folder that cannot be opened gives an empty range instead
    // of an exception, and the tables stay empty.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.path().extension() == ".svg") codes.push_back(entry.path().stem().string());
    // A directory is listed in no fixed order. Sorting keeps the positions stable, which matters
    // for the flag taken as the last one.
    std::sort(codes.begin(), codes.end());
    for (const std::string& code : codes) {
        // Both tables grow together, so equal indexes belong to the same country.
        arrNamesFlag.push_back(code);
        arrSpritesFlag.push_back(Picture(std::string(kFlagsFolder) + "/" + code + ".svg", {0.9f, 0.6f}));
    }
}

void ClientGameController::LoadAvatarIcons() {
    arrSpriteAvatarOffline.clear();
    for (int n = 1;; ++n) {
        const std::string path = std::string(kAvatarsFolder) + "/Avatar" + std::to_string(n) + ".svg";
        // Stops at the first missing number, so the files must be numbered without gaps: with
        // Avatar1, Avatar2 and Avatar4 just two are loaded. This keeps avatar N at entry N - 1.
        if (!std::filesystem::exists(Resources::ContentRoot() / path)) break;
        arrSpriteAvatarOffline.push_back(Picture(path, {1.28f, 1.28f}));
    }
}
