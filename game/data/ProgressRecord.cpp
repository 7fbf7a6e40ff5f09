/*
 * Turns the progress record into JSON text and back, and clamps and merges records. Reading is a
 * state machine fed by the JSON parser: top-level integers wait until the next event proves them
 * whole, level entries are collected and checked when their object closes, and faults are noted
 * while reading goes on wherever it can. One table of integer members drives reading, writing,
 * clamping and merging, so they agree on names and fields. ReadProgressRecord fills the record in
 * place, so it may be partly changed when faults are reported.
 */
#include "game/data/ProgressRecord.h"

#include <algorithm>
#include <array>
#include <limits>
#include <optional>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "game/data/StoreKeys.h"

namespace {

using Json = nlohmann::json;
namespace M = RecordMembers;

// Ties a JSON name to a field through a pointer to member, so loops can handle the integers alike.
// The position in the table is also the member's slot in m_seen.
struct IntMember {
    std::string_view name;
    int32_t ProgressRecord::*field;
};

// The ten integer members in record order.
constexpr std::array<IntMember, 10> kIntMembers{{
    {M::player_coin, &ProgressRecord::playerCoin},
    {M::opened_level, &ProgressRecord::openedLevel},
    {M::single_breaker, &ProgressRecord::singleBreaker},
    {M::row_breaker, &ProgressRecord::rowBreaker},
    {M::column_breaker, &ProgressRecord::columnBreaker},
    {M::rainbow_breaker, &ProgressRecord::rainbowBreaker},
    {M::oven_breaker, &ProgressRecord::ovenBreaker},
    {M::begin_five_moves, &ProgressRecord::beginFiveMoves},
    {M::begin_rainbow, &ProgressRecord::beginRainbow},
    {M::begin_bomb_breaker, &ProgressRecord::beginBombBreaker},
}};

// One past the integer slots, so 10 with ten integers; m_seen has one extra flag for it.
constexpr int kStatistics = int(kIntMembers.size());  // member slot of level_statistics
// Also stands for "no member". It is negative, so it has to be ruled out before a slot is used as
// an index.
constexpr int kIgnored = -1;

std::string Quoted(std::string_view name) {
    return "\"" + std::string(name) + "\"";
}

// Streams the text through the JSON reader's event interface rather than building a document:
// memory stays bounded by what is kept (at most one record per level), and a text cut short
// still yields every member that came before the cut.
class RecordReader {
public:
    // Notes which levels the record holds before any text is read; FinishLevel lets those entries
    // win over the text. Levels out of range are left out because they would index past the table.
    RecordReader(ProgressRecord& record, RecordReading& reading) : m_record(record), m_reading(reading) {
        for (const auto& r : m_record.levelStatistics)
            if (InRange(r.level_number)) m_knownBefore[size_t(r.level_number)] = true;
    }

    // Called once the reader has stopped, whether at the end or at a fault.
    void Finish() {
        if (m_where == Where::Start) return;  // not an object at all: already reported
        // Missing members can be told only now. After a cut, the members behind it are reported
        // here as well as the cut itself.
        for (size_t i = 0; i < kIntMembers.size(); ++i)
            if (!m_seen[i]) Fault([&] { return "missing " + Quoted(kIntMembers[i].name); });
        if (!m_seen[size_t(kStatistics)]) Fault([&] { return "missing " + Quoted(M::level_statistics); });
    }

    // --- events of the JSON reader ------------------------------------------------------------
    bool null() { return Other("null"); }
    bool boolean(bool) { return Other("a boolean"); }
    bool number_integer(Json::number_integer_t v) { return Integer(v); }
    bool number_unsigned(Json::number_unsigned_t v) {
        // The parser sends non-negative integers here. They are checked before the cast, since
        // 18446744073709551615 would turn into -1 as a signed number.
        if (v > uint64_t(std::numeric_limits<int32_t>::max())) return OutOfRange(std::to_string(v));
        return Integer(int64_t(v));
    }
    // A number written with a fraction or exponent is refused even if its value is whole, so 5.0
    // is not taken as 5. The parser also sends integers too big for 64 bits this way.
    bool number_float(Json::number_float_t, const Json::string_t& text) {
        return Other("the number " + text);
    }
    bool string(Json::string_t&) { return Other("text"); }
    bool binary(Json::binary_t&) { return Other("binary data"); }

