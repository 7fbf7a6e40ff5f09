/*
 * Builds two read-only listings: one row per persistent store key, and one row per member of the
 * saved progress record. The key rows are assembled at run time, because some of their text is
 * derived from the key constants, so a table object holds both the rows and the strings built for
 * them. Rows carry only views, which makes the lifetime of those strings the rule to keep. The
 * record members need no built text and sit in a constant array. Both are handed out as spans over
 * static storage, so callers copy nothing.
 */
#include "game/data/StoreKeys.h"

#include <deque>
#include <vector>

namespace {

using namespace StoreKeys;

class Table {
public:
    // Rows appear in the order of these calls, which follows the constants in the header; a new
    // key needs its row at the matching place.
    Table() {
        Add(GAME_DATA_SAVE, "\"\" (no record)", "the progress record", "data");
        Add(GAME_DATA_SAVE_BACKUP, "absent", "first progress record found unreadable, kept as it was",
            "data");
        Add(GAME_DATA_SAVE_BACKUP_TIME, "absent", "when GAME_DATA_SAVE_BACKUP was kept (round-trip text)",
            "data");
        Add(GAME_DATA_SAVE_BACKUP_LATEST, "absent",
            "newest unreadable progress record, when it differs from the first", "data");
        Add(GAME_DATA_SAVE_BACKUP_LATEST_TIME, "absent", "when GAME_DATA_SAVE_BACKUP_LATEST was kept",
            "data");
        Add(GAME_DATA_SAVE_BACKUP_COUNT, "starts that found an unreadable progress record", "data");

        Add(LAST_WORLD, "", "scene name of the world map to open next", "app");
        // The constant's own absent value is 1, but readers pass in the opened level, so the note
        // takes the place of that number.
        Add(LAST_CLICK_LEVEL, "the opened level", "level the map centres on and the avatar stands at",
            "app, play");
        AddPerLevel(BONUS_LEVEL_, "1 once the star coin bonus of the level was paid", "play");
        AddPerLevel(REVIVE_LEVEL_, "revive counter of the level, reported to analytics", "play");
        Add(OPEN_GAME_COUNT, "runs in which a level result was shown", "play");

        Add(LAST_FREE_TURN_TIME_TICKS, "set to now minus 7 days when the wheel first opens",
            "time of the last free lucky-spin turn (tick-count text)", "rewards");
        Add(FIRST_CHECK_LUCKY, "1 once the lucky-spin button was shown", "rewards");
        // With the note left out, the three-argument overload would be chosen and the row would
        // show "-1" as the absent value.
        Add(LUCKY_SPIN_PENDING_PRIZE, "absent", "prize (0-11) of a lucky-spin turn started and not yet paid",
            "rewards");
        Add(DAILY_REWARD_START, "1 after the first occasion the map would open the daily reward", "app");
        Add(LAST_REWARD_TIME, "\"\" (nothing claimed yet)",
            "when the last daily reward was claimed (round-trip text)", "rewards");
        Add(LAST_REWARD, "day number (from 1) of the last claimed daily reward", "rewards");

        Add(MUSIC_ON, "1 when music is on (the first start stores 1)", "app, audio");
        Add(SOUND_ON, "1 when sound effects are on (the first start stores 1)", "app, audio");

        Add(RATE_COUNT, "rating prompt counter", "feedback");
        Add(SET_NERVER_RATE, "1 when the player asked never to be prompted again", "feedback");

        Add(OPEN_APP_FIRST_TIME, "", "\"No\" after the first start", "online");
        Add(VERSION, "1 when compared, 0 when shown", "version of the stored promoted-apps list", "online");
        Add(DATA_LIST_APP, "", "body of the stored promoted-apps list", "online");
        // This key's name is joined from two run-time parts and has no IntKey constant, so the row
        // is written out directly with a pattern as its key.
        m_rows.push_back({"<server version name>_<server version code>", StoreType::Int, AbsentKind::Missing,
                          "absent", "1 once the update prompt for that version was shown", "online"});

        Add(FIRST_COINS, "first-creation marker of the social login", "online");
        Add(COINS, "reset together with firstCoins", "online");
        Add(LOGIN_FB, "1 after a successful social login", "online");
        Add(USER_ID, "absent", "social-network user id", "online");
        Add(USER_NAME, "absent", "social-network first name", "online");

        Add(FIRST_TIME_OPEN_APP_GAME_SERVER, "absent", "\"not_first_time\" after the first registration",
            "online");
        Add(JSON_PLAYER_INFOR_ME, "absent", "local copy of the player's own server record", "online");
        Add(COUNTRY_CODE, "absent", "the player's country code (\"rd\" when none was detected)", "online");
    }

