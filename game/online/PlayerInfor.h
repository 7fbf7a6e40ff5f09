#pragma once
// One player as the game server describes them, and the readers and writers of the server's
// JSON answers. The readers are strict about shape: an answer that is not what it should be
// (not an object, a list that is no list, a member of the wrong kind, sizes past the limits)
// is refused whole, so a bad answer never leaves half a record behind. Members that are
// merely missing read as empty text or 0.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Sprite.h"

struct PlayerInfor {
    int32_t iIndex_Id = 0;               // 0: not registered
    std::string strId_Fb;                // social-network id; "" none
    std::string strCountry_Code = "rd";  // "rd": no country detected
    std::string strName = "Player_00000";
    int32_t iLevel = 1;  // opened level
    int32_t iStar = 0;
    int32_t iCoin = 0;
    int32_t iIndex_Icon = 1;        // avatar number, from 1
    engine::SpriteRef spriteAvata;  // none: no picture
    // Own record: 3001 entries, entry L the best score of level L (0 none). Friends: iLevel + 1
    // entries, -1 where the server sent no score.
    std::vector<int32_t> arrLevelScore;
    // Own record only: the secret the server handed out at registration, proof that requests
    // changing the record come from this player. Never logged.
    std::string strPlayerSecret;
};
using PlayerRef = std::shared_ptr<PlayerInfor>;
using PlayerList = std::vector<PlayerRef>;

namespace PlayerRecords {

using Json = nlohmann::json;

inline constexpr int32_t kOwnScoreEntries = 3001;  // levels 0 to 3000
inline constexpr size_t kMaxAnswerBytes = 2u << 20;
inline constexpr size_t kMaxListEntries = 1000;
inline constexpr size_t kMaxTextBytes = 512;
inline constexpr size_t kMaxRecommended = 10;

// The answer text as a JSON object; none (one log line naming `what`) when it is too large,
// not JSON or not an object.
std::optional<Json> ParseAnswer(std::string_view text, std::string_view what);

enum class EntryKind {
    Plain,   // ranking, recommendation, request: no level scores
    Friend,  // with the "level_score" array of {"level", "score"}
    Own,     // with "level_score" as one ","-joined text and the player's secret
};
// One player entry; none when it is not an object or a member has the wrong shape.
std::optional<PlayerInfor> ReadEntry(const Json& entry, EntryKind kind);
// The entries of the array `member` of `doc` (missing: none); none when it is not an array of
// good entries. At most `keep` entries are read.
std::optional<std::vector<PlayerInfor>> ReadList(const Json& doc, std::string_view member, EntryKind kind,
                                                 size_t keep = kMaxListEntries);

// The friends-and-rankings answer.
struct AllAnswer {
    std::vector<PlayerInfor> recommend, friends, random5, waiting, topLevel, topStar, topCoin;
    int32_t levelRank = 0, starRank = 0, coinRank = 0;
};
std::optional<AllAnswer> ReadAll(const Json& doc);

// The weekly ("_Week") or all-time ("_AllTime") rankings.
struct RankingAnswer {
    std::vector<PlayerInfor> topLevel, topStar, topCoin;
    int32_t levelRank = 0, starRank = 0, coinRank = 0;
};
std::optional<RankingAnswer> ReadRanking(const Json& doc, std::string_view suffix);

// The answer to sending the chosen friend requests.
struct ReloadAnswer {
    std::vector<PlayerInfor> recommend, waiting;
};
std::optional<ReloadAnswer> ReadReload(const Json& doc);

// Reading rules of single members, for the other answers (geolocation, friend request).
// Missing or null: "" / 0. Wrong kind (an object or array): none.
std::optional<std::string> ReadText(const Json& doc, std::string_view member);
std::optional<int32_t> ReadInt(const Json& doc, std::string_view member);

// The own record as the local copy stores it: every member a JSON string, in the fixed order,
// ", " between members; the secret follows last when the player has one.
std::string OwnRecordJson(const PlayerInfor& me);

// The level-score text: decimal entries joined by ",".
std::string ArrayLevel2String(const std::vector<int32_t>& arrLevel);
// None when an element is not a decimal 32-bit integer.
std::optional<std::vector<int32_t>> StringLevel2Array(std::string_view strLevel);
int32_t CountElementOfStringArr(std::string_view strLevel);

// Player ids joined by "," ("12,34,56").
std::string IdListText(const PlayerList& players);

// A per-player secret as the server issues it: 32 lower-case hexadecimal characters.
bool IsPlayerSecret(std::string_view text);

}  // namespace PlayerRecords
