/*
 * Holds the SQL behind player records, friendships, rankings and posted scores. The public
 * operations run their statements in one transaction through Transact and carry results out in
 * captured locals, so what a call reads or writes belongs together. Results pushed for a player
 * land in period_stats under the keys PeriodKey makes, and the ranking queries find them by the
 * same keys. Friendships start as a request row, which accepting turns into two friend rows, one
 * for each direction. Times come from the clock given to the constructor.
 */
#include "server/Store.h"

#include <ctime>
#include <map>

#include "server/Crypto.h"

namespace server {
namespace {

// ReadPlayer picks these columns by position, so the order here and there must change together.
// The query has to name the players table p. Top spells out its own list in the same order, with
// three columns taken from another table.
constexpr const char* kPlayerColumns =
    "p.id, p.id_fb, p.country_code, p.name, p.level, p.star, p.coin, p.index_icon";

// The argument at is the index of the id column; the other seven fields must follow it directly.
Player ReadPlayer(const Row& r, size_t at = 0) {
    Player p;
    p.id = static_cast<int32_t>(r.Int(at));
    p.idFb = r.Text(at + 1);
    p.countryCode = r.Text(at + 2);
    p.name = r.Text(at + 3);
    p.level = static_cast<int32_t>(r.Int(at + 4));
    p.star = static_cast<int32_t>(r.Int(at + 5));
    p.coin = static_cast<int32_t>(r.Int(at + 6));
    p.indexIcon = static_cast<int32_t>(r.Int(at + 7));
    return p;
}

std::vector<Player> ReadPlayers(const Rows& rows) {
    std::vector<Player> out;
    out.reserve(rows.size());
    for (const auto& r : rows) out.push_back(ReadPlayer(r));
    return out;
}

// Column names come from this table only, never from a request.
const char* Column(Metric m) {
    switch (m) {
        case Metric::Level:
            return "level";
        case Metric::Star:
            return "star";
        case Metric::Coin:
            return "coin";
    }
    // Reached only by a value outside the enum, which then sorts by level instead of putting a
    // null name into the SQL.
    return "level";
}

// Numbers start at first, so a list can follow parameters already in use: Placeholders(2, 3) gives
// "$2, $3, $4". A count of zero gives an empty string, so callers leave early on an empty list
// rather than send "IN ()".
std::string Placeholders(size_t first, size_t count) {
    std::string out;
    for (size_t i = 0; i < count; ++i) {
        if (i) out += ", ";
        out += "$" + std::to_string(first + i);
    }
    return out;
}

// The larger of the stored and the incoming value, spelt the same for both engines.
std::string Keep(const char* table, const char* column) {
    // Builds one assignment for an ON CONFLICT update, where excluded is the row that could not be
    // inserted. The table name is needed to tell the stored column from the incoming one. On a tie
    // the stored value stays.
    return std::string(column) + " = CASE WHEN excluded." + column + " > " + table + "." + column +
           " THEN excluded." + column + " ELSE " + table + "." + column + " END";
}

}  // namespace

Store::Store(Database& db, std::function<int64_t()> now) : m_db(db), m_now(std::move(now)) {
    // An empty function means the system clock, in whole seconds. A clock passed in must count the
    // same unit, since PeriodKey divides by 86400.
    if (!m_now) m_now = [] { return static_cast<int64_t>(std::time(nullptr)); };
}

// Days since 1970-01-01 in UTC; a week is named by its Monday.
std::string Store::PeriodKey(Span span) const {
    const int64_t t = m_now();
    // Rounds down before 1970 as well: t = -1 gives -86400 / 86400 = -1, where plain division
    // would give 0 and merge two days into one.
    const int64_t days = (t >= 0 ? t : t - 86399) / 86400;
    switch (span) {
        case Span::Day:
            return "d" + std::to_string(days);
        case Span::Week:
            // Subtracts the days since Monday. Day 3, a Sunday, gives (3 + 7 + 3) % 7 = 6 and so
            // "w-3"; day 4, a Monday, gives 0 and so "w4". The added 7 keeps the remainder from
            // going negative for days before 1970.
            return "w" + std::to_string(days - ((days % 7 + 7 + 3) % 7));  // 1970-01-01 was a Thursday
        case Span::AllTime:
            return "all";
    }
    return "all";
}

Store::Registration Store::CreatePlayer(const std::string& countryCode) {
    Registration reg;
    // The plain secret leaves only in the returned Registration. The table gets its hash, so it
    // cannot be read back later, and CheckSecret has to hash what it is given before comparing.
    reg.secret = RandomHex(16);
    const int64_t now = m_now();
    m_db.Transact(Access::Write, [&](Session& s) {
        // The name contains the id, which exists only after the insert. The row therefore starts
        // with an empty name and is renamed in the same transaction, so no other reader sees it
        // unnamed.
        const Rows rows = s.Exec(
            "INSERT INTO players (secret_hash, country_code, name, created_at, active_at) VALUES ($1, $2, "
            "'', $3, $3) "
            "RETURNING id",
            {Sha256Hex(reg.secret), countryCode, now});
        const int32_t id = static_cast<int32_t>(rows.at(0).Int(0));
        char name[32];
        // Five digits is a minimum width: id 42 becomes "Player_00042" and id 123456 becomes
        // "Player_123456". The longest 32-bit id still fits the buffer.
        std::snprintf(name, sizeof name, "Player_%05d", id);
        s.Exec("UPDATE players SET name = $1 WHERE id = $2", {std::string(name), int64_t{id}});
        reg.player.id = id;
        reg.player.countryCode = countryCode;
        reg.player.name = name;
    });
    return reg;
}

std::optional<Player> Store::FindPlayer(int32_t id) {
    std::optional<Player> out;
    m_db.Transact(Access::Read, [&](Session& s) {
        const Rows rows = s.Exec(std::string("SELECT ") + kPlayerColumns + " FROM players p WHERE p.id = $1",
                                 {int64_t{id}});
        if (!rows.empty()) out = ReadPlayer(rows[0]);
    });
    return out;
}

bool Store::CheckSecret(int32_t id, const std::string& secret) {
    std::string stored;
    m_db.Transact(Access::Read, [&](Session& s) {
        const Rows rows = s.Exec("SELECT secret_hash FROM players WHERE id = $1", {int64_t{id}});
        if (!rows.empty()) stored = rows[0].Text(0);
    });
    // An unknown id leaves stored empty, and the first test turns that into false without
    // comparing anything.
    return !stored.empty() && ConstantTimeEquals(Sha256Hex(secret), stored);
}

bool Store::UpdateProfile(int32_t id, const std::string& name, int32_t indexIcon,
                          const std::string& countryCode) {
    bool found = false;
    m_db.Transact(Access::Write, [&](Session& s) {
        // RETURNING gives back a row only if the id matched, which is how an update of an unknown
        // player is reported as false. Setting active_at also moves the player up in
        // RecentlyActive and Recommend.
        found = !s.Exec(
                      "UPDATE players SET name = $1, index_icon = $2, country_code = $3, active_at = $4 "
                      "WHERE id = $5 "
                      "RETURNING id",
                      {name, int64_t{indexIcon}, countryCode, m_now(), int64_t{id}})
                     .empty();
    });
    return found;
}

bool Store::UpdateSocial(int32_t id, const std::string& idFb, const std::string& name) {
    bool found = false;
    m_db.Transact(Access::Write, [&](Session& s) {
        // Leaves the icon and country alone; found works as in UpdateProfile.
        found = !s.Exec("UPDATE players SET id_fb = $1, name = $2, active_at = $3 WHERE id = $4 RETURNING id",
                        {idFb, name, m_now(), int64_t{id}})
                     .empty();
    });
    return found;
}

// Two levels come in: level is the one just played and keys the score, while highestLevel is the
// furthest opened and is what the player row and the rankings store as level.
void Store::PushResult(int32_t id, int32_t level, int32_t score, int32_t star, int32_t coin,
                       int32_t highestLevel) {
    const int64_t now = m_now();
    // Taken before the transaction, so a write that waits in the queue past midnight still counts
    // for the day it was pushed.
    const std::string day = PeriodKey(Span::Day), week = PeriodKey(Span::Week),
                      all = PeriodKey(Span::AllTime);
    // Each column keeps its own maximum, so a row can mix several results. A stored level 10 with
    // 500 coins, met by level 12 with 300 coins, becomes level 12 with 500 coins, while the
    // players row drops to 300.
    static const std::string kPeriodUpsert =
        "INSERT INTO period_stats (period, player_id, level, star, coin) VALUES ($1, $2, $3, $4, $5) "
        "ON CONFLICT (period, player_id) DO UPDATE SET " +
        Keep("period_stats", "level") + ", " + Keep("period_stats", "star") + ", " +
        Keep("period_stats", "coin");
    static const std::string kScoreUpsert =
        "INSERT INTO level_scores (player_id, level, score) VALUES ($1, $2, $3) "
        "ON CONFLICT (player_id, level) DO UPDATE SET " +
        Keep("level_scores", "score");
    m_db.Transact(Access::Write, [&](Session& s) {
        // The opened level never goes back; stars and coins are the player's current totals.
        s.Exec(
            "UPDATE players SET level = CASE WHEN level > $2 THEN level ELSE $2 END, star = $3, coin = $4, "
            "active_at = $5 WHERE id = $1",
            {int64_t{id}, int64_t{highestLevel}, int64_t{star}, int64_t{coin}, now});
        s.Exec(kScoreUpsert, {int64_t{id}, int64_t{level}, int64_t{score}});
        // A plain insert with no conflict clause: pushing the same result twice leaves two rows
        // here, though the other tables stay as they were apart from active_at.
        s.Exec(
            "INSERT INTO results (player_id, level, score, star, coin, highest_level, at) "
            "VALUES ($1, $2, $3, $4, $5, $6, $7)",
            {int64_t{id}, int64_t{level}, int64_t{score}, int64_t{star}, int64_t{coin}, int64_t{highestLevel},
             now});
        for (const std::string* period : {&day, &week, &all})
            s.Exec(kPeriodUpsert,
                   {*period, int64_t{id}, int64_t{highestLevel}, int64_t{star}, int64_t{coin}});
    });
}

// Works on the caller's session, so players and scores come from the same transaction. The result
// keeps the order of the players passed in.
std::vector<FriendEntry> Store::WithScores(Session& s, std::vector<Player> players) {
    std::vector<FriendEntry> out;
    out.reserve(players.size());
    if (players.empty()) return out;
    std::vector<Value> ids;
    std::map<int32_t, size_t> at;
    for (auto& p : players) {
        // Maps the player id to the index its entry is about to get. This must come before the
        // push_back, which both changes the size and moves the player away.
        at[p.id] = out.size();
        ids.emplace_back(int64_t{p.id});
        out.push_back(FriendEntry{std::move(p), {}});
    }
    const Rows rows = s.Exec("SELECT player_id, level, score FROM level_scores WHERE player_id IN (" +
                                 Placeholders(1, ids.size()) + ") ORDER BY player_id, level",
                             ids);
    for (const auto& r : rows) {
        FriendEntry& f = out[at[static_cast<int32_t>(r.Int(0))]];
        const auto level = static_cast<int32_t>(r.Int(1));
        // Scores above the player's opened level are left out: a player at level 12 with a score
        // stored for level 15 is returned without it.
        if (level >= 0 && level <= f.player.level)
            f.scores.push_back({level, static_cast<int32_t>(r.Int(2))});
    }
    return out;
}

std::vector<FriendEntry> Store::Friends(int32_t id) {
    std::vector<FriendEntry> out;
    m_db.Transact(Access::Read, [&](Session& s) {
        // Accept stores a friendship in both directions, so looking at player_id alone finds all
        // friends. The oldest friendship comes first, and the id settles equal times so that the
        // limit cuts at a stable place.
        const Rows rows =
            s.Exec(std::string("SELECT ") + kPlayerColumns +
                       " FROM friends f JOIN players p ON p.id = f.friend_id WHERE f.player_id = $1 "
                       "ORDER BY f.since, p.id LIMIT $2",
                   {int64_t{id}, int64_t{kMaxFriends}});
        out = WithScores(s, ReadPlayers(rows));
    });
    return out;
}

std::vector<FriendEntry> Store::RecentlyActive(int32_t exceptId, int limit) {
    std::vector<FriendEntry> out;
    m_db.Transact(Access::Read, [&](Session& s) {
        // The id as second key keeps the order fixed among players active in the same second.
        const Rows rows =
            s.Exec(std::string("SELECT ") + kPlayerColumns +
                       " FROM players p WHERE p.id <> $1 ORDER BY p.active_at DESC, p.id LIMIT $2",
                   {int64_t{exceptId}, int64_t{limit}});
        out = WithScores(s, ReadPlayers(rows));
    });
    return out;
}

std::vector<Player> Store::WaitingRequests(int32_t id) {
    std::vector<Player> out;
    m_db.Transact(Access::Read, [&](Session& s) {
        out = ReadPlayers(
            s.Exec(std::string("SELECT ") + kPlayerColumns +
                       " FROM friend_requests r JOIN players p ON p.id = r.from_id WHERE r.to_id = $1 "
                       "ORDER BY r.at, p.id LIMIT $2",
                   {int64_t{id}, int64_t{kMaxWaitingRequests}}));
    });
    return out;
}

std::vector<Player> Store::Recommend(int32_t id, int limit) {
    std::vector<Player> out;
    m_db.Transact(Access::Read, [&](Session& s) {
        // Leaves out the player, existing friends and anyone with a request pending in either
        // direction, which are the people SendRequest would turn down with Error or Exist.
        out = ReadPlayers(s.Exec(
            std::string("SELECT ") + kPlayerColumns +
                " FROM players p WHERE p.id <> $1"
                " AND NOT EXISTS (SELECT 1 FROM friends f WHERE f.player_id = $1 AND f.friend_id = p.id)"
                " AND NOT EXISTS (SELECT 1 FROM friend_requests r WHERE (r.from_id = $1 AND r.to_id = p.id)"
                " OR (r.from_id = p.id AND r.to_id = $1))"
                " ORDER BY p.active_at DESC, p.id LIMIT $2",
            {int64_t{id}, int64_t{limit}}));
    });
    return out;
}

RequestResult Store::SendRequest(int32_t from, int32_t to, std::string* toName) {
    // Error is what remains when the work returns early without setting a result: a request to
    // oneself, or a full list. Those returns do not throw, so the transaction just commits without
    // changes.
    RequestResult result = RequestResult::Error;
    m_db.Transact(Access::Write, [&](Session& s) {
        if (from == to) return;
        const Rows target = s.Exec("SELECT name FROM players WHERE id = $1", {int64_t{to}});
        if (target.empty()) {
            result = RequestResult::NoExist;
            return;
        }
        // Any row means the two are already linked, by friendship or by a request either way. If B
        // has already asked A, A gets Exist and should accept instead.
        const Rows linked = s.Exec(
            "SELECT 1 FROM friends WHERE player_id = $1 AND friend_id = $2 UNION ALL "
            "SELECT 1 FROM friend_requests WHERE (from_id = $1 AND to_id = $2) OR (from_id = $2 AND to_id = "
            "$1)",
            {int64_t{from}, int64_t{to}});
        if (!linked.empty()) {
            result = RequestResult::Exist;
            return;
        }
        // The limits fall on different people: the receiver's waiting requests and the sender's
        // friends. Accept later checks the friend lists of both.
        const Rows waiting = s.Exec("SELECT COUNT(*) FROM friend_requests WHERE to_id = $1", {int64_t{to}});
        const Rows friends = s.Exec("SELECT COUNT(*) FROM friends WHERE player_id = $1", {int64_t{from}});
        if (waiting.at(0).Int(0) >= kMaxWaitingRequests || friends.at(0).Int(0) >= kMaxFriends) return;
        s.Exec("INSERT INTO friend_requests (from_id, to_id, at) VALUES ($1, $2, $3) ON CONFLICT DO NOTHING",
               {int64_t{from}, int64_t{to}, m_now()});
        if (toName) *toName = target[0].Text(0);
        result = RequestResult::Ok;
    });
    return result;
}

std::optional<FriendEntry> Store::Accept(int32_t me, int32_t from) {
    std::optional<FriendEntry> out;
    m_db.Transact(Access::Write, [&](Session& s) {
        // The delete is the test as well: no row returned means there was no such request, and the
        // caller gets an empty optional. A request can therefore be accepted only once.
        const Rows removed =
            s.Exec("DELETE FROM friend_requests WHERE from_id = $1 AND to_id = $2 RETURNING from_id",
                   {int64_t{from}, int64_t{me}});
        if (removed.empty()) return;
        const Rows counts = s.Exec(
            "SELECT (SELECT COUNT(*) FROM friends WHERE player_id = $1), (SELECT COUNT(*) FROM friends WHERE "
            "player_id "
            "= $2)",
            {int64_t{me}, int64_t{from}});
        if (counts.at(0).Int(0) >= kMaxFriends || counts.at(0).Int(1) >= kMaxFriends)
            throw FriendListFull();  // rolls the removal back too
        const int64_t now = m_now();
        for (auto [a, b] : {std::pair{me, from}, std::pair{from, me}})
            s.Exec(
                "INSERT INTO friends (player_id, friend_id, since) VALUES ($1, $2, $3) ON CONFLICT DO "
                "NOTHING",
                {int64_t{a}, int64_t{b}, now});
        // Clears a request in the opposite direction too, which would otherwise stay waiting
        // between two friends.
        s.Exec("DELETE FROM friend_requests WHERE from_id = $1 AND to_id = $2", {int64_t{me}, int64_t{from}});
        auto entries = WithScores(
            s, ReadPlayers(s.Exec(std::string("SELECT ") + kPlayerColumns + " FROM players p WHERE p.id = $1",
                                  {int64_t{from}})));
        if (!entries.empty()) out = std::move(entries[0]);
    });
    return out;
}

std::vector<Player> Store::Top(Span span, Metric metric, int offset, int limit) {
    std::vector<Player> out;
    const std::string column = Column(metric);
    m_db.Transact(Access::Read, [&](Session& s) {
        // Level, star and coin come from the period's row, not from the player's current totals,
        // so the list shows the values it is sorted by.
        const Rows rows = s.Exec(
            "SELECT p.id, p.id_fb, p.country_code, p.name, t.level, t.star, t.coin, p.index_icon "
            "FROM period_stats t JOIN players p ON p.id = t.player_id WHERE t.period = $1 "
            "ORDER BY t." +
                column + " DESC, t.player_id LIMIT $2 OFFSET $3",
            {PeriodKey(span), int64_t{limit}, int64_t{offset}});
        out = ReadPlayers(rows);
    });
    return out;
}

int32_t Store::Rank(Span span, Metric metric, int32_t id) {
    int32_t rank = 0;
    const std::string column = Column(metric);
    // Worked out once, so both queries below look at the same period even if midnight passes
    // between them.
    const std::string period = PeriodKey(span);
    m_db.Transact(Access::Read, [&](Session& s) {
        const Rows mine =
            s.Exec("SELECT " + column + " FROM period_stats WHERE period = $1 AND player_id = $2",
                   {period, int64_t{id}});
        // Rank 0 means the player has no result in this period; real ranks start at 1.
        if (mine.empty()) return;
        const Value value = mine[0].Int(0);
        // Ties go to the earlier player, the same order the ranking lists use.
        const Rows ahead = s.Exec("SELECT COUNT(*) FROM period_stats WHERE period = $1 AND (" + column +
                                      " > $2 OR (" + column + " = $2 AND player_id < $3))",
                                  {period, value, int64_t{id}});
        // With 50 for player 7 and 40 for players 3 and 9, player 9 has two ahead, the 50 and the
        // lower id at 40, and so ranks 3.
        rank = static_cast<int32_t>(ahead.at(0).Int(0) + 1);
    });
    return rank;
}

void Store::PostScore(const std::string& fbId, int32_t level, int32_t score, int32_t star) {
    // Both CASE expressions see the row as it was before the update, so setting star first does
    // not disturb the score comparison. A stored 900 with 2 stars stays whole against 800 with 3
    // stars, and an equal score keeps the old stars.
    m_db.Transact(Access::Write, [&](Session& s) {
        // A lower score never replaces a better one; the stars travel with the score they came with.
        s.Exec(
            "INSERT INTO scores (fb_id, level, score, star) VALUES ($1, $2, $3, $4) "
            "ON CONFLICT (fb_id, level) DO UPDATE SET "
            "star = CASE WHEN excluded.score > scores.score THEN excluded.star ELSE scores.star END, " +
                Keep("scores", "score"),
            {fbId, int64_t{level}, int64_t{score}, int64_t{star}});
    });
}

std::vector<ScoreEntry> Store::Scores(const std::vector<std::string>& fbIds, int32_t level) {
    std::vector<ScoreEntry> out;
    if (fbIds.empty()) return out;
    // The level takes $1, which is why the placeholders for the ids start at 2.
    std::vector<Value> params{int64_t{level}};
    for (const auto& id : fbIds) params.emplace_back(id);
    m_db.Transact(Access::Read, [&](Session& s) {
        const Rows rows = s.Exec("SELECT fb_id, score, star FROM scores WHERE level = $1 AND fb_id IN (" +
                                     Placeholders(2, fbIds.size()) + ")",
                                 params);
        // The query promises no order, so rows are gathered by id first and then picked in the
        // order of the request. Ids without a score are skipped.
        std::map<std::string, ScoreEntry> found;
        for (const auto& r : rows)
            found[r.Text(0)] =
                ScoreEntry{r.Text(0), static_cast<int32_t>(r.Int(1)), static_cast<int32_t>(r.Int(2))};
        for (const auto& id : fbIds)  // in the order asked
            if (auto it = found.find(id); it != found.end()) {
                out.push_back(it->second);
                // An id asked for twice is answered once, at its first place.
                found.erase(it);
            }
    });
    return out;
}

void Store::AddAnalytics(const std::vector<std::string>& lines) {
    const int64_t now = m_now();
    // One transaction for the whole batch: if a line fails, none is stored. All lines share one
    // received time.
    m_db.Transact(Access::Write, [&](Session& s) {
        for (const auto& line : lines)
            s.Exec("INSERT INTO analytics_events (received_at, line) VALUES ($1, $2)", {now, line});
    });
}

void Store::PruneRankings() {
    m_db.Transact(Access::Write, [&](Session& s) {
        // Keeps just the current keys. On day 20000 these are "d20000", "w19996" and "all"; rows
        // of any other day or week are deleted.
        s.Exec("DELETE FROM period_stats WHERE period <> $1 AND period <> $2 AND period <> $3",
               {PeriodKey(Span::Day), PeriodKey(Span::Week), PeriodKey(Span::AllTime)});
    });
}

int64_t Store::CountResults() {
    int64_t n = 0;
    // Counts one row for each committed PushResult. COUNT returns a row even for an empty table,
    // so at(0) holds.
    m_db.Transact(Access::Read, [&](Session& s) { n = s.Exec("SELECT COUNT(*) FROM results").at(0).Int(0); });
    return n;
}

}  // namespace server
