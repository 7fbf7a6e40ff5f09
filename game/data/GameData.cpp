/*
 * Keeps one progress object alive across scenes and mirrors its persisted fields in a single
 * stored text. Awake claims the instance and registers the merger before it loads, because loading
 * may already save. Changes go into the fields first, then PrepareGameData turns all of them into
 * text and SaveGameData stores it. When the stored text has faults, it is copied to a backup key
 * before the repaired record takes its place.
 */
#include "game/data/GameData.h"

#include "engine/services/Services.h"

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/data/Clock.h"

using engine::Debug;
using engine::PlayerPrefs;

void GameData::Awake() {
    // The early return keeps a second object from replacing the registered merger or loading and
    // saving a record of its own.
    if (instance && instance != this) {
        engine::Destroy(gameObject());
        return;
    }
    instance = this;
    engine::DontDestroyOnLoad(gameObject());
    PlayerPrefs::SetMerger(StoreKeys::GAME_DATA_SAVE.name, &m_merger);
    // A first start stores the new player's record at once.
    if (!LoadGameData()) SaveGameData(PrepareGameData());
}

void GameData::OnDestroy() {
    // A duplicate removed by Awake also ends up here and must not unregister the live object's
    // merger.
    if (instance != this) return;
    // The merger is a member of this object, so the store must let go of the pointer before the
    // object is gone.
    PlayerPrefs::SetMerger(StoreKeys::GAME_DATA_SAVE.name, nullptr);
    instance = nullptr;
}

// Three-way merge of whole records: base is the state both sides started from, stored is what the
// other writer left, mine is what this game wants to write. The texts are read into scratch
// records, so the live fields stay untouched until Adopt.
engine::PrefValue GameData::RecordMerger::Merge(std::string_view, const engine::PrefValue* base,
                                                const engine::PrefValue* stored,
                                                const engine::PrefValue& mine) const {
    const auto* mineText = std::get_if<std::string>(&mine);
    const auto* storedText = stored ? std::get_if<std::string>(stored) : nullptr;
    ProgressRecord storedRecord, mineRecord, baseRecord;
    // Nothing readable to merge with: ours is the only record there is.
    if (!mineText || !storedText || !ReadProgressRecord(*storedText, storedRecord).complete() ||
        !ReadProgressRecord(*mineText, mineRecord).complete())
        return mine;
    // A base that reads only in part is still used; members it lacks stay at the defaults of
    // ProgressRecord.
    if (const auto* baseText = base ? std::get_if<std::string>(base) : nullptr)
        ReadProgressRecord(*baseText, baseRecord);
    else
        baseRecord = ProgressRecord{};  // no record before: everything of ours is a change
    Debug::Log("GameData: the saved progress was changed by another writer; merging");
    return WriteProgressRecord(MergeProgressRecords(baseRecord, storedRecord, mineRecord));
}

// Takes the merged result into the live fields. Without this the next save would write the old
// values again and count the other writer's changes as undone by us.
void GameData::RecordMerger::Adopt(std::string_view, const engine::PrefValue& merged) {
    const auto* text = std::get_if<std::string>(&merged);
    if (!text) return;
    ProgressRecord record;
    // Read into a scratch record first, so a faulty text cannot leave the live fields half
    // replaced.
    if (!ReadProgressRecord(*text, record).complete()) return;
    // Assigns just the ProgressRecord part; the waiting rewards keep their values. The level list
    // is replaced, so pointers from FindLevel do not outlive this.
    static_cast<ProgressRecord&>(m_owner) = record;
}

std::optional<std::string> GameData::LoadGameData() {
    std::string text = StoreKeys::GAME_DATA_SAVE.Get();
    if (text.empty()) {
        // A row the store could not read as text (a NULL, another type) is a damaged record,
        // not a new player: it is kept aside like any other before a new record replaces it.
        const auto odd = PlayerPrefs::UnreadableEntry(StoreKeys::GAME_DATA_SAVE.name);
        if (!odd) return std::nullopt;
        RecordReading reading;
        reading.problems.push_back("the stored value is not text");
        reading.problemCount = 1;
        // Lives until the return, so it spans both the backup and the new record.
        PlayerPrefs::Batch batch;
        KeepUnreadableRecord(*odd, reading);
        SaveGameData(PrepareGameData());
        return *odd;
    }
    // Reads straight into the live fields: a member missing from the text keeps the value it had,
    // and a level already in the list is not added again.
    const RecordReading reading = ReadProgressRecord(text, *this);
    const std::string clamped = ClampAbsurdValues(*this, kMaxLevel);
    if (!clamped.empty()) Debug::LogWarning("GameData: stored values out of range held: " + clamped);
    if (!reading.complete()) {
        PlayerPrefs::Batch batch;
        KeepUnreadableRecord(text, reading);
        // The store now holds a record the game can read; the old text is in the backup.
        SaveGameData(PrepareGameData());
    } else if (!clamped.empty()) {
        // The text itself was whole, so it is rewritten with the held values and no backup is
        // made.
        SaveGameData(PrepareGameData());
    }
    // The text as it was found, even when a repaired record has just replaced it in the store.
    return text;
}

