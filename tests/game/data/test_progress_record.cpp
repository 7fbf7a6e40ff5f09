/*
 * Pins down the JSON text form of a ProgressRecord: what WriteProgressRecord emits, and how
 * ReadProgressRecord copes with damaged, partial or oversized text. WithMember writes a known
 * record and swaps one value in its text, Read parses a text into a fresh record, and the
 * RecordReading that comes back counts the faults met on the way. The tests check both the values
 * and the reading, so a change to the reader has to keep the two in step. No state is shared
 * between tests.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "game/data/ProgressRecord.h"
#include "game/data/StoreKeys.h"

namespace {

constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

// Starts from a default record, so a member the reader skips shows up as its default. Tests that
// need values already in place before reading call ReadProgressRecord directly.
ProgressRecord Read(const std::string& text, RecordReading* out = nullptr) {
    ProgressRecord record;
    RecordReading reading = ReadProgressRecord(text, record);
    if (out) *out = reading;
    return record;
}

// A complete record text with one member's value replaced by `value` (raw JSON).
std::string WithMember(std::string_view member, const std::string& value) {
    // These values differ from the defaults (coin 0, opened level 1, no levels), so a test can
    // tell a member that was read from one that was skipped.
    ProgressRecord base;
    base.playerCoin = 70;
    base.openedLevel = 9;
    base.rowBreaker = 4;
    base.levelStatistics = {{2, 300, 1}};
    std::string text = WriteProgressRecord(base);
    const std::string key = "\"" + std::string(member) + "\":";
    // Relies on the writer putting no space after the colon, so this is the first character of the
    // value. The member has to be one that the record writes, because a failed search is not
    // handled here.
    const size_t at = text.find(key) + key.size();
    // A number ends at the next comma or brace, as 70 does at the comma before opened_level. The
    // level list has commas and braces inside it, so its end is the last ']' of the text, which
    // works because the list is the last member and holds no later bracket.
    const size_t end =
        member == RecordMembers::level_statistics ? text.rfind(']') + 1 : text.find_first_of(",}", at);
    return text.replace(at, end - at, value);
}

// The numbers are all different, so two swapped members would change the text. Level 5 stands
// before level 1 to show that the list is written in its own order and not sorted. WithMember
// depends on this exact layout.
TEST(ProgressRecord, WritesMembersInRecordOrderAsIntegers) {
    ProgressRecord record;
    record.playerCoin = 120;
    record.openedLevel = 7;
    record.singleBreaker = 1;
    record.rowBreaker = 2;
    record.columnBreaker = 3;
    record.rainbowBreaker = 4;
    record.ovenBreaker = 5;
    record.beginFiveMoves = 6;
    record.beginRainbow = 8;
    record.beginBombBreaker = 9;
    record.levelStatistics = {{5, 900, 2}, {1, 40, 0}};
    EXPECT_EQ(WriteProgressRecord(record),
              "{\"player_coin\":120,\"opened_level\":7,\"single_breaker\":1,\"row_breaker\":2,"
              "\"column_breaker\":3,\"rainbow_breaker\":4,\"oven_breaker\":5,\"begin_five_moves\":6,"
              "\"begin_rainbow\":8,\"begin_bomb_breaker\":9,\"level_statistics\":["
              "{\"level_number\":5,\"level_score\":900,\"level_star\":2},"
              "{\"level_number\":1,\"level_score\":40,\"level_star\":0}]}");
}

TEST(ProgressRecord, ExtremeIntegersRoundTripExactly) {
    // Values a float or double detour would bend: the ends of the range and neighbours of
    // powers of two above 2^24.
    const int32_t values[] = {kMin, kMin + 1, -16777217, -1, 0, 16777217, 2147483583, kMax - 1, kMax};
    // Each value goes through all the integer members in turn, because a single member parsed by
    // another route would otherwise go unnoticed. As an example of the loss guarded against,
    // 16777217 held in a float becomes 16777216.
    for (int32_t v : values) {
        ProgressRecord record;
        record.playerCoin = v;
        // The reader raises an opened level below 2 to 1, so a negative or zero value here could
        // not come back equal.
        record.openedLevel = v < 2 ? 1 : v;
        record.singleBreaker = v;
        record.rowBreaker = v;
        record.columnBreaker = v;
        record.rainbowBreaker = v;
        record.ovenBreaker = v;
        record.beginFiveMoves = v;
        record.beginRainbow = v;
        record.beginBombBreaker = v;
        // Scores may be any 32-bit value, negative ones included, while level numbers and stars
        // have limits. The entries use both ends of the level range and of the star range, 0 and
        // 3.
        record.levelStatistics = {{1, v, 3}, {kMaxLevel, v, 0}};
        RecordReading reading;
        EXPECT_EQ(Read(WriteProgressRecord(record), &reading), record) << v;
        EXPECT_TRUE(reading.complete()) << v << ": " << reading.Summary();
    }
}

// Raising a low level to 1 is a normal reading and not a fault: "-5" gives 1 and the reading still
// counts as complete. There is no upper limit here, so kMax passes unchanged, unlike level numbers
// inside the list.
TEST(ProgressRecord, OpenedLevelBelowTwoReadsAsOne) {
    const std::pair<std::string, int32_t> cases[] = {
        {"0", 1}, {"1", 1}, {"-5", 1}, {"-2147483648", 1}, {"2", 2}, {"3000", 3000}, {"2147483647", kMax}};
    for (const auto& [stored, expected] : cases) {
        RecordReading reading;
        EXPECT_EQ(Read(WithMember(RecordMembers::opened_level, stored), &reading).openedLevel, expected)
            << stored;
        EXPECT_TRUE(reading.complete()) << stored;
    }
}

// A value of the wrong kind costs its own member and nothing else. The reader has to step over the
// whole bad value, nested objects and arrays included, to find the members behind it.
TEST(ProgressRecord, WrongValuesLeaveOnlyTheirMemberUnread) {
    struct Case {
        std::string_view member;
        std::string value;
    };
    const Case cases[] = {
        {RecordMembers::player_coin, "\"500\""},     // text, even of digits
        {RecordMembers::player_coin, "500.0"},       // a fraction
        {RecordMembers::player_coin, "5e2"},         // an exponent
        {RecordMembers::player_coin, "2147483648"},  // one past the 32-bit range
        {RecordMembers::player_coin, "-2147483649"},
        {RecordMembers::player_coin, "99999999999999999999999"},
        {RecordMembers::player_coin, "true"},
        {RecordMembers::player_coin, "null"},
        {RecordMembers::player_coin, "{\"a\":[1,{\"b\":2}]}"},
        {RecordMembers::player_coin, "[70]"},
        {RecordMembers::level_statistics, "{}"},
        {RecordMembers::level_statistics, "12"},
        {RecordMembers::level_statistics, "\"[]\""},
    };
    for (const auto& c : cases) {
        const std::string text = WithMember(c.member, c.value);
        RecordReading reading;
        ProgressRecord record = Read(text, &reading);
        EXPECT_FALSE(reading.complete()) << text;
        EXPECT_FALSE(reading.problems.empty()) << text;
        // The bad member keeps its old value; everything else was read.
        const bool coinBad = c.member == RecordMembers::player_coin;
        // Read began with a default record, so an unread coin is 0, while 70 is the value
        // WithMember wrote.
        EXPECT_EQ(record.playerCoin, coinBad ? 0 : 70) << text;
        // opened_level comes right after player_coin in the text, so this fails first if the
        // reader loses its place while skipping a bad coin value.
        EXPECT_EQ(record.openedLevel, 9) << text;
        EXPECT_EQ(record.rowBreaker, 4) << text;
        EXPECT_EQ(record.levelStatistics.size(), coinBad ? 1u : 0u) << text;
    }
}

// A missing member is a fault, yet it leaves the caller's value alone. A caller can therefore fill
// in starting values before reading.
TEST(ProgressRecord, MissingMembersKeepTheirValues) {
    ProgressRecord record;
    record.singleBreaker = 3;  // a scene's starting stock
    RecordReading reading = ReadProgressRecord("{\"player_coin\":50,\"level_statistics\":[]}", record);
    EXPECT_EQ(record.playerCoin, 50);
    EXPECT_EQ(record.singleBreaker, 3);
    EXPECT_EQ(record.openedLevel, 1);
    EXPECT_EQ(reading.problemCount, 9u);  // nine integer members missing
    EXPECT_NE(reading.Summary().find("missing \"opened_level\""), std::string::npos) << reading.Summary();
    // Nine faults with one left over means the summary names eight. problemCount goes on counting
    // past that limit, so use it for totals and not the length of the list.
    EXPECT_NE(reading.Summary().find("(and 1 more)"), std::string::npos) << reading.Summary();
}

TEST(ProgressRecord, TextThatIsNoRecordReadsNothing) {
    // The case with a zero byte passes its length, 18, because building the string from the bare
    // literal would stop at that byte and test a shorter text.
    const std::string cases[] = {"garbage",   "{",
                                 "   ",       "[1,2,3]",
                                 "42",        "\"GAME_DATA_SAVE\"",
                                 "null",      std::string("{\"player_coin\"\0:5}", 18),
                                 "\xff\xfe{}"};
    for (const auto& text : cases) {
        RecordReading reading;
        EXPECT_EQ(Read(text, &reading), ProgressRecord{}) << text;
        EXPECT_FALSE(reading.complete()) << text;
    }
}

TEST(ProgressRecord, TruncatedTextKeepsEveryValueBeforeTheCut) {
    ProgressRecord full;
    full.playerCoin = 12345;
    full.openedLevel = 42;
    full.singleBreaker = 6;
    full.beginBombBreaker = 77;
    full.levelStatistics = {{1, 1000, 3}, {2, 2000, 2}, {3, 3000, 1}};
    const std::string text = WriteProgressRecord(full);

    // Cut after every byte: never a crash, never a value that differs from the full record's
    // (a number cut in the middle is not taken), and more of the record the later the cut.
    size_t lastRead = 0;
    // The loop stops one byte short of the full text, so even the last cut lacks the closing brace
    // and no reading may be complete. Cut 0 covers the empty text.
    for (size_t cut = 0; cut < text.size(); ++cut) {
        RecordReading reading;
        ProgressRecord got = Read(text.substr(0, cut), &reading);
        EXPECT_FALSE(reading.complete()) << cut;
        // Either the default or the full value is allowed. A cut after "123" must give 0, since
        // the reader cannot know whether more digits were to follow.
        EXPECT_TRUE(got.playerCoin == 0 || got.playerCoin == 12345) << cut;
        EXPECT_TRUE(got.openedLevel == 1 || got.openedLevel == 42) << cut;
        EXPECT_TRUE(got.beginBombBreaker == 0 || got.beginBombBreaker == 77) << cut;
        // An ASSERT, because the loop below indexes full.levelStatistics with the same i and must
        // not run past its three entries.
        ASSERT_LE(got.levelStatistics.size(), 3u);
        for (size_t i = 0; i < got.levelStatistics.size(); ++i)
            EXPECT_EQ(got.levelStatistics[i], full.levelStatistics[i]);
        // One more byte may add a level but must not lose one that a shorter text already gave.
        EXPECT_GE(got.levelStatistics.size(), lastRead) << cut;
        lastRead = got.levelStatistics.size();
    }
    // Cut inside the second level record: the integers and the first level survive.
    const std::string cutText = text.substr(0, text.find("\"level_score\":2000") + 16);
    ProgressRecord got = Read(cutText);
    EXPECT_EQ(got.playerCoin, 12345);
    EXPECT_EQ(got.openedLevel, 42);
    EXPECT_EQ(got.beginBombBreaker, 77);
    ASSERT_EQ(got.levelStatistics.size(), 1u);
    EXPECT_EQ(got.levelStatistics[0], (LevelRecord{1, 1000, 3}));
}

// An entry without a usable level number, from 1 to 3000, is dropped. One with a good number stays
// even if other parts are bad: 9 stars become 0 for level 7, and the missing score becomes 0 for
// level 8. A score of -1 is valid.
TEST(ProgressRecord, LevelListDropsHolesBadLevelsAndRepeats) {
    const std::string list =
        "[null, 5, \"x\", [], {\"level_number\":3,\"level_score\":30,\"level_star\":1},"
        " {\"level_score\":4,\"level_star\":1},"                         // no level number
        " {\"level_number\":\"4\",\"level_score\":4,\"level_star\":1},"  // level as text
        " {\"level_number\":0,\"level_score\":1,\"level_star\":1},"
        " {\"level_number\":3001,\"level_score\":1,\"level_star\":1},"
        " {\"level_number\":2147483647,\"level_score\":1,\"level_star\":1},"
        " {\"level_number\":3,\"level_score\":99999,\"level_star\":3},"  // repeat: the first counts
        " {\"level_number\":7,\"level_score\":70,\"level_star\":9},"     // stars out of range
        " {\"level_number\":8,\"level_star\":2,\"extra\":[1,[2]]},"      // no score, unknown member
        " {\"level_number\":3000,\"level_score\":-1,\"level_star\":0}]";
    RecordReading reading;
    ProgressRecord record = Read(WithMember(RecordMembers::level_statistics, list), &reading);
    const std::vector<LevelRecord> expected{{3, 30, 1}, {7, 70, 0}, {8, 0, 2}, {3000, -1, 0}};
    EXPECT_EQ(record.levelStatistics, expected);
    EXPECT_EQ(reading.levelsRead, 4u);
    // Ten entries are dropped: four that are not objects, two without a usable number, three out
    // of range and one repeat. The bad stars and the missing score make twelve. It is a lower
    // bound, as one entry can hold several faults.
    EXPECT_GE(reading.problemCount, 12u);
    EXPECT_LE(reading.problems.size(), RecordReading::kMaxListed);
}

TEST(ProgressRecord, AbsurdListsStayOneRecordPerLevel) {
    // 20 000 copies of one level, then 20 000 holes: the list keeps one record and the
    // fault list stays short.
    std::string list = "[";
    for (int i = 0; i < 20000; ++i) list += "{\"level_number\":5,\"level_score\":1,\"level_star\":1},";
    for (int i = 0; i < 20000; ++i) list += "null,";
    // A good entry at the very end shows that the reader keeps going after 40000 entries that add
    // at most one level.
    list += "{\"level_number\":6,\"level_score\":2,\"level_star\":2}]";
    RecordReading reading;
    ProgressRecord record = Read(WithMember(RecordMembers::level_statistics, list), &reading);
    EXPECT_EQ(record.levelStatistics, (std::vector<LevelRecord>{{5, 1, 1}, {6, 2, 2}}));
    // The first copy of level 5 is kept, which leaves 19999 repeats, plus 20000 nulls.
    EXPECT_EQ(reading.problemCount, 39999u);
    EXPECT_EQ(reading.problems.size(), RecordReading::kMaxListed);

    // Deep nesting in an unknown member is passed over without recursion.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    // Inserting at position 1 puts the unknown member just behind the opening brace, so all known
    // members have to be found after it. The whole nest counts as one fault.
    record =
        Read(WithMember(RecordMembers::level_statistics, "[]").insert(1, "\"deep\":" + deep + ","), &reading);
    EXPECT_EQ(record.playerCoin, 70);
    EXPECT_EQ(reading.problemCount, 1u) << reading.Summary();
}

TEST(ProgressRecord, RepeatedUnknownAndTrailingContentAreFaults) {
    // An empty list keeps the text short and free of faults, so the single fault expected below
    // comes from what each case adds.
    const std::string good = WithMember(RecordMembers::level_statistics, "[]");
    const std::string cases[] = {
        "{\"player_coin\":1," + good.substr(1),  // player_coin twice: the first counts
        "{\"hidden\":3," + good.substr(1),
        good + "x",
        good + "{}",
    };
    for (const auto& text : cases) {
        RecordReading reading;
        ProgressRecord record = Read(text, &reading);
        EXPECT_EQ(reading.problemCount, 1u) << text << ": " << reading.Summary();
        EXPECT_EQ(record.openedLevel, 9) << text;
    }
    // The added member says 1 and the original behind it says 70, so 1 proves that the later value
    // did not overwrite the first.
    EXPECT_EQ(Read(cases[0]).playerCoin, 1);
}

// The text also holds level 2, with score 300 and 1 star. The entry already in the record wins,
// and unlike a repeat within one text this is not a fault.
TEST(ProgressRecord, ReadingAgainKeepsLevelsAlreadyKnown) {
    ProgressRecord record;
    record.levelStatistics = {{2, 500, 3}};
    RecordReading reading = ReadProgressRecord(WithMember(RecordMembers::player_coin, "1"), record);
    EXPECT_TRUE(reading.complete()) << reading.Summary();
    EXPECT_EQ(record.levelStatistics, (std::vector<LevelRecord>{{2, 500, 3}}));
}

}  // namespace