    std::vector<StoreKeyInfo> m_rows;

private:
    // Short strings may hold their characters inside the string object itself, so the returned
    // view stays good only while that object keeps its address.
    std::string_view Keep(std::string text) { return m_texts.emplace_back(std::move(text)); }

    // The absent text comes from the constant: a key with absent 0 lists "0". The meaning and
    // writers are stored as views without a copy, so pass literals.
    void Add(const IntKey& k, std::string_view meaning, std::string_view writers) {
        m_rows.push_back({k.name, StoreType::Int, k.kind, Keep(std::to_string(k.absent)), meaning, writers});
    }
    void Add(const IntKey& k, std::string_view computed, std::string_view meaning, std::string_view writers) {
        m_rows.push_back({k.name, StoreType::Int, k.kind, computed, meaning, writers});
    }
    // No overload turns a float into text, so a float key has to bring its own wording.
    void Add(const FloatKey& k, std::string_view computed, std::string_view meaning,
             std::string_view writers) {
        m_rows.push_back({k.name, StoreType::Float, k.kind, computed, meaning, writers});
    }
    // `absentNote` replaces the value for keys whose absent value is not plain text.
    void Add(const StringKey& k, std::string_view absentNote, std::string_view meaning,
             std::string_view writers) {
        // An empty note means the value itself is shown in quotes: LAST_WORLD lists
        // "2.MapScene_World1", quotes included. The joined string is a temporary, hence Keep.
        const std::string_view absent =
            absentNote.empty() ? Keep("\"" + std::string(k.absent) + "\"") : absentNote;
        m_rows.push_back({k.name, StoreType::String, k.kind, absent, meaning, writers});
    }
    // One row stands for the whole family of keys: the prefix REVIVE_LEVEL_ with absent 1 gives
    // "REVIVE_LEVEL_<level>" and "1". The kind is fixed to Value because the per-level type has
    // none.
    void AddPerLevel(const IntKeyPerLevel& k, std::string_view meaning, std::string_view writers) {
        m_rows.push_back({Keep(std::string(k.prefix) + "<level>"), StoreType::Int, AbsentKind::Value,
                          Keep(std::to_string(k.absent)), meaning, writers});
    }

    std::deque<std::string> m_texts;  // deque: kept texts never move
};

// The first eleven entries are top-level members, the last three belong to each level record. The
// 0 given for level_statistics only fills the slot, as a list has no starting number.
const RecordMemberInfo kRecordMembers[] = {
    {RecordMembers::player_coin, RecordMemberType::Int, 0, "playerCoin"},
    {RecordMembers::opened_level, RecordMemberType::Int, 1, "openedLevel"},
    {RecordMembers::single_breaker, RecordMemberType::Int, 0, "singleBreaker"},
    {RecordMembers::row_breaker, RecordMemberType::Int, 0, "rowBreaker"},
    {RecordMembers::column_breaker, RecordMemberType::Int, 0, "columnBreaker"},
    {RecordMembers::rainbow_breaker, RecordMemberType::Int, 0, "rainbowBreaker"},
    {RecordMembers::oven_breaker, RecordMemberType::Int, 0, "ovenBreaker"},
    {RecordMembers::begin_five_moves, RecordMemberType::Int, 0, "beginFiveMoves"},
    {RecordMembers::begin_rainbow, RecordMemberType::Int, 0, "beginRainbow"},
    {RecordMembers::begin_bomb_breaker, RecordMemberType::Int, 0, "beginBombBreaker"},
    {RecordMembers::level_statistics, RecordMemberType::LevelList, 0, "levelStatistics"},
    {RecordMembers::level_number, RecordMemberType::Int, 0, "level_number"},
    {RecordMembers::level_score, RecordMemberType::Int, 0, "level_score"},
    {RecordMembers::level_star, RecordMemberType::Int, 0, "level_star"},
};

}  // namespace

std::span<const StoreKeyInfo> AllStoreKeys() {
    // Built on the first call and then kept for the rest of the run, so the span stays valid after
    // returning; a plain local would leave it dangling.
    static const Table table;
    return table.m_rows;
}

std::span<const RecordMemberInfo> AllRecordMembers() {
    return kRecordMembers;
}
