#pragma once
// What the game server keeps: players and their secrets, level results, friend links and
// requests, the rankings computed from pushed results, the score server's per-level bests and
// the analytics lines. Every operation is one transaction on the Database.

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "server/Database.h"

namespace server {

struct Player {
    int32_t id = 0;
    std::string idFb;
    std::string countryCode = "rd";
    std::string name;
    int32_t level = 1;
    int32_t star = 0;
    int32_t coin = 0;
    int32_t indexIcon = 1;
};

struct LevelScore {
    int32_t level = 0;
    int32_t score = 0;
};

struct FriendEntry {
    Player player;
    std::vector<LevelScore> scores;  // levels 0 ... player.level that have a result
};

struct ScoreEntry {
    std::string fbId;
    int32_t score = 0;
    int32_t star = 0;
};

enum class Span { Day, Week, AllTime };
enum class Metric { Level, Star, Coin };
enum class RequestResult { Ok, Exist, NoExist, Error };

// Accepting a request when either player's friend list is full; nothing changes.
struct FriendListFull : std::runtime_error {
    FriendListFull() : std::runtime_error("friend list full") {}
};

// List sizes the server never goes past, whatever it is asked.
inline constexpr int kMaxFriends = 200;
inline constexpr int kMaxWaitingRequests = 100;

class Store {
public:
    // `now` gives Unix seconds; tests and tools may pass their own clock.
    explicit Store(Database& db, std::function<int64_t()> now = {});

    struct Registration {
        Player player;
        std::string secret;  // handed to the player once; only its digest is kept
    };
    Registration CreatePlayer(const std::string& countryCode);
    std::optional<Player> FindPlayer(int32_t id);
    // False for a wrong secret and for a player that does not exist.
    bool CheckSecret(int32_t id, const std::string& secret);
    bool UpdateProfile(int32_t id, const std::string& name, int32_t indexIcon,
                       const std::string& countryCode);
    bool UpdateSocial(int32_t id, const std::string& idFb, const std::string& name);
    void PushResult(int32_t id, int32_t level, int32_t score, int32_t star, int32_t coin,
                    int32_t highestLevel);

    std::vector<FriendEntry> Friends(int32_t id);
    std::vector<FriendEntry> RecentlyActive(int32_t exceptId, int limit);
    std::vector<Player> WaitingRequests(int32_t id);
    std::vector<Player> Recommend(int32_t id, int limit);
    RequestResult SendRequest(int32_t from, int32_t to, std::string* toName = nullptr);
    // The new friend, or none when `from` has no request waiting for `me`; throws FriendListFull.
    std::optional<FriendEntry> Accept(int32_t me, int32_t from);

    // Ranking entries carry the period's values of level, stars and coins.
    std::vector<Player> Top(Span span, Metric metric, int offset, int limit);
    // 1-based place in the ranking, 0 when the player has no result in the period.
    int32_t Rank(Span span, Metric metric, int32_t id);

    void PostScore(const std::string& fbId, int32_t level, int32_t score, int32_t star);
    std::vector<ScoreEntry> Scores(const std::vector<std::string>& fbIds, int32_t level);

    void AddAnalytics(const std::vector<std::string>& lines);

    // Forgets day and week figures of periods that are over.
    void PruneRankings();
    int64_t CountResults();

private:
    std::string PeriodKey(Span span) const;
    std::vector<FriendEntry> WithScores(Session& s, std::vector<Player> players);

    Database& m_db;
    std::function<int64_t()> m_now;
};

}  // namespace server
