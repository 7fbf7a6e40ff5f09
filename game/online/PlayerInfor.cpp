/*
 * Turns the game server's JSON answers into player records and writes the player's own record back
 * to text. ParseAnswer bounds and parses the text, then the readers walk the object through
 * ReadList and ReadEntry, which fetch members with TextOf and IntOf. A reader that refuses leaves
 * its reason in a per-thread string; Reading, wrapped round the whole-answer readers, logs it once
 * and clears it. Results are built in locals and handed out only when every part was good.
 */
#include "game/online/PlayerInfor.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "engine/core/Debug.h"

namespace PlayerRecords {

namespace {

// Why an answer was refused, carried out of the readers to one log line.
thread_local std::string t_why;

// The first reason wins: an inner reader names the exact member, and the vaguer reason an outer
// reader gives afterwards is ignored. The result is false so that a bool reader can refuse and
// return in one statement.
bool Refuse(std::string why) {
    if (t_why.empty()) t_why = std::move(why);
    return false;
}

// The result is a view into the caller's characters, so it must not outlive them.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r' || s.front() == '\n'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}

// std::from_chars takes a minus sign but neither blanks nor a plus sign, so those are removed
// first. The number must then fill the rest of the text: " +12 " gives 12, while "", "12a", "1.5"
// and "2147483648" give none.
std::optional<int32_t> ParseDecimal(std::string_view s) {
    s = Trim(s);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return std::nullopt;
    int32_t v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
}

// Points into doc, so it is valid only while doc lives unchanged. A member that is present but
// null comes back as a pointer to a null value, which is why callers test for both.
const Json* Member(const Json& doc, std::string_view name) {
    auto it = doc.find(name);
    return it == doc.end() ? nullptr : &*it;
}

// Text members: strings as they are, numbers and flags as their JSON text.
bool TextOf(const Json& doc, std::string_view name, std::string& out) {
    const Json* m = Member(doc, name);
    if (!m || m->is_null()) {
        out.clear();
        return true;
    }
    if (m->is_structured()) return Refuse(std::string(name) + " is not a text");
    // dump() gives 12 as "12" and true as "true", so a member sent as a number or as a string ends
    // up the same.
    out = m->is_string() ? m->get<std::string>() : m->dump();
    if (out.size() > kMaxTextBytes) return Refuse(std::string(name) + " is too long");
    return true;
}

// Integers are read from their text; anything that is not a whole 32-bit number reads as 0.
bool IntOf(const Json& doc, std::string_view name, int32_t& out) {
    out = 0;
    const Json* m = Member(doc, name);
    if (!m || m->is_null()) return true;
    if (m->is_structured()) return Refuse(std::string(name) + " is not a number");
    // True for signed and unsigned integers alike; numbers with a fraction part are not taken
    // here.
    if (m->is_number_integer()) {
        const auto wide = m->get<int64_t>();
        // Large unsigned values are sorted out before the signed range test, because the
        // conversion to int64_t can wrap: 18446744073709551615 would become -1 and pass as a valid
        // number.
        if (m->is_number_unsigned() && m->get<uint64_t>() > uint64_t(std::numeric_limits<int32_t>::max()))
            return true;
        if (wide >= std::numeric_limits<int32_t>::min() && wide <= std::numeric_limits<int32_t>::max())
            out = int32_t(wide);
        return true;
    }
    if (m->is_string()) {
        const auto& s = m->get_ref<const std::string&>();
        if (s.size() > kMaxTextBytes) return Refuse(std::string(name) + " is too long");
        // Text that is no number, such as "abc", gives 0 and does not refuse the answer; only the
        // length limit above does.
        out = ParseDecimal(s).value_or(0);
    }
    // Flags and numbers with a fraction part arrive here with out still 0, so 3.0 reads as 0, not
    // 3.
    return true;
}

// Only quotes at the two ends go; those inside the text stay. A text that is empty or all quotes
// gives an empty one.
std::string StripQuotes(std::string s) {
    const size_t first = s.find_first_not_of('"');
    if (first == std::string::npos) return {};
    const size_t last = s.find_last_not_of('"');
    return s.substr(first, last - first + 1);
}

// Friends: iLevel + 1 entries of -1, then the sent scores of levels 0..iLevel.
bool FriendScores(const Json& entry, PlayerInfor& p) {
    // The level comes from the server and sets the size of the array, so it is clamped first:
    // level 5 gives 6 entries, a negative level gives 1, and a huge one stops at 3001.
    const int32_t top = std::clamp(p.iLevel, 0, kOwnScoreEntries - 1);
    p.arrLevelScore.assign(size_t(top) + 1, -1);
    const Json* scores = Member(entry, "level_score");
    if (!scores || scores->is_null()) return true;
    if (!scores->is_array()) return Refuse("level_score is not a list");
    // The general list limit is below the number of levels, so score lists may hold four times as
    // many, 4000 entries.
    if (scores->size() > kMaxListEntries * 4) return Refuse("level_score is too long");
    for (const Json& s : *scores) {
        if (!s.is_object()) return Refuse("a level_score entry is not an object");
        int32_t level = 0, score = 0;
        if (!IntOf(s, "level", level) || !IntOf(s, "score", score)) return false;
        // Scores for levels outside the array are skipped without refusing the entry. The test
        // against iLevel matters when it is negative: top is then 0, yet no level qualifies. If a
        // level is sent twice, the later score stays.
        if (level >= 0 && level <= p.iLevel && level <= top) p.arrLevelScore[size_t(level)] = score;
    }
    return true;
}

// Own record: "level_score" is one text; short texts are padded to every level, and the array
// always has an entry for every level so a result can be recorded whatever the server sent.
bool OwnScores(const Json& entry, PlayerInfor& p) {
    p.arrLevelScore.assign(kOwnScoreEntries, 0);
    const Json* scores = Member(entry, "level_score");
    if (!scores || scores->is_null()) return true;
    if (!scores->is_string()) return Refuse("level_score is not a text");
    const auto& text = scores->get_ref<const std::string&>();
    if (Trim(text).empty()) return true;  // a new player's record may carry no scores yet
    auto parsed = StringLevel2Array(text);
    if (!parsed) return Refuse("level_score holds an element that is no number");
    // Elements past the last level are dropped, and missing ones keep the 0 assigned above:
    // "10,20" fills levels 0 and 1 only.
    const size_t n = std::min(parsed->size(), size_t(kOwnScoreEntries));
    std::copy_n(parsed->begin(), n, p.arrLevelScore.begin());
    return true;
}

}  // namespace

std::optional<Json> ParseAnswer(std::string_view text, std::string_view what) {
    std::string why;
    // The size is tested before parsing, so an oversized text costs no parsing work or memory.
    if (text.size() > kMaxAnswerBytes) {
        why = "too large";
    } else {
        // With exceptions turned off, a syntax error comes back as a discarded value, which must
        // be tested before the document is used.
        Json doc = Json::parse(text, nullptr, false);
        if (doc.is_discarded())
            why = "not JSON";
        else if (!doc.is_object())
            why = "not a JSON object";
        else
            return doc;
    }
    // The log line names only the answer and the reason, never the text, since an own record can
    // carry the player's secret.
    engine::Debug::LogWarning("Online: " + std::string(what) + " answer refused (" + why +
                              "); nothing changed");
    return std::nullopt;
}

std::optional<PlayerInfor> ReadEntry(const Json& entry, EntryKind kind) {
    if (!entry.is_object()) {
        Refuse("an entry is not an object");
        return std::nullopt;
    }
    PlayerInfor p;
    std::string idFb;
    // The chain stops at the first refused member. Missing members overwrite the defaults of
    // PlayerInfor: without "country_code" the country becomes "" and not "rd", and without "level"
    // the level becomes 0 and not 1.
    const bool ok = IntOf(entry, "index_id", p.iIndex_Id) && TextOf(entry, "id_fb", idFb) &&
                    TextOf(entry, "country_code", p.strCountry_Code) && TextOf(entry, "name", p.strName) &&
                    IntOf(entry, "level", p.iLevel) && IntOf(entry, "star", p.iStar) &&
                    IntOf(entry, "coin", p.iCoin) && IntOf(entry, "index_icon", p.iIndex_Icon);
    if (!ok) return std::nullopt;
    // A numeric id and the same id written as a string give the same text.
    p.strId_Fb = StripQuotes(idFb);
    // The level must have been read by now, because FriendScores sizes its array from it.
    if (kind == EntryKind::Friend && !FriendScores(entry, p)) return std::nullopt;
    if (kind == EntryKind::Own) {
        if (!OwnScores(entry, p)) return std::nullopt;
        std::string secret;
        if (!TextOf(entry, "player_secret", secret)) return std::nullopt;
        // A secret of the wrong form is left out, and the rest of the record is still accepted.
        if (IsPlayerSecret(secret)) p.strPlayerSecret = secret;
    }
    return p;
}

std::optional<std::vector<PlayerInfor>> ReadList(const Json& doc, std::string_view member, EntryKind kind,
                                                 size_t keep) {
    std::vector<PlayerInfor> out;
    const Json* list = Member(doc, member);
    // A missing or null list is an empty list, not a refusal.
    if (!list || list->is_null()) return out;
    if (!list->is_array()) {
        Refuse(std::string(member) + " is not a list");
        return std::nullopt;
    }
    // The limit applies to the list as sent, even when keep is far smaller.
    if (list->size() > kMaxListEntries) {
        Refuse(std::string(member) + " has too many entries");
        return std::nullopt;
    }
    for (const Json& e : *list) {
        // Entries past keep are not looked at, so a bad one there does no harm: with keep 10 and
        // 12 entries, the last two are never read.
        if (out.size() >= keep) break;
        auto p = ReadEntry(e, kind);
        if (!p) {
            Refuse(std::string(member) + ": bad entry");
            return std::nullopt;
        }
        out.push_back(std::move(*p));
    }
    return out;
}

namespace {
// Runs a reader that returns an optional and passes its result through unchanged, adding the one
// log line when it is empty.
template <class F>
auto Reading(std::string_view what, F read) -> decltype(read()) {
    // A reason can be left over from a ReadEntry or ReadList call made outside this wrapper, and
    // since the first reason wins it would be logged for the wrong answer.
    t_why.clear();
    auto result = read();
    if (!result)
        engine::Debug::LogWarning("Online: " + std::string(what) + " answer refused (" +
                                  (t_why.empty() ? std::string("bad shape") : t_why) + "); nothing changed");
    t_why.clear();
    return result;
}
}  // namespace

std::optional<AllAnswer> ReadAll(const Json& doc) {
    return Reading("friends-and-rankings", [&]() -> std::optional<AllAnswer> {
        AllAnswer a;
        auto recommend = ReadList(doc, "ListUserRecommend", EntryKind::Plain, kMaxRecommended);
        auto friends = ReadList(doc, "ListUserFriends", EntryKind::Friend);
        auto random5 = ReadList(doc, "ListUserFriends_5RandomActive", EntryKind::Friend);
        auto waiting = ReadList(doc, "ListUserWaitForAcceptFriends", EntryKind::Plain);
        auto topLevel = ReadList(doc, "ListUserTopLevel", EntryKind::Plain);
        auto topStar = ReadList(doc, "ListUserTopStar", EntryKind::Plain);
        auto topCoin = ReadList(doc, "ListUserTopCoin", EntryKind::Plain);
        // All seven lists are read before this test, and one bad list refuses them all. That
        // includes the random players, even when there are friends and the list would be dropped
        // below.
        if (!recommend || !friends || !random5 || !waiting || !topLevel || !topStar || !topCoin)
            return std::nullopt;
        if (!IntOf(doc, "UserLevelRank", a.levelRank) || !IntOf(doc, "UserStarRank", a.starRank) ||
            !IntOf(doc, "UserCoinRank", a.coinRank))
            return std::nullopt;
        a.recommend = std::move(*recommend);
        a.friends = std::move(*friends);
        // The random players stand in for friends only while there are none.
        if (a.friends.empty()) a.random5 = std::move(*random5);
        a.waiting = std::move(*waiting);
        a.topLevel = std::move(*topLevel);
        a.topStar = std::move(*topStar);
        a.topCoin = std::move(*topCoin);
        return a;
    });
}

std::optional<RankingAnswer> ReadRanking(const Json& doc, std::string_view suffix) {
    // The suffix is joined to every member name, so "_Week" reads "ListUserTopLevel_Week" and
    // "UserLevelRank_Week". Without the right suffix the members would count as missing and give
    // empty lists and rank 0.
    const std::string s(suffix);
    return Reading("ranking" + s, [&]() -> std::optional<RankingAnswer> {
        RankingAnswer r;
        auto topLevel = ReadList(doc, "ListUserTopLevel" + s, EntryKind::Plain);
        auto topStar = ReadList(doc, "ListUserTopStar" + s, EntryKind::Plain);
        auto topCoin = ReadList(doc, "ListUserTopCoin" + s, EntryKind::Plain);
        if (!topLevel || !topStar || !topCoin) return std::nullopt;
        if (!IntOf(doc, "UserLevelRank" + s, r.levelRank) || !IntOf(doc, "UserStarRank" + s, r.starRank) ||
            !IntOf(doc, "UserCoinRank" + s, r.coinRank))
            return std::nullopt;
        r.topLevel = std::move(*topLevel);
        r.topStar = std::move(*topStar);
        r.topCoin = std::move(*topCoin);
        return r;
    });
}

std::optional<ReloadAnswer> ReadReload(const Json& doc) {
    return Reading("friend-request reload", [&]() -> std::optional<ReloadAnswer> {
        auto recommend = ReadList(doc, "ListUserRecommend", EntryKind::Plain, kMaxRecommended);
        auto waiting = ReadList(doc, "ListUserWaitForAcceptFriends", EntryKind::Plain);
        if (!recommend || !waiting) return std::nullopt;
        return ReloadAnswer{std::move(*recommend), std::move(*waiting)};
    });
}

// Refuses silently: the reason is cleared before and after, so the caller has to log the failure
// itself, and no reason leaks into a later answer.
std::optional<std::string> ReadText(const Json& doc, std::string_view member) {
    std::string out;
    t_why.clear();
    const bool ok = doc.is_object() && TextOf(doc, member, out);
    t_why.clear();
    if (!ok) return std::nullopt;
    return out;
}

// None only for an object, an array, an overlong text or a doc that is no object. Text that is no
// number and values outside 32 bits give 0, as in IntOf.
std::optional<int32_t> ReadInt(const Json& doc, std::string_view member) {
    int32_t out = 0;
    t_why.clear();
    const bool ok = doc.is_object() && IntOf(doc, member, out);
    t_why.clear();
    if (!ok) return std::nullopt;
    return out;
}

// Joined by hand because a nlohmann::json object sorts its members by name, which would lose the
// fixed order. Numbers are written as strings, 5 as "5", and ReadEntry with EntryKind::Own reads
// them back.
std::string OwnRecordJson(const PlayerInfor& me) {
    auto str = [](const std::string& s) {
        // The default error handler throws on invalid UTF-8; this one puts the replacement
        // character in its place, so a damaged name cannot stop the record from being written.
        return Json(s).dump(-1, ' ', false, Json::error_handler_t::replace);
    };
    auto num = [&](int32_t v) { return str(std::to_string(v)); };
    std::string out = "{";
    out += "\"index_id\":" + num(me.iIndex_Id);
    out += ", \"id_fb\":" + str(StripQuotes(me.strId_Fb));
    out += ", \"country_code\":" + str(me.strCountry_Code);
    out += ", \"name\":" + str(me.strName);
    out += ", \"level\":" + num(me.iLevel);
    out += ", \"star\":" + num(me.iStar);
    out += ", \"coin\":" + num(me.iCoin);
    out += ", \"index_icon\":" + num(me.iIndex_Icon);
    out += ", \"level_score\":" + str(ArrayLevel2String(me.arrLevelScore));
    if (!me.strPlayerSecret.empty()) out += ", \"player_secret\":" + str(me.strPlayerSecret);
    out += "}";
    return out;
}

// An empty array gives an empty text. StringLevel2Array refuses that, but OwnScores accepts it as
// a record without scores.
std::string ArrayLevel2String(const std::vector<int32_t>& arrLevel) {
    std::string out;
    out.reserve(arrLevel.size() * 2);
    for (size_t i = 0; i < arrLevel.size(); ++i) {
        if (i) out += ',';
        out += std::to_string(arrLevel[i]);
    }
    return out;
}

std::optional<std::vector<int32_t>> StringLevel2Array(std::string_view strLevel) {
    std::vector<int32_t> out;
    size_t start = 0;
    while (true) {
        const size_t comma = strLevel.find(',', start);
        const auto element =
            strLevel.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        // Blanks round an element are allowed but empty elements are not: "5, 7" gives 5 and 7,
        // while "", "5," and "5,,7" give none.
        auto v = ParseDecimal(element);
        if (!v) return std::nullopt;
        out.push_back(*v);
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return out;
}

// Counts commas and adds one without looking at the elements, so an empty text counts as 1.
int32_t CountElementOfStringArr(std::string_view strLevel) {
    return int32_t(std::count(strLevel.begin(), strLevel.end(), ',')) + 1;
}

std::string IdListText(const PlayerList& players) {
    std::string out;
    for (const PlayerRef& p : players)
        if (p) out += std::to_string(p->iIndex_Id) + ",";
    // Every id was written with a comma after it, and the last one is cut here: 12, a null entry
    // and 34 give "12,34," and then "12,34". With no players the text is empty.
    const size_t first = out.find_first_not_of(',');
    if (first == std::string::npos) return {};
    const size_t last = out.find_last_not_of(',');
    return out.substr(first, last - first + 1);
}

// Checks the form only; upper-case digits are refused.
bool IsPlayerSecret(std::string_view text) {
    return text.size() == 32 && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

}  // namespace PlayerRecords
