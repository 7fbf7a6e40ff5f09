#pragma once
// The player's progress: coins, the highest level that may be played, the best score and
// stars of every level played, the stock of the eight boosters, and the rewards waiting for
// the reward popup.
//
// GameData is the only writer of the progress record (StoreKeys::GAME_DATA_SAVE). Every
// setter takes the new absolute value (callers read, add, set), writes the whole record and
// flushes the store before it returns, so the store always holds the last completed change.
//
// A stored record that cannot be read whole is not thrown away: its text is kept under
// GAME_DATA_SAVE_BACKUP (the first one ever, never replaced) or GAME_DATA_SAVE_BACKUP_LATEST
// (a later, different one), the fault is logged, and the game goes on with every member that
// could be read; missing members keep the new player's values. See ReadProgressRecord for what
// counts as readable.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/prefs/PrefsBackend.h"
#include "game/data/ProgressRecord.h"
#include "game/data/StoreKeys.h"

// Kinds of waiting reward; COINS to SWITCH index the reward popup's rows, NONE shows nothing.
enum class RewardType : int32_t {
    COINS = 0,
    SINGLE = 1,
    ROW = 2,
    COLLUM = 3,
    RAINBOW = 4,
    SWITCH = 5,
    NONE = 6
};
// What the reward popup shows; the game uses GET_REWARD, the waiting rewards.
enum class ShowType : int32_t { GET_REWARD = 0 };

// The persisted fields (playerCoin, openedLevel, the booster stocks, levelStatistics) come from
// ProgressRecord. Their values when the object is made are a new player's: a scene may give
// other starting coins or stock before the object wakes.
class GameData : public engine::Behaviour, public ProgressRecord {
public:
    // The first GameData made wins and lives for the whole run; later ones remove their object.
    static inline GameData* instance = nullptr;

    // Copies a new coin balance into the local copy of the player's own server record and
    // stores that copy. The online code sits above this module and plugs it in; unset means
    // there is no such record to update.

    // --- waiting rewards (not persisted) ---------------------------------------------------
    RewardType eReward_1 = RewardType::NONE;
    RewardType eReward_2 = RewardType::NONE;
    RewardType eReward_3 = RewardType::NONE;
    int32_t iRewardNum_1 = 0;
    int32_t iRewardNum_2 = 0;
    int32_t iRewardNum_3 = 0;
    ShowType eShowType = ShowType::GET_REWARD;

    // --- the record ------------------------------------------------------------------------
    // Reads the stored record into the fields and answers its text; nothing when no record is
    // stored. An unreadable record is kept aside, logged and rewritten from what was read.
    std::optional<std::string> LoadGameData();
    // The record's text from the fields (an opened level of 0 becomes 1 first).
    std::string PrepareGameData();
    // Stores the text as the record and flushes the store.
    void SaveGameData(const std::string& jsonString);

    // --- progress --------------------------------------------------------------------------
    int32_t GetOpendedLevel() const { return openedLevel; }
    void SaveOpendedLevel(int32_t level);
    int32_t GetPlayerCoin() const { return playerCoin; }
    // Also updates the player's server record copy (onPlayerCoinSaved); contacts no server.
    void SavePlayerCoin(int32_t coin);

    // Best score / stars of a level; 0 when the level has no record.
    int32_t GetLevelScore(int32_t level) const;
    int32_t GetLevelStar(int32_t level) const;
    // Keeps the better score and, independently, the more stars of the level's record, or adds
    // a record for a level played for the first time; then saves. Levels are 1 to kMaxLevel
    // and stars 0 to 3: anything else is logged and changes nothing.
    void SaveLevelStatistics(int32_t level, int32_t score, int32_t star);

    // --- booster stock ---------------------------------------------------------------------
    int32_t GetSingleBreaker() const { return singleBreaker; }
    void SaveSingleBreaker(int32_t number) { SaveField(singleBreaker, number); }
    int32_t GetRowBreaker() const { return rowBreaker; }
    void SaveRowBreaker(int32_t number) { SaveField(rowBreaker, number); }
    int32_t GetColumnBreaker() const { return columnBreaker; }
    void SaveColumnBreaker(int32_t number) { SaveField(columnBreaker, number); }
    int32_t GetRainbowBreaker() const { return rainbowBreaker; }
    void SaveRainbowBreaker(int32_t number) { SaveField(rainbowBreaker, number); }
    int32_t GetOvenBreaker() const { return ovenBreaker; }
    void SaveOvenBreaker(int32_t number) { SaveField(ovenBreaker, number); }
    int32_t GetBeginFiveMoves() const { return beginFiveMoves; }
    void SaveBeginFiveMoves(int32_t number) { SaveField(beginFiveMoves, number); }
    int32_t GetBeginRainbow() const { return beginRainbow; }
    void SaveBeginRainbow(int32_t number) { SaveField(beginRainbow, number); }
    int32_t GetBeginBombBreaker() const { return beginBombBreaker; }
    void SaveBeginBombBreaker(int32_t number) { SaveField(beginBombBreaker, number); }

    // All three waiting rewards back to NONE with amount 0; stores nothing.
    void ResetAllRewardShow();

protected:
    // Becomes the instance (or removes a second object), then loads the record or, for a new
    // player, stores one at once.
    void Awake() override;
    void OnDestroy() override;

private:
    // Keeps a tool that shares the data folder from being overwritten: a record changed in the
    // store since this game read or wrote it is merged with this game's changes, not replaced.
    class RecordMerger final : public engine::PrefsMerger {
    public:
        explicit RecordMerger(GameData& owner) : m_owner(owner) {}
        engine::PrefValue Merge(std::string_view key, const engine::PrefValue* base,
                                const engine::PrefValue* stored,
                                const engine::PrefValue& mine) const override;
        void Adopt(std::string_view key, const engine::PrefValue& merged) override;

    private:
        GameData& m_owner;
    };
    RecordMerger m_merger{*this};

    void SaveField(int32_t& field, int32_t value);
    const LevelRecord* FindLevel(int32_t level) const;
    void KeepUnreadableRecord(const std::string& text, const RecordReading& reading);
};