    bool start_object(std::size_t) {
        if (m_skipDepth > 0) {
            ++m_skipDepth;
            return true;
        }
        if (m_where == Where::Start) {
            m_where = Where::Top;
            return true;
        }
        if (m_where == Where::Statistics) {
            m_where = Where::Level;
            // Starts empty so that an entry lacking a score or stars cannot inherit those of the
            // entry before it.
            m_level = {};
            return true;
        }
        return SkipContainer("an object");
    }

    bool start_array(std::size_t) {
        if (m_skipDepth > 0) {
            ++m_skipDepth;
            return true;
        }
        // The one place where an array is welcome. An array anywhere else, even inside the level
        // list, is passed over.
        if (m_where == Where::Top && m_member == kStatistics) {
            m_where = Where::Statistics;
            return true;
        }
        return SkipContainer("an array");
    }

    bool key(Json::string_t& name) {
        if (m_skipDepth > 0) return true;
        if (m_where == Where::Top) {
            // A new key proves that the value before it was complete, so it may now go into the
            // record.
            CommitPending();
            m_member = FindMember(name);
            if (m_member == kIgnored) {
                Fault([&] { return "unknown member " + Quoted(name); });
            } else if (m_seen[size_t(m_member)]) {
                Fault([&] { return "repeated member " + Quoted(name) + " (the first one counts)"; });
                // The value that follows is then dropped without a second fault, and the first
                // value stays.
                m_member = kIgnored;
            } else {
                m_seen[size_t(m_member)] = true;
            }
            m_memberName = name;
        } else if (m_where == Where::Level) {
            m_levelKey = name == M::level_number  ? LevelKey::Number
                         : name == M::level_score ? LevelKey::Score
                         : name == M::level_star  ? LevelKey::Star
                                                  : LevelKey::Unknown;
            if (m_levelKey == LevelKey::Unknown)
                Fault([&] { return LevelName() + ": unknown member " + Quoted(name); });
            // Kept for the message in Other, which sees the value but not its key.
            m_memberName = name;
        }
        return true;
    }

    bool end_object() {
        if (m_skipDepth > 0) {
            --m_skipDepth;
            return true;
        }
        if (m_where == Where::Top) {
            // The last member has no key after it, so the closing brace confirms its value.
            CommitPending();
            m_where = Where::Done;
        } else if (m_where == Where::Level) {
            // Entries are added one by one as they close, so those before a later cut are already
            // in the record.
            FinishLevel();
            m_where = Where::Statistics;
        }
        return true;
    }

    bool end_array() {
        if (m_skipDepth > 0) {
            --m_skipDepth;
            return true;
        }
        if (m_where == Where::Statistics) {
            m_where = Where::Top;
            m_member = kIgnored;  // the array is complete: nothing pending
        }
        return true;
    }

    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception&) {
        if (m_where == Where::Done) {
            Fault([&] { return "text after the record (byte " + std::to_string(position) + ")"; });
        } else if (m_where == Where::Start) {
            Fault([&] { return "not JSON (byte " + std::to_string(position) + ")"; });
        } else {
            // A value just before the cut may itself be cut ("12" of "1234"): it is not taken.
            if (m_pending)
                Fault([&] { return Quoted(kIntMembers[size_t(m_pendingMember)].name) + " is cut off"; });
            m_pending.reset();
            Fault([&] { return "the record is cut short or malformed at byte " + std::to_string(position); });
        }
        // Stops the parser; what was committed up to here stays in the record.
        return false;
    }

private:
    enum class Where { Start, Top, Statistics, Level, Done };
    enum class LevelKey { Unknown, Number, Score, Star };

    // The optionals tell a missing value from a real 0. starOutOfRange remembers that stars were
    // given but refused, for the message.
    struct PendingLevel {
        std::optional<int32_t> number, score, star;
        bool starOutOfRange = false;
    };

