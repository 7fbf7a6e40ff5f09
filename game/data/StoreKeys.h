#pragma once
// Every key the game keeps in the persistent store, in one place: its name, its type and the
// value a reader assumes when the key is absent. Code that reads or writes a key uses the
// constant here (StoreKeys::RATE_COUNT.Get()), so a key's name and absent value are written
// once. AllStoreKeys() lists them all (with the members of the progress record in
// AllRecordMembers()) for tools, the developer screen and tests.
//
// Writes through these helpers are not flushed: callers that store a key call
// engine::PlayerPrefs::Save() when their step is done.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "engine/prefs/PlayerPrefs.h"

// Highest level number; the play settings carry the same constant.
inline constexpr int32_t kMaxLevel = 3000;

enum class StoreType { Int, Float, String };

// What a missing key means.
enum class AbsentKind {
    Value,     // the reader takes the key's absent value
    Missing,   // "nothing stored yet": the reader tests Has() (or the empty text)
    Computed,  // the reader works the value out (see the table's note), e.g. the opened level
};

struct IntKey {
    std::string_view name;
    int32_t absent = 0;
    AbsentKind kind = AbsentKind::Value;

    int32_t Get() const { return engine::PlayerPrefs::GetInt(name, absent); }
    // For keys whose absent value is computed by the reader.
    int32_t Get(int32_t absentValue) const { return engine::PlayerPrefs::GetInt(name, absentValue); }
    void Set(int32_t value) const { engine::PlayerPrefs::SetInt(name, value); }
    bool Has() const { return engine::PlayerPrefs::HasKey(name); }
    void Delete() const { engine::PlayerPrefs::DeleteKey(name); }
};

struct FloatKey {
    std::string_view name;
    float absent = 0.f;
    AbsentKind kind = AbsentKind::Value;

    float Get() const { return engine::PlayerPrefs::GetFloat(name, absent); }
    float Get(float absentValue) const { return engine::PlayerPrefs::GetFloat(name, absentValue); }
    void Set(float value) const { engine::PlayerPrefs::SetFloat(name, value); }
    bool Has() const { return engine::PlayerPrefs::HasKey(name); }
    void Delete() const { engine::PlayerPrefs::DeleteKey(name); }
};

struct StringKey {
    std::string_view name;
    std::string_view absent;
    AbsentKind kind = AbsentKind::Value;

    std::string Get() const { return engine::PlayerPrefs::GetString(name, absent); }
    std::string Get(std::string_view absentValue) const {
        return engine::PlayerPrefs::GetString(name, absentValue);
    }
    void Set(std::string_view value) const { engine::PlayerPrefs::SetString(name, value); }
    bool Has() const { return engine::PlayerPrefs::HasKey(name); }
    void Delete() const { engine::PlayerPrefs::DeleteKey(name); }
};

// One int key per level: prefix followed by the level number in decimal ("bonus_level_12").
struct IntKeyPerLevel {
    std::string_view prefix;
    int32_t absent = 0;

    std::string Key(int32_t level) const { return std::string(prefix) + std::to_string(level); }
    int32_t Get(int32_t level) const { return engine::PlayerPrefs::GetInt(Key(level), absent); }
    void Set(int32_t level, int32_t value) const { engine::PlayerPrefs::SetInt(Key(level), value); }
    bool Has(int32_t level) const { return engine::PlayerPrefs::HasKey(Key(level)); }
};

// The update prompt's marker: server version name, "_", server version code ("1.2.0_15"),
// an int set to 1 when the prompt for that version was shown. Absent until then.
struct UpdatePromptKey {
    std::string Key(std::string_view versionName, std::string_view versionCode) const {
        return std::string(versionName) + "_" + std::string(versionCode);
    }
};

