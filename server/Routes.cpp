/*
 * Maps the game's HTTP paths to Store calls and turns the results into the JSON or short texts it
 * answers with. A game handler wraps the request in a Form, checks the keycode, reads its fields,
 * checks the player's secret or existence where the path needs it, then calls the store and
 * replies. The score paths check a signature instead. A check that fails has already written its
 * error reply, so the handler must return at once; a refused field travels as BadRequest to Guard.
 * The store and settings are held by reference and must outlive the server.
 */
#include "server/Routes.h"

#include <httplib.h>

#include <charconv>
#include <cstdio>
#include <functional>

#include "server/Crypto.h"

namespace server {
namespace {

using nlohmann::ordered_json;

constexpr int32_t kMaxLevel = 3000;
// The largest int32_t. ParseDecimal can return up to 9999999999, so checking against limits of
// this type is what makes the narrowing cast in Form::ToInt lossless.
constexpr int32_t kMaxInt = 2147483647;
// Counted in code points, not bytes: 32 of them can take up to 128 bytes of UTF-8.
constexpr int kMaxNameCodePoints = 32;
constexpr int kMaxFbIdLength = 64;
constexpr size_t kMaxListIds = 50;    // friend requests sent at once
constexpr size_t kMaxScoreIds = 100;  // users read at once from the score server
constexpr int kMaxPageSize = 50;
// Pages count from 0. With the largest page size the offset tops out at 999 * 50 = 49950, far from
// overflowing an int.
constexpr int kMaxPage = 999;
constexpr size_t kMaxAnalyticsLines = 1000;
constexpr size_t kMaxAnalyticsLine = 8192;
constexpr int kRecommended = 10;
constexpr int kRandomActive = 5;

// A field missing, repeated or outside its limits; answered with the path's failure text.
struct BadRequest {};

void Reply(httplib::Response& res, int status, const std::string& body, const char* type = "text/plain") {
    res.status = status;
    res.set_content(body, type);
}
void ReplyJson(httplib::Response& res, const ordered_json& body) {
    Reply(res, 200, body.dump(), "application/json");
}

std::optional<int64_t> ParseDecimal(std::string_view text) {
    // Ten digits are enough for kMaxInt and cannot overflow the int64_t, so the result of
    // from_chars needs no check. Leading zeros count towards the ten.
    if (text.empty() || text.size() > 10) return std::nullopt;
    // Refuses signs, blanks and decimal points, which leaves no way to write a negative number.
    for (char c : text)
        if (c < '0' || c > '9') return std::nullopt;
    int64_t v = 0;
    std::from_chars(text.data(), text.data() + text.size(), v);
    return v;
}

// The fields of a form post or of a query; a field given twice is refused rather than guessed.
class Form {
public:
    explicit Form(const httplib::Request& req) : m_req(req) {}