    static bool InRange(int32_t level) { return level >= 1 && level <= kMaxLevel; }

    static int FindMember(std::string_view name) {
        for (size_t i = 0; i < kIntMembers.size(); ++i)
            if (kIntMembers[i].name == name) return int(i);
        return name == M::level_statistics ? kStatistics : kIgnored;
    }

    // `line` is a text or a function making it: a list of a million bad entries builds only
    // the lines that are kept.
    template <class Line>
    void Fault(Line&& line) {
        // Counted even when the list is full, so Summary can tell how many lines were left out.
        ++m_reading.problemCount;
        if (m_reading.problems.size() >= RecordReading::kMaxListed) return;
        if constexpr (std::is_invocable_v<Line>)
            m_reading.problems.emplace_back(line());
        else
            m_reading.problems.emplace_back(std::forward<Line>(line));
    }

    // A container where none belongs: reported like any wrong value, then passed over whole.
    bool SkipContainer(const std::string& what) {
        const bool go = Other(what);
        // The opening bracket counts as 1. For {"b":[1]} the inner array raises it to 2, its end
        // lowers it to 1, and the closing brace brings it to 0, where normal reading resumes.
        if (go) m_skipDepth = 1;
        return go;
    }

    std::string LevelName() const {
        return Quoted(M::level_statistics) + " entry " + std::to_string(m_levelIndex);
    }

    // Puts a whole number where the reader stands. At the top level it is only held in m_pending,
    // in a level entry it goes into m_level, and the record itself is not touched here.
    bool Integer(int64_t v) {
        if (m_skipDepth > 0) return true;
        if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
            return OutOfRange(std::to_string(v));
        const auto value = int32_t(v);
        switch (m_where) {
            case Where::Top:
                if (m_member == kStatistics) return Other("a number");
                if (m_member != kIgnored) {
                    m_pending = value;
                    m_pendingMember = m_member;
                }
                return true;
            case Where::Statistics:
                return Other("a number");
            case Where::Level:
                switch (m_levelKey) {
                    case LevelKey::Number:
                        m_level.number = value;
                        break;
                    case LevelKey::Score:
                        m_level.score = value;
                        break;
                    case LevelKey::Star:
                        // Refused stars do not cost the whole entry; FinishLevel keeps it with 0
                        // stars and reports it.
                        if (value >= 0 && value <= 3)
                            m_level.star = value;
                        else
                            m_level.starOutOfRange = true;
                        break;
                    case LevelKey::Unknown:
                        break;
                }
                return true;
            case Where::Start:
                Fault("the record is not a JSON object");
                return false;
            case Where::Done:
                return true;
        }
        return true;
    }

    bool OutOfRange(const std::string& text) { return Other("the out-of-range number " + text); }

    // A value of the wrong kind where the reader stands.
    bool Other(const std::string& what) {
        // Values inside a skipped container were covered by the one fault for the container.
        if (m_skipDepth > 0) return true;
        switch (m_where) {
            case Where::Start:
                Fault("the record is not a JSON object");
                // False ends the parse: without an object there are no members to save. In the
                // other states the answer is true, so one wrong value does not lose the rest.
                return false;
            case Where::Top:
                if (m_member == kStatistics)
                    Fault([&] { return Quoted(M::level_statistics) + " holds " + what + ", not an array"; });
                else if (m_member != kIgnored)
                    Fault([&] { return Quoted(m_memberName) + " holds " + what + ", not a 32-bit integer"; });
                return true;
            case Where::Statistics: {
                // Wrong entries use up an index too, so the numbers in the messages match
                // positions in the array, counted from 0.
                const size_t index = m_levelIndex++;
                Fault([&] {
                    return Quoted(M::level_statistics) + " entry " + std::to_string(index) + " is " + what +
                           ", not a level record";
                });
                return true;
            }
            case Where::Level:
                // The unknown key was already reported when it was read.
                if (m_levelKey != LevelKey::Unknown)
                    Fault([&] {
                        return LevelName() + ": " + Quoted(m_memberName) + " holds " + what +
                               ", not a 32-bit integer";
                    });
                return true;
            case Where::Done:
                return true;
        }
        return true;
    }