namespace StoreKeys {

// --- progress (game/data) ------------------------------------------------------------------
// The progress record (GameData's JSON text); "" means no record: a new player.
inline constexpr StringKey GAME_DATA_SAVE{"GAME_DATA_SAVE", "", AbsentKind::Missing};
// A record that could not be read whole is kept here before the game repairs it. The first
// such text ever found stays in GAME_DATA_SAVE_BACKUP for good; a later, different one goes to
// GAME_DATA_SAVE_BACKUP_LATEST, replacing the previous latest. The _TIME keys hold when each
// was kept (round-trip text); the count is how many starts found an unreadable record.
inline constexpr StringKey GAME_DATA_SAVE_BACKUP{"GAME_DATA_SAVE_BACKUP", "", AbsentKind::Missing};
inline constexpr StringKey GAME_DATA_SAVE_BACKUP_TIME{"GAME_DATA_SAVE_BACKUP_TIME", "", AbsentKind::Missing};
inline constexpr StringKey GAME_DATA_SAVE_BACKUP_LATEST{"GAME_DATA_SAVE_BACKUP_LATEST", "",
                                                        AbsentKind::Missing};
inline constexpr StringKey GAME_DATA_SAVE_BACKUP_LATEST_TIME{"GAME_DATA_SAVE_BACKUP_LATEST_TIME", "",
                                                             AbsentKind::Missing};
inline constexpr IntKey GAME_DATA_SAVE_BACKUP_COUNT{"GAME_DATA_SAVE_BACKUP_COUNT", 0};

// --- map and level flow ----------------------------------------------------------------------
inline constexpr StringKey LAST_WORLD{"LAST-WORLD", "2.MapScene_World1"};
// Absent: the opened level (GameData::GetOpendedLevel), so read it with Get(openedLevel).
inline constexpr IntKey LAST_CLICK_LEVEL{"LAST-CLICK-LEVEL", 1, AbsentKind::Computed};
inline constexpr IntKeyPerLevel BONUS_LEVEL_{"bonus_level_", 0};
inline constexpr IntKeyPerLevel REVIVE_LEVEL_{"REVIVE_LEVEL_", 1};
inline constexpr IntKey OPEN_GAME_COUNT{"OPEN_GAME_COUNT", 0};

// --- rewards ---------------------------------------------------------------------------------
// Tick-count text (ToTicksText); set to now minus 7 days when the wheel first opens.
inline constexpr StringKey LAST_FREE_TURN_TIME_TICKS{"LastFreeTurnTimeTicks", "", AbsentKind::Computed};
inline constexpr IntKey FIRST_CHECK_LUCKY{"FIRST_CHECK_LUCKY", 0};
// The prize (0-11) of a lucky-spin turn that started and has not been paid yet: stored with the
// turn's cost, removed with the payment, so a turn cut short by a killed process pays next start.
inline constexpr IntKey LUCKY_SPIN_PENDING_PRIZE{"LuckySpinPendingPrize", -1, AbsentKind::Missing};
inline constexpr IntKey DAILY_REWARD_START{"daily_reward_start", 0};
// Round-trip text (ToRoundTripText); empty when nothing was claimed yet.
inline constexpr StringKey LAST_REWARD_TIME{"LastRewardTime", "", AbsentKind::Missing};
inline constexpr IntKey LAST_REWARD{"LastReward", 0};

// --- sound (read as off when absent; the first start stores 1 for each) -----------------------
inline constexpr IntKey MUSIC_ON{"music_on", 0};
inline constexpr IntKey SOUND_ON{"sound_on", 0};

// --- rating ----------------------------------------------------------------------------------
inline constexpr IntKey RATE_COUNT{"RATE_COUNT", 0};
inline constexpr IntKey SET_NERVER_RATE{"SetNerverRate", 0};

// --- version check and promoted apps -----------------------------------------------------------
inline constexpr StringKey OPEN_APP_FIRST_TIME{"OpenApp_FirstTime", "Yes"};
// Absent: 1 when compared with the server's version, 0 when shown.
inline constexpr FloatKey VERSION{"Version", 1.f, AbsentKind::Computed};
inline constexpr StringKey DATA_LIST_APP{"DataListApp", ""};
inline constexpr UpdatePromptKey UPDATE_PROMPT_SHOWN{};

// --- social login ----------------------------------------------------------------------------
inline constexpr IntKey FIRST_COINS{"firstCoins", 0};
inline constexpr IntKey COINS{"coins", 0};
inline constexpr IntKey LOGIN_FB{"loginfb", 0};
inline constexpr StringKey USER_ID{"userID", "", AbsentKind::Missing};
inline constexpr StringKey USER_NAME{"userName", "", AbsentKind::Missing};

// --- game server -----------------------------------------------------------------------------
inline constexpr StringKey FIRST_TIME_OPEN_APP_GAME_SERVER{"FirstTimeOpenApp_GameServer100", "",
                                                           AbsentKind::Missing};
inline constexpr StringKey JSON_PLAYER_INFOR_ME{"JsonPlayerInforMe", "", AbsentKind::Missing};
inline constexpr StringKey COUNTRY_CODE{"country_code", "", AbsentKind::Missing};

}  // namespace StoreKeys

// Member names of the progress record, in the order they are written, with the value a new
// player starts from (GameData's own defaults; a scene may give other starting stock).
namespace RecordMembers {
inline constexpr std::string_view player_coin = "player_coin";
inline constexpr std::string_view opened_level = "opened_level";
inline constexpr std::string_view single_breaker = "single_breaker";
inline constexpr std::string_view row_breaker = "row_breaker";
inline constexpr std::string_view column_breaker = "column_breaker";
inline constexpr std::string_view rainbow_breaker = "rainbow_breaker";
inline constexpr std::string_view oven_breaker = "oven_breaker";
inline constexpr std::string_view begin_five_moves = "begin_five_moves";
inline constexpr std::string_view begin_rainbow = "begin_rainbow";
inline constexpr std::string_view begin_bomb_breaker = "begin_bomb_breaker";
inline constexpr std::string_view level_statistics = "level_statistics";
// Members of each level record in level_statistics.
inline constexpr std::string_view level_number = "level_number";
inline constexpr std::string_view level_score = "level_score";
inline constexpr std::string_view level_star = "level_star";
}  // namespace RecordMembers

// One line of the key table.
struct StoreKeyInfo {
    std::string_view key;  // the key, or its pattern for per-level keys ("bonus_level_<level>")
    StoreType type;
    AbsentKind kind;
    std::string_view absent;  // the absent value as text ("0", "Yes"), or how it is worked out
    std::string_view meaning;
    std::string_view writers;  // game folders that write it
};

// Every store key of the game, in the order above.
std::span<const StoreKeyInfo> AllStoreKeys();

enum class RecordMemberType { Int, LevelList };

struct RecordMemberInfo {
    std::string_view name;
    RecordMemberType type;
    int32_t newPlayer;       // for ints; the list starts empty
    std::string_view field;  // GameData field (or level record entry) it comes from
};

// The members of "GAME_DATA_SAVE", top level first in record order, then the level record's.
std::span<const RecordMemberInfo> AllRecordMembers();