    // An absent field gives nullopt while one sent empty gives an empty string; callers such as
    // UpdateUserInfor depend on the difference.
    std::optional<std::string> Get(const char* name) const {
        const size_t n = m_req.get_param_value_count(name);
        if (n == 0) return std::nullopt;
        if (n > 1) throw BadRequest{};
        return m_req.get_param_value(name);
    }
    std::string Text(const char* name) const {
        auto v = Get(name);
        if (!v) throw BadRequest{};
        return *v;
    }
    int32_t Int(const char* name, int32_t min, int32_t max) const { return ToInt(Text(name), min, max); }
    // The fallback covers only an absent field. One that is present but empty or out of range is
    // still refused, and `absent` itself is not checked against the limits.
    int32_t Int(const char* name, int32_t min, int32_t max, int32_t absent) const {
        auto v = Get(name);
        return v ? ToInt(*v, min, max) : absent;
    }
    static int32_t ToInt(std::string_view text, int32_t min, int32_t max) {
        const auto v = ParseDecimal(text);
        if (!v || *v < min || *v > max) throw BadRequest{};
        return static_cast<int32_t>(*v);
    }

private:
    const httplib::Request& m_req;
};

// Display names: valid UTF-8, 1 to 32 characters, no control characters.
bool ValidName(std::string_view s) {
    int count = 0;
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The leading bits give the length of the sequence: 110 means two bytes, 1110 three, 11110
        // four. A stray continuation byte gets 0. The length is checked against the end of the
        // text before the following bytes are read.
        size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (len == 0 || i + len > s.size()) return false;
        // Keeps the payload bits of the first byte; each continuation byte then adds six. For 0xc3
        // 0xa9 this is 3, then 3 << 6 | 0x29 = 0xe9, the letter "é".
        uint32_t cp = len == 1 ? c : len == 2 ? c & 0x1f : len == 3 ? c & 0x0f : c & 0x07;
        for (size_t k = 1; k < len; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc >> 6) != 2) return false;
            cp = cp << 6 | (cc & 0x3f);
        }
        static constexpr uint32_t kMinOf[] = {0, 0, 0x80, 0x800, 0x10000};
        // Refuses a character written in more bytes than it needs (0xc0 0x80 decodes to 0, below
        // the 0x80 that two bytes require), values past the end of Unicode, and surrogates.
        if (cp < kMinOf[len] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return false;
        // Both control ranges count, 0x00 to 0x1f and 0x80 to 0x9f, as does 0x7f. Blanks pass, so
        // a name of blanks alone is valid.
        if (cp < 0x20 || cp == 0x7f || (cp >= 0x80 && cp < 0xa0)) return false;
        i += len;
        ++count;
    }
    return count >= 1 && count <= kMaxNameCodePoints;
}

// Two letters (kept lower-case) or "rd", the code for "not detected".
std::string CountryCode(std::string text) {
    // The length check comes first, so an empty code is refused as well. "US" is returned as "us",
    // and "rd" passes as any two letters do.
    if (text.size() != 2) throw BadRequest{};
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c < 'a' || c > 'z') throw BadRequest{};
    }
    return text;
}

// Social-network ids: letters, digits, "." and "-" ("_" separates ids in score reads).
bool ValidFbId(std::string_view s) {
    // GetScore also writes its answer with "_" between id and score and a blank between entries,
    // so allowing either character here would make those answers ambiguous.
    if (s.empty() || s.size() > kMaxFbIdLength) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' ||
              c == '-'))
            return false;
    return true;
}