    void CommitPending() {
        if (m_pending) {
            int32_t value = *m_pending;
            // Anything below 2 becomes 1, so a stored 0 or -5 is put right here without being
            // counted as a fault.
            if (kIntMembers[size_t(m_pendingMember)].name == M::opened_level && value < 2) value = 1;
            m_record.*kIntMembers[size_t(m_pendingMember)].field = value;
        }
        m_pending.reset();
    }

    // Checks one finished entry and adds it to the record. An unusable or repeated level number
    // drops the entry, while a missing score or star count is reported and kept as 0.
    void FinishLevel() {
        // Copied because the counter moves on at once; LevelName would now name the next entry.
        const size_t index = m_levelIndex++;
        const auto name = [&] { return Quoted(M::level_statistics) + " entry " + std::to_string(index); };
        if (!m_level.number) {
            Fault([&] { return name() + " has no usable " + Quoted(M::level_number) + "; dropped"; });
            return;
        }
        const int32_t level = *m_level.number;
        const auto levelText = [&] { return name() + " (level " + std::to_string(level) + ")"; };
        // Must come before the lookups below: the tables have kMaxLevel + 1 slots, and another
        // number would index outside them.
        if (!InRange(level)) {
            Fault(
                [&] { return levelText() + " is outside 1 to " + std::to_string(kMaxLevel) + "; dropped"; });
            return;
        }
        if (m_seenInText[size_t(level)]) {
            Fault([&] { return levelText() + " repeats an earlier entry; dropped"; });
            return;
        }
        // Marked even when the entry has faults, so the first one with a usable number wins over
        // later ones.
        m_seenInText[size_t(level)] = true;
        if (!m_level.score) Fault([&] { return levelText() + " has no usable score; kept as 0"; });
        if (!m_level.star) {
            Fault([&] {
                return levelText() + " has no usable stars" +
                       (m_level.starOutOfRange ? " (not 0 to 3)" : "") + "; kept as 0";
            });
        }
        // The record already had this level before reading, so its own entry stays and is not
        // counted as read.
        if (m_knownBefore[size_t(level)]) return;
        m_record.levelStatistics.push_back({level, m_level.score.value_or(0), m_level.star.value_or(0)});
        ++m_reading.levelsRead;
    }

    ProgressRecord& m_record;
    RecordReading& m_reading;
    // Moves from Start to Top, to Statistics and Level and back for each entry, then to Top again
    // and Done at the closing brace.
    Where m_where = Where::Start;
    int m_skipDepth = 0;  // > 0 inside a value that is being passed over
    int m_member = kIgnored;
    std::string m_memberName;
    std::array<bool, kIntMembers.size() + 1> m_seen{};
    // A top-level value is taken only once the next member (or the end) shows it was whole.
    std::optional<int32_t> m_pending;
    // Has a meaning only while m_pending holds a value.
    int m_pendingMember = kIgnored;
    LevelKey m_levelKey = LevelKey::Unknown;
    PendingLevel m_level;
    size_t m_levelIndex = 0;
    // Indexed by level number itself, so slot 0 stays unused.
    std::vector<bool> m_seenInText = std::vector<bool>(size_t(kMaxLevel) + 1);
    std::vector<bool> m_knownBefore = std::vector<bool>(size_t(kMaxLevel) + 1);
};

// The name goes out without escaping, so it must not contain quotes or backslashes.
void AppendMember(std::string& out, std::string_view name, int32_t value) {
    out += '"';
    out += name;
    out += "\":";
    out += std::to_string(value);
}

}  // namespace