std::string GameData::PrepareGameData() {
    if (openedLevel == 0) openedLevel = 1;
    return WriteProgressRecord(*this);
}

void GameData::SaveGameData(const std::string& jsonString) {
    StoreKeys::GAME_DATA_SAVE.Set(jsonString);
    PlayerPrefs::Save();
}

void GameData::SaveField(int32_t& field, int32_t value) {
    field = value;
    SaveGameData(PrepareGameData());
}

void GameData::SaveOpendedLevel(int32_t level) {
    SaveField(openedLevel, level);
}

void GameData::SavePlayerCoin(int32_t coin) {
    SaveField(playerCoin, coin);
    // Told after the local save, so the coins are already stored when this call runs.
    engine::GameServer::Current().PlayerCoinSaved(coin);
}

// The pointer leads into the vector and is valid only until a level is added or the list is
// replaced.
const LevelRecord* GameData::FindLevel(int32_t level) const {
    for (const auto& record : levelStatistics)
        if (record.level_number == level) return &record;
    return nullptr;
}

int32_t GameData::GetLevelScore(int32_t level) const {
    const LevelRecord* record = FindLevel(level);
    return record ? record->level_score : 0;
}

int32_t GameData::GetLevelStar(int32_t level) const {
    const LevelRecord* record = FindLevel(level);
    return record ? record->level_star : 0;
}

void GameData::SaveLevelStatistics(int32_t level, int32_t score, int32_t star) {
    // The record only ever holds what it can read back.
    if (level < 1 || level > kMaxLevel || star < 0 || star > 3) {
        Debug::LogWarning("GameData: result of level " + std::to_string(level) + " with " +
                          std::to_string(star) + " stars not stored (levels are 1 to " +
                          std::to_string(kMaxLevel) + ", stars 0 to 3)");
        return;
    }
    bool found = false;
    for (auto& record : levelStatistics) {
        if (record.level_number != level) continue;
        // Score and stars are compared apart: 900 points with 1 star followed by 700 points with 3
        // stars leaves 900 and 3.
        if (record.level_score < score) record.level_score = score;
        if (record.level_star < star) record.level_star = star;
        found = true;
        break;
    }
    if (!found) levelStatistics.push_back({level, score, star});
    SaveGameData(PrepareGameData());
}

void GameData::ResetAllRewardShow() {
    eReward_1 = eReward_2 = eReward_3 = RewardType::NONE;
    iRewardNum_1 = iRewardNum_2 = iRewardNum_3 = 0;
}

// With three different damaged texts A, B and C in turn, the first backup keeps A, and the latest
// slot holds B and then C. If A turns up again nothing is written but the count. Callers must run
// this before they store the repaired record.
void GameData::KeepUnreadableRecord(const std::string& text, const RecordReading& reading) {
    using namespace StoreKeys;
    const std::string now = ToRoundTripText(Clock::Now());
    std::string_view keptUnder;
    if (!GAME_DATA_SAVE_BACKUP.Has()) {
        GAME_DATA_SAVE_BACKUP.Set(text);
        GAME_DATA_SAVE_BACKUP_TIME.Set(now);
        keptUnder = GAME_DATA_SAVE_BACKUP.name;
    } else if (GAME_DATA_SAVE_BACKUP.Get() == text) {
        keptUnder = GAME_DATA_SAVE_BACKUP.name;  // the same text as the first backup
    } else {
        // The first backup stays as it is; only the latest slot is replaced.
        if (!GAME_DATA_SAVE_BACKUP_LATEST.Has() || GAME_DATA_SAVE_BACKUP_LATEST.Get() != text) {
            GAME_DATA_SAVE_BACKUP_LATEST.Set(text);
            GAME_DATA_SAVE_BACKUP_LATEST_TIME.Set(now);
        }
        keptUnder = GAME_DATA_SAVE_BACKUP_LATEST.name;
    }
    // Counts each time a record was kept aside, including repeats of a text already held.
    GAME_DATA_SAVE_BACKUP_COUNT.Set(GAME_DATA_SAVE_BACKUP_COUNT.Get() + 1);
    // Written in the same flush as the repaired record that follows.
    Debug::LogError("GameData: the saved progress (" + std::to_string(text.size()) +
                    " bytes) could not be read whole: " + reading.Summary() + ". Its text is kept under " +
                    std::string(keptUnder) + "; going on with what could be read (" +
                    std::to_string(reading.levelsRead) + " level records)");
}