// Tests the form only: 32 lower-case hex digits, as RandomHex(16) produces. Authorised uses it to
// turn away malformed text without asking the store.
bool IsSecretShaped(std::string_view s) {
    if (s.size() != 32) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

// Changes ASCII letters only, whatever the locale. SignatureOk needs it because Md5Hex gives
// lower-case digits and the comparison is byte by byte.
std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// ordered_json keeps the keys in the order written here, where plain nlohmann::json would sort
// them.
ordered_json PlayerJson(const Player& p) {
    return ordered_json{{"index_id", p.id}, {"id_fb", p.idFb},          {"country_code", p.countryCode},
                        {"name", p.name},   {"level", p.level},         {"star", p.star},
                        {"coin", p.coin},   {"index_icon", p.indexIcon}};
}
ordered_json PlayersJson(const std::vector<Player>& players) {
    // Starting from array() makes an empty list come out as [] rather than null.
    ordered_json out = ordered_json::array();
    for (const auto& p : players) out.push_back(PlayerJson(p));
    return out;
}
ordered_json FriendsJson(const std::vector<FriendEntry>& friends) {
    ordered_json out = ordered_json::array();
    for (const auto& f : friends) {
        ordered_json entry = PlayerJson(f.player);
        ordered_json scores = ordered_json::array();
        for (const auto& s : f.scores) scores.push_back(ordered_json{{"level", s.level}, {"score", s.score}});
        // Here level_score is an array of objects holding a level and a score each; in
        // OwnRecordJson the same key holds one comma-separated text.
        entry["level_score"] = std::move(scores);
        out.push_back(std::move(entry));
    }
    return out;
}

// The own record of a new player, as the game keeps it: the best scores of levels 0 to 3000
// as one text, and the secret it sends back with every change.
ordered_json OwnRecordJson(const Player& p, const std::string& secret) {
    ordered_json out = PlayerJson(p);
    // The leading "0" stands for level 0 and the loop adds 3000 more, giving 3001 values in 6001
    // characters. Position n in the list belongs to level n.
    std::string scores = "0";
    for (int level = 1; level <= kMaxLevel; ++level) scores += ",0";
    out["level_score"] = scores;
    out["player_secret"] = secret;
    return out;
}

// Adds six keys to out: three lists, then the player's three ranks. With the suffix "_Week" the
// level pair is "ListUserTopLevel_Week" and "UserLevelRank_Week". Only the lists are paged; the
// ranks are the same on every page.
void AddRankings(ordered_json& out, Store& store, Span span, int32_t id, const Form& form,
                 const std::string& suffix) {
    const int pageSize = form.Int("page_size", 1, kMaxPageSize, 10);
    // Page 2 with the default size of 10 skips 20 players.
    const int offset = form.Int("page", 0, kMaxPage, 0) * pageSize;
    static constexpr std::pair<Metric, const char*> kMetrics[] = {
        {Metric::Level, "Level"}, {Metric::Star, "Star"}, {Metric::Coin, "Coin"}};
    for (auto [metric, name] : kMetrics)
        out[std::string("ListUserTop") + name + suffix] =
            PlayersJson(store.Top(span, metric, offset, pageSize));
    for (auto [metric, name] : kMetrics)
        out[std::string("User") + name + "Rank" + suffix] = store.Rank(span, metric, id);
}

// Splits a comma-separated list and drops repeats, keeping the first: "5,7,5" gives 5 and 7. One
// bad entry refuses the whole list.
std::vector<int32_t> IdList(const std::string& text) {
    std::vector<int32_t> ids;
    size_t start = 0;
    // The test is <=, not <, so that an empty text or a trailing comma yields an empty last piece,
    // which ToInt refuses. After the last piece start is size() + 1 and the loop ends.
    while (start <= text.size()) {
        const size_t end = std::min(text.find(',', start), text.size());
        const int32_t id = Form::ToInt(std::string_view(text).substr(start, end - start), 1, kMaxInt);
        if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
        // Checked after repeats are dropped, so 50 different ids pass however often they recur,
        // and the 51st is refused.
        if (ids.size() > kMaxListIds) throw BadRequest{};
        start = end + 1;
    }
    return ids;
}

using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

// Turns a refused field into the path's failure text and a storage failure into a 500 with
// one log line; neither says more than the path to the caller.
Handler Guard(std::string failure, Handler handler) {
    return [failure = std::move(failure), handler = std::move(handler)](const httplib::Request& req,
                                                                        httplib::Response& res) {
        try {
            // Handlers build their whole answer before replying, so an exception leaves nothing
            // half-written for the failure text to clash with.
            handler(req, res);
        } catch (const BadRequest&) {
            // The failure text must not be empty, since front() picks the content type: a text
            // starting with "{" is sent as JSON. BadRequest does not derive from std::exception
            // and would slip past the clause below without this one.
            Reply(res, 400, failure, failure.front() == '{' ? "application/json" : "text/plain");
        } catch (const std::exception& e) {
            std::fprintf(stderr, "sweetfall-server: %s failed: %s\n", req.path.c_str(), e.what());
            Reply(res, 500, failure, failure.front() == '{' ? "application/json" : "text/plain");
        }
    };
}

// Has to be owned by a shared_ptr before Install is called, because shared_from_this throws
// otherwise. The handlers share this one object.
class Routes : public std::enable_shared_from_this<Routes> {
public:
    Routes(Store& store, const Settings& settings)
        : m_store(store), m_settings(settings), m_keycode(Base64NoPadding(settings.packageId)) {}

    void Install(httplib::Server& http) {
        auto self = shared_from_this();  // the handlers keep the routes alive
        const std::string game = "/TumbleTileQuest/";
        http.Post(game + "CreateUser.php",
                  Guard("404", [self](auto& req, auto& res) { self->CreateUser(req, res); }));
        http.Post(game + "GetUserInforFromServer.php",
                  Guard("ERROR", [self](auto& req, auto& res) { self->GetUserInfor(req, res); }));
        http.Post(game + "GetTop10Week.php", Guard("ERROR", [self](auto& req, auto& res) {
                      self->GetTop(req, res, Span::Week, "_Week");
                  }));
        http.Post(game + "GetTop10AllTime.php", Guard("ERROR", [self](auto& req, auto& res) {
                      self->GetTop(req, res, Span::AllTime, "_AllTime");
                  }));
        http.Post(game + "SendRequestFriendFromListIDAndReload.php",
                  Guard("ERROR", [self](auto& req, auto& res) { self->SendRequestsAndReload(req, res); }));
        http.Post(game + "SendRequestFriendByID.php",
                  Guard(R"({"result":"ERROR"})",
                        [self](auto& req, auto& res) { self->SendRequestById(req, res); }));
        http.Post(game + "SendAcceptFriendFromID.php",
                  Guard("ERROR", [self](auto& req, auto& res) { self->Accept(req, res); }));
        http.Post(game + "PushLevelComplete.php",
                  Guard("ERROR", [self](auto& req, auto& res) { self->PushLevelComplete(req, res); }));
        http.Post(game + "UpdateUserInfor.php",
                  Guard("ERROR", [self](auto& req, auto& res) { self->UpdateUserInfor(req, res); }));

        const std::string score = "/orchard_pop_trail/score/";
        http.Get(score + "addscore.php",
                 Guard("ERROR", [self](auto& req, auto& res) { self->AddScore(req, res); }));
        http.Get(score + "getscore.php",
                 Guard("ERROR", [self](auto& req, auto& res) { self->GetScore(req, res); }));

        // Declared as Handler rather than auto: each lambda has its own type, and the braced list
        // in the loop below needs pairs of one type.
        const Handler version = [self](auto&, auto& res) {
            ReplyJson(res, ordered_json{{"version", {{"ver", self->m_settings.content.listVersion}}}});
        };
        const Handler apps = [self](auto&, auto& res) {
            Reply(res, 200, self->m_settings.content.appList.dump(), "application/json");
        };
        const Handler remote = [self](auto&, auto& res) {
            Reply(res, 200, self->m_settings.content.remoteConfig.dump(), "application/json");
        };
        // Each of these documents answers both GET and POST.
        for (const auto& [path, handler] :
             {std::pair{"/GetVersion.php", version}, std::pair{"/GetListApp.php", apps},
              std::pair{"/remote-config.json", remote}}) {
            http.Get(path, handler);
            http.Post(path, handler);
        }
        http.Post("/analytics", Guard("ERROR", [self](auto& req, auto& res) { self->Analytics(req, res); }));
        http.Get("/geo", [](const httplib::Request& req, httplib::Response& res) { Geo(req, res); });
        http.Get("/health", [](const httplib::Request&, httplib::Response& res) { Reply(res, 200, "ok"); });
    }

private:
    // An absent key and a wrong one get the same 404. A key sent twice throws from Get and becomes
    // a 400.
    bool KeyOk(const Form& form, httplib::Response& res) const {
        const auto key = form.Get("keycode");
        if (key && ConstantTimeEquals(*key, m_keycode)) return true;
        Reply(res, 404, "404");
        return false;
    }
    // The tests run from cheap to costly, and the store is asked only for a well-formed secret.
    // Whichever of them fails, the caller sees the same 403.
    bool Authorised(const Form& form, int32_t id, httplib::Response& res) {
        const auto secret = form.Get("player_secret");
        if (secret && IsSecretShaped(*secret) && m_store.CheckSecret(id, *secret)) return true;
        Reply(res, 403, "403");
        return false;
    }
    // Replies 404 itself when the player does not exist, so an empty result means the answer is
    // already written.
    std::optional<Player> Known(int32_t id, httplib::Response& res) {
        auto p = m_store.FindPlayer(id);
        if (!p) Reply(res, 404, "404");
        return p;
    }

    void CreateUser(const httplib::Request& req, httplib::Response& res) {
        const Form form(req);
        if (!KeyOk(form, res)) return;
        const std::string country = CountryCode(form.Text("country_code"));
        const auto reg = m_store.CreatePlayer(country);
        // Of the answers built here, this is the one that carries the secret; the game has to keep
        // it for its later changes.
        ReplyJson(res, OwnRecordJson(reg.player, reg.secret));
    }

    void GetUserInfor(const httplib::Request& req, httplib::Response& res) {
        const Form form(req);
        if (!KeyOk(form, res)) return;
        const int32_t id = form.Int("index_id", 1, kMaxInt);
        // Stops an unknown id with a 404 before the lists are built.
        if (!Known(id, res)) return;
        ordered_json out;
        out["ListUserRecommend"] = PlayersJson(m_store.Recommend(id, kRecommended));
        const auto friends = m_store.Friends(id);
        out["ListUserFriends"] = FriendsJson(friends);
        // Someone to look at while the player has no friends yet.
        out["ListUserFriends_5RandomActive"] = FriendsJson(
            friends.empty() ? m_store.RecentlyActive(id, kRandomActive) : std::vector<FriendEntry>{});
        out["ListUserWaitForAcceptFriends"] = PlayersJson(m_store.WaitingRequests(id));
        // The daily rankings go out under key names without a suffix, such as "ListUserTopLevel".
        AddRankings(out, m_store, Span::Day, id, form, "");
        ReplyJson(res, out);
    }

    void GetTop(const httplib::Request& req, httplib::Response& res, Span span, const std::string& suffix) {
        const Form form(req);
        if (!KeyOk(form, res)) return;
        const int32_t id = form.Int("index_id", 1, kMaxInt);
        if (!Known(id, res)) return;
        ordered_json out = ordered_json::object();
        AddRankings(out, m_store, span, id, form, suffix);
        ReplyJson(res, out);
    }

    void SendRequestsAndReload(const httplib::Request& req, httplib::Response& res) {
        const Form form(req);
        if (!KeyOk(form, res)) return;
        const int32_t id = form.Int("index_id", 1, kMaxInt);
        // The whole list is parsed before the first request is sent, so a bad id in the middle
        // leaves nothing done.
        const auto ids = IdList(form.Text("list_friend_index_id"));
        if (!Authorised(form, id, res)) return;
        for (int32_t to : ids)
            m_store.SendRequest(id, to);  // ones that exist already or no one holds are skipped
        ordered_json out;
        // Read after the loop, so the lists reflect the requests just made.
        out["ListUserRecommend"] = PlayersJson(m_store.Recommend(id, kRecommended));
        out["ListUserWaitForAcceptFriends"] = PlayersJson(m_store.WaitingRequests(id));
        ReplyJson(res, out);
    }

    void SendRequestById(const httplib::Request& req, httplib::Response& res) {
        const Form form(req);
        if (!KeyOk(form, res)) return;
        const int32_t id = form.Int("index_id", 1, kMaxInt);
        // 0 is let through here, unlike in index_id, and is answered with NO_EXIST below without
        // asking the store.
        const int32_t to = form.Int("friend_index_id", 0, kMaxInt);
        if (!Authorised(form, id, res)) return;
        std::string name;
        // SendRequest gets the address of name to fill, and only the OK answer uses it. All four
        // outcomes go out with status 200, so the game has to read "result".
        switch (to == 0 ? RequestResult::NoExist : m_store.SendRequest(id, to, &name)) {
            case RequestResult::Ok:
                ReplyJson(res, ordered_json{{"result", "OK"}, {"name", name}});
                return;
            case RequestResult::Exist:
                ReplyJson(res, ordered_json{{"result", "EXIST"}});
                return;
            case RequestResult::NoExist:
                ReplyJson(res, ordered_json{{"result", "NO_EXIST"}});
                return;
            case RequestResult::Error:
                ReplyJson(res, ordered_json{{"result", "ERROR"}});
                return;
        }
    }

    void Accept(const httplib::Request& req, httplib::Response& res) {
        const Form form(req);
        if (!KeyOk(form, res)) return;
        const int32_t id = form.Int("index_id", 1, kMaxInt);
        const int32_t from = form.Int("friend_index_id", 1, kMaxInt);
        if (!Authorised(form, id, res)) return;
        // Only the new friend: the game appends this list to the one it holds.
        std::optional<FriendEntry> added;
        // Catching FriendListFull here leaves `added` empty, and the game gets an empty list with
        // status 200 instead of Guard's failure text.
        try {
            added = m_store.Accept(id, from);
        } catch (const FriendListFull&) {  // the request stays for when there is room
        }
        ordered_json out;
        out["ListUserFriends"] =
            FriendsJson(added ? std::vector<FriendEntry>{*added} : std::vector<FriendEntry>{});
        ReplyJson(res, out);
    }

    void PushLevelComplete(const httplib::Request& req, httplib::Response& res) {
        const Form form(req);
        if (!KeyOk(form, res)) return;
        const int32_t id = form.Int("index_id", 1, kMaxInt);
        const int32_t level = form.Int("level", 1, kMaxLevel);
        const int32_t score = form.Int("score", 0, kMaxInt);
        // A total over all levels, at most 3 * 3000 = 9000, whereas AddScore takes the stars of
        // one level, 0 to 3.
        const int32_t star = form.Int("star", 0, 3 * kMaxLevel);
        const int32_t coin = form.Int("coin", 0, kMaxInt);
        // May be one past the last level, 3001, while the level just played stops at 3000.
        const int32_t highest = form.Int("highest_level", 1, kMaxLevel + 1);
        if (!Authorised(form, id, res)) return;
        m_store.PushResult(id, level, score, star, coin, highest);
        Reply(res, 200, "5011");
    }

    void UpdateUserInfor(const httplib::Request& req, httplib::Response& res) {
        const Form form(req);
        if (!KeyOk(form, res)) return;
        const int32_t id = form.Int("index_id", 1, kMaxInt);
        const std::string name = form.Text("name");
        if (!ValidName(name)) throw BadRequest{};
        // The presence of id_fb alone picks the branch. Sent empty it still counts as a social
        // login and is refused by ValidFbId, and index_icon and country_code are not read there.
        if (const auto idFb = form.Get("id_fb")) {  // after a social login: id and name
            if (!ValidFbId(*idFb)) throw BadRequest{};
            if (!Authorised(form, id, res)) return;
            m_store.UpdateSocial(id, *idFb, name);
        } else {  // the profile screen: name, avatar and country
            const int32_t icon = form.Int("index_icon", 1, 999);
            const std::string country = CountryCode(form.Text("country_code"));
            if (!Authorised(form, id, res)) return;
            m_store.UpdateProfile(id, name, icon, country);
        }
        Reply(res, 200, "5011");
    }

    // The expected hash is the MD5 of the signed text followed directly by the score secret. The
    // parameter ends in "_" because `signed` is a keyword.
    bool SignatureOk(const Form& form, const std::string& signed_, httplib::Response& res) const {
        const std::string hash = Lower(form.Text("hash"));
        if (ConstantTimeEquals(hash, Md5Hex(signed_ + m_settings.scoreSecret))) return true;
        Reply(res, 403, "403");
        return false;
    }

    void AddScore(const httplib::Request& req, httplib::Response& res) {
        const Form form(req);
        // Kept as text because the signature covers the characters as sent: a level of "007" must
        // be hashed with its zeros, and turning it into a number first would lose them.
        const std::string fbId = form.Text("fb_id"), level = form.Text("level"), score = form.Text("score");
        const std::string star = form.Text("star");
        // For id "abc", level "12" and score "3400" the signed text is "abc123400". A wrong
        // signature is answered with 403 before the values are checked.
        if (!SignatureOk(form, fbId + level + score, res)) return;
        if (!ValidFbId(fbId)) throw BadRequest{};
        // The three conversions finish before PostScore is entered, so a value out of range stores
        // nothing.
        m_store.PostScore(fbId, Form::ToInt(level, 1, kMaxLevel), Form::ToInt(score, 0, kMaxInt),
                          Form::ToInt(star, 0, 3));
        Reply(res, 200, "OK");
    }

    void GetScore(const httplib::Request& req, httplib::Response& res) {
        const Form form(req);
        const std::string ids = form.Text("fb_ids"), level = form.Text("level");
        // Only the level is signed here, in the form it was sent.
        if (!SignatureOk(form, level, res)) return;
        std::vector<std::string> fbIds;
        // Same splitting as in IdList, with "_" as the separator, but repeats are kept: "abc_abc"
        // counts as two ids and so gets the friends' form of answer.
        for (size_t start = 0; start <= ids.size();) {
            const size_t end = std::min(ids.find('_', start), ids.size());
            std::string id = ids.substr(start, end - start);
            // Tested before the push, so 100 ids pass and the next one is refused.
            if (!ValidFbId(id) || fbIds.size() == kMaxScoreIds) throw BadRequest{};
            fbIds.push_back(std::move(id));
            start = end + 1;
        }
        const auto scores = m_store.Scores(fbIds, Form::ToInt(level, 1, kMaxLevel));
        std::string out;
        // The number of ids asked for, not of scores found, picks the form. One id gives
        // "abc_3400_2"; two give "abc_3400 xyz_120". With no scores the body is empty and the
        // status still 200.
        if (fbIds.size() == 1) {  // the player's own: "<id>_<score>_<stars>", or nothing
            if (!scores.empty())
                out = scores[0].fbId + "_" + std::to_string(scores[0].score) + "_" +
                      std::to_string(scores[0].star);
        } else {  // friends: "<id>_<score>" entries separated by blanks
            for (const auto& s : scores) {
                if (!out.empty()) out += ' ';
                out += s.fbId + "_" + std::to_string(s.score);
            }
        }
        Reply(res, 200, out);
    }

    void Analytics(const httplib::Request& req, httplib::Response& res) {
        // All lines or none: a batch with one bad line is refused whole and sent again later.
        std::vector<std::string> lines;
        std::string_view body = req.body;
        while (!body.empty()) {
            const size_t end = std::min(body.find('\n'), body.size());
            std::string_view line = body.substr(0, end);
            // Clamped because a last line without a newline has end == size(), and removing more
            // than the view holds is undefined.
            body.remove_prefix(std::min(end + 1, body.size()));
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            // Blank lines, including the one left by "\r\n", are skipped and do not count towards
            // the limit.
            if (line.empty()) continue;
            if (line.size() > kMaxAnalyticsLine || lines.size() == kMaxAnalyticsLines) throw BadRequest{};
            // The last argument turns exceptions off, so bad JSON comes back as a discarded value
            // and is answered with 400, not with the 500 a parse exception would cause in Guard.
            const auto doc = nlohmann::json::parse(line, nullptr, false);
            if (doc.is_discarded() || !doc.is_object()) throw BadRequest{};
            // Stores the parsed value written out again, not the received bytes: compact, on one
            // line, with sorted keys.
            lines.push_back(doc.dump());
        }
        // An empty body, or one of blank lines only, is refused.
        if (lines.empty()) throw BadRequest{};
        m_store.AddAnalytics(lines);
        Reply(res, 200, "ok");
    }

    static void Geo(const httplib::Request& req, httplib::Response& res) {
        // A proxy in front that knows the country puts it in X-Country; otherwise "not detected".
        std::string code = req.get_header_value("X-Country");
        // A missing header reads as an empty string and fails here. "us" is answered as "US",
        // while "U1" or "USA" gives "RD".
        bool valid = code.size() == 2;
        for (char& c : code) {
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
            valid = valid && c >= 'A' && c <= 'Z';
        }
        ReplyJson(res, ordered_json{{"countryCode", valid ? code : "RD"}});
    }

    Store& m_store;
    // A reference, so the version, app list and remote settings are read from the caller's object
    // at each request; m_keycode is worked out once, in the constructor.
    const Settings& m_settings;
    std::string m_keycode;
};

}  // namespace

void InstallRoutes(httplib::Server& http, Store& store, const Settings& settings) {
    // The local shared_ptr is gone after this statement; the copies held by the handlers keep the
    // object alive as long as the server has them.
    std::make_shared<Routes>(store, settings)->Install(http);
}

}  // namespace server