std::string WriteProgressRecord(const ProgressRecord& record) {
    std::string out;
    // Only a size estimate to save reallocations; a longer text still fits.
    out.reserve(300 + record.levelStatistics.size() * 64);
    out += '{';
    for (const auto& member : kIntMembers) {
        AppendMember(out, member.name, record.*member.field);
        // No check for the last integer is needed, as level_statistics follows the loop.
        out += ',';
    }
    out += '"';
    out += M::level_statistics;
    out += "\":[";
    bool first = true;
    for (const auto& level : record.levelStatistics) {
        if (!first) out += ',';
        first = false;
        out += '{';
        AppendMember(out, M::level_number, level.level_number);
        out += ',';
        AppendMember(out, M::level_score, level.level_score);
        out += ',';
        AppendMember(out, M::level_star, level.level_star);
        out += '}';
    }
    out += "]}";
    return out;
}

// Holds values within their limits and answers a list of the changes, such as "-5 -> 0" after the
// member's name. An empty answer means nothing changed, which LoadGameData uses to decide whether
// to save again.
std::string ClampAbsurdValues(ProgressRecord& record, int32_t maxLevel) {
    std::string changed;
    const auto hold = [&](std::string_view name, int32_t& value, int32_t low, int32_t high) {
        // low must not exceed high, so maxLevel has to be at least 1.
        const int32_t held = value < low ? low : value > high ? high : value;
        if (held == value) return;
        if (!changed.empty()) changed += ", ";
        changed += std::string(name) + " " + std::to_string(value) + " -> " + std::to_string(held);
        value = held;
    };
    for (const auto& member : kIntMembers) {
        if (member.name == M::opened_level)
            hold(member.name, record.*member.field, 1, maxLevel);
        else
            hold(member.name, record.*member.field, 0, INT32_MAX);
    }
    // Stars are not held here; the reader lets only 0 to 3 through.
    for (auto& level : record.levelStatistics)
        hold("score of level " + std::to_string(level.level_number), level.level_score, 0, INT32_MAX);
    return changed;
}

// Begins with the stored record and adds what this game changed since base. With 100 coins in
// base, 150 stored and 80 here, the change is -20 and the result 130, so both the gain and the
// spending count.
ProgressRecord MergeProgressRecords(const ProgressRecord& base, const ProgressRecord& stored,
                                    const ProgressRecord& mine) {
    ProgressRecord out = stored;
    for (const auto& member : kIntMembers) {
        int32_t& field = out.*member.field;
        if (member.name == M::opened_level) {
            // Progress is not a sum: levels 7 and 9 opened on the two sides give 9.
            field = std::max(stored.*member.field, mine.*member.field);
        } else {
            // In 64 bits, since the difference of two 32-bit numbers may not fit in 32.
            const int64_t change = int64_t(mine.*member.field) - int64_t(base.*member.field);
            // Spending on both sides can exceed the stock: base 10, stored 2 and mine 3 give 2 - 7
            // = -5, held at 0.
            field = std::max<int32_t>(0, SaturatingAdd(stored.*member.field, change));
        }
    }
    for (const LevelRecord& level : mine.levelStatistics) {
        auto it = std::find_if(out.levelStatistics.begin(), out.levelStatistics.end(),
                               [&](const LevelRecord& r) { return r.level_number == level.level_number; });
        if (it == out.levelStatistics.end()) {
            out.levelStatistics.push_back(level);
            continue;
        }
        // Best results need no base: the higher score and the higher star count win, each on its
        // own.
        it->level_score = std::max(it->level_score, level.level_score);
        it->level_star = std::max(it->level_star, level.level_star);
    }
    return out;
}

std::string RecordReading::Summary() const {
    std::string out;
    for (const auto& p : problems) {
        if (!out.empty()) out += "; ";
        out += p;
    }
    // With 25 faults counted and 10 listed, the text ends in "(and 15 more)".
    if (problemCount > problems.size())
        out += " (and " + std::to_string(problemCount - problems.size()) + " more)";
    return out;
}

// Callers that want all or nothing pass a scratch record and check the reading before using it.
RecordReading ReadProgressRecord(std::string_view text, ProgressRecord& record) {
    RecordReading reading;
    RecordReader reader(record, reading);
    // The returned flag is not needed, as the reader notes faults in reading itself.
    Json::sax_parse(text, &reader);
    reader.Finish();
    return reading;
}
