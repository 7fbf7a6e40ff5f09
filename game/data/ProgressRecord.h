#pragma once
// The persisted part of the player's progress and its text form, the JSON object stored under
// "GAME_DATA_SAVE": ten integer members in a fixed order, then "level_statistics", an array of
// level records. Every value is a JSON integer, written and read back exactly.
//
// Reading never throws and never gives up on the whole text: every member that can be read
// (a JSON integer in the 32-bit range, fully present in the text) is taken; the rest keep the
// values they had, and each fault is reported so the caller can keep the text aside.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct LevelRecord {
    int32_t level_number = 0;
    int32_t level_score = 0;  // best score
    int32_t level_star = 0;   // best stars, 0 to 3
    bool operator==(const LevelRecord&) const = default;
};

struct ProgressRecord {
    int32_t playerCoin = 0;
    int32_t openedLevel = 1;  // highest level the player may start
    int32_t singleBreaker = 0;
    int32_t rowBreaker = 0;
    int32_t columnBreaker = 0;
    int32_t rainbowBreaker = 0;
    int32_t ovenBreaker = 0;
    int32_t beginFiveMoves = 0;
    int32_t beginRainbow = 0;
    int32_t beginBombBreaker = 0;
    // One record per level that has a result, in the order they were first added.
    std::vector<LevelRecord> levelStatistics;

    bool operator==(const ProgressRecord&) const = default;
};

// a + b held to the 32-bit range: a balance near the top takes a bonus without wrapping negative.
constexpr int32_t SaturatingAdd(int32_t a, int64_t b) {
    const int64_t sum = int64_t(a) + b;
    return sum > INT32_MAX ? INT32_MAX : sum < INT32_MIN ? INT32_MIN : int32_t(sum);
}

// Holds values no game could have reached (a negative balance or stock, an opened level past
// the last one, a negative score) to the nearest sensible one. Answers one line naming what
// was changed, or "" when nothing was.
std::string ClampAbsurdValues(ProgressRecord& record, int32_t maxLevel);

// Three-way merge of records written by two writers from a common `base`: the balance and
// each booster stock take both writers' changes (stored + mine - base, saturating, never
// below 0), the opened level the higher one, and every level the better score and the more
// stars of either, levels new to either kept (stored order first).
ProgressRecord MergeProgressRecords(const ProgressRecord& base, const ProgressRecord& stored,
                                    const ProgressRecord& mine);

// The record's text, members in record order.
std::string WriteProgressRecord(const ProgressRecord& record);

struct RecordReading {
    static constexpr size_t kMaxListed = 8;  // faults described; the rest are only counted

    std::vector<std::string> problems;  // the first faults, one line each
    size_t problemCount = 0;            // all faults
    size_t levelsRead = 0;              // level records taken from the text

    bool complete() const { return problemCount == 0; }
    // "fault; fault; ... (and N more)".
    std::string Summary() const;
};

// Reads `text` into `record`. A member that is missing, of another type (text, fraction,
// boolean, null, object, array), outside the 32-bit range, repeated, or cut off by the end of
// the text leaves its field as it was and counts as a fault; so do unknown members and text
// after the object. "opened_level" below 2 reads as 1.
//
// Level records are appended to record.levelStatistics. Kept: objects with a level_number from
// 1 to kMaxLevel, the first one per level (a level already in the list before reading keeps
// its record, silently). A level record with an unreadable score or stars keeps the level
// with 0 there; stars must be 0 to 3. Holes (elements that are not objects), records without a
// usable level_number and repeated levels are dropped as faults, so the list never grows past
// one record per level whatever the text holds.
RecordReading ReadProgressRecord(std::string_view text, ProgressRecord& record);
