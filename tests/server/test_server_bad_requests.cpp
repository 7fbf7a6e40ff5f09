// Requests the server must refuse: each gets its error answer and changes nothing, which is
// checked by reading everything a client can see back before and after.

#include "tests/server/ServerClient.h"

namespace server_test {
namespace {

// Holds the two registered players that the cases act on; their ids and secrets are known only at
// run time, so each case receives them as an argument.
struct World {
    Registered a, b;
};

// One row of the table: send makes the request when the test runs, and status and body are what
// must come back. The body is compared exactly, so a JSON answer has to match in spacing too.
struct BadCase {
    const char* what;
    std::function<Answer(ServerFixture&, const World&)> send;
    int status;
    std::string body;  // empty: the status is enough (httplib's own refusal)
};

class ServerRefuses : public ServerFixture {
protected:
    // Everything one can read: both players' views (records, friends' scores, requests,
    // rankings), the weekly ranking and the score server's entries.
    std::string Snapshot(const World& w) {
        // Joins the raw answers into one string, so one comparison covers them all. The scores of
        // level 7 are read twice, once for a list of two ids and once for 1234 alone. An answer
        // that is no JSON still dumps to text instead of throwing.
        return Info(w.a).dump() + "\n" + Info(w.b).dump() + "\n" + Top("GetTop10AllTime.php", w.a).dump() +
               "\n" + Get(ReadScoresQuery("1234_55", "7")).body + "\n" +
               Get(ReadScoresQuery("1234", "7")).body;
    }
};

// Builds a complete push whose values differ from what the test stored for the player (level 4, 30
// coins and highest level 5 against 3, 25 and 4), so that an accepted one would show in the
// snapshot. An empty secret means the player's own; to send none, remove the field with Without.
Fields PushFields(const Registered& p, std::string level = "4", std::string score = "999",
                  std::string secret = "") {
    return {{"keycode", kKeycode},  {"index_id", std::to_string(p.id)},
            {"level", level},       {"score", score},
            {"star", "6"},          {"coin", "30"},
            {"highest_level", "5"}, {"player_secret", secret.empty() ? p.secret : secret}};
}

// Changes only fields that are already there. A name that is not in the list leaves the form as it
// was, so a misspelt name would send a valid request.
Fields With(Fields f, const std::string& name, const std::string& value) {
    for (auto& [k, v] : f)
        if (k == name) v = value;
    return f;
}
// Works on its own copy, as With does, and removes each field of that name.
Fields Without(Fields f, const std::string& name) {
    std::erase_if(f, [&](const auto& kv) { return kv.first == name; });
    return f;
}

// The defaults form a valid profile apart from the name, so a case spoils one value and leaves the
// rest acceptable.
Fields ProfileFields(const Registered& p, std::string name, std::string icon = "2",
                     std::string country = "fr") {
    return {{"keycode", kKeycode}, {"index_id", std::to_string(p.id)}, {"name", name},
            {"index_icon", icon},  {"country_code", country},          {"player_secret", p.secret}};
}

// The expected status tells which check must refuse: 404 for a bad keycode or an unknown player,
// 403 for a wrong secret or signature, 400 for a missing or malformed value and 413 for an
// oversized form. Some friend calls answer 200 and carry the refusal in their JSON. The lambdas
// capture nothing and read the keycode and secrets only when called. New cases must leave the
// stored data alone, since they all run against one server.
const BadCase kCases[] = {
    // registration
    {"registration without keycode",
     [](auto& t, auto&) {
         return t.Game("CreateUser.php", {{"country_code", "de"}});
     },
     404, "404"},
    {"registration with another app's keycode",
     [](auto& t, auto&) {
         return t.Game("CreateUser.php",
                       {{"keycode", server::Base64NoPadding("com.other")}, {"country_code", "de"}});
     },
     404, "404"},
    {"registration without country",
     [](auto& t, auto&) {
         // Status and body differ here on purpose of the table: the status is 400 while the text
         // is 404.
         return t.Game("CreateUser.php", {{"keycode", kKeycode}});
     },
     400, "404"},
    {"registration with a quote in the country",
     [](auto& t, auto&) {
         return t.Game("CreateUser.php", {{"keycode", kKeycode}, {"country_code", "d'"}});
     },
     400, "404"},
    // level results
    {"push with a wrong keycode",
     [](auto& t, auto& w) {
         return t.Game("PushLevelComplete.php", With(PushFields(w.a), "keycode", "b3Jn"));
     },
     404, "404"},
    {"push without a secret",
     [](auto& t, auto& w) {
         return t.Game("PushLevelComplete.php", Without(PushFields(w.a), "player_secret"));
     },
     403, "403"},
    {"push with a made-up secret",
     [](auto& t, auto& w) {
         // The secret must not be empty, or PushFields would put the player's real one in its
         // place.
         return t.Game("PushLevelComplete.php", PushFields(w.a, "4", "999", std::string(32, 'a')));
     },
     403, "403"},
    {"push into another player's record with one's own secret",
     [](auto& t, auto& w) {
         // The secret is a real one but belongs to the other player, so checking that it exists is
         // not enough; it has to match index_id.
         return t.Game("PushLevelComplete.php", PushFields(w.a, "4", "999", w.b.secret));
     },
     403, "403"},
    {"push without a score",
     [](auto& t, auto& w) { return t.Game("PushLevelComplete.php", Without(PushFields(w.a), "score")); }, 400,
     "ERROR"},
    {"push with a text score",
     [](auto& t, auto& w) { return t.Game("PushLevelComplete.php", PushFields(w.a, "4", "lots")); }, 400,
     "ERROR"},
    {"push with a fractional score",
     [](auto& t, auto& w) { return t.Game("PushLevelComplete.php", PushFields(w.a, "4", "12.5")); }, 400,
     "ERROR"},
    {"push with a negative score",
     [](auto& t, auto& w) { return t.Game("PushLevelComplete.php", PushFields(w.a, "4", "-5")); }, 400,
     "ERROR"},
    {"push with a score past 32 bits",
     [](auto& t, auto& w) { return t.Game("PushLevelComplete.php", PushFields(w.a, "4", "2147483648")); },
     400, "ERROR"},
    {"push with a huge score",
     [](auto& t, auto& w) {
         // 400 digits fit in no built-in integer type, so this must end as a refused value and not
         // as an overflow or a failed request.
         return t.Game("PushLevelComplete.php", PushFields(w.a, "4", std::string(400, '9')));
     },
     400, "ERROR"},
    {"push of level 0",
     [](auto& t, auto& w) { return t.Game("PushLevelComplete.php", PushFields(w.a, "0")); }, 400, "ERROR"},
    {"push past the last level",
     [](auto& t, auto& w) { return t.Game("PushLevelComplete.php", PushFields(w.a, "3001")); }, 400, "ERROR"},
    {"push with SQL in the player id",
     [](auto& t, auto& w) {
         // The text starts with a valid number, so a parser that stops at the first non-digit
         // would read it as 1 and let it through.
         return t.Game("PushLevelComplete.php", With(PushFields(w.a), "index_id", "1 OR 1=1"));
     },
     400, "ERROR"},
    {"push with a field given twice",
     [](auto& t, auto& w) {
         Fields f = PushFields(w.a);
         // Appended after the first score of 999, so the form carries two different values for one
         // name; neither may win.
         f.emplace_back("score", "5");
         return t.Game("PushLevelComplete.php", f);
     },
     400, "ERROR"},
    {"push of a form past 8 KiB",
     [](auto& t, auto& w) {
         Fields f = PushFields(w.a);
         // 9000 characters of padding alone exceed 8192 bytes, whatever the other fields add.
         f.emplace_back("padding", std::string(9000, 'x'));
         return t.Game("PushLevelComplete.php", f);
     },
     413, ""},
    // profile
    {"profile name too long",
     [](auto& t, auto& w) { return t.Game("UpdateUserInfor.php", ProfileFields(w.a, std::string(33, 'n'))); },
     400, "ERROR"},
    {"profile name empty",
     [](auto& t, auto& w) { return t.Game("UpdateUserInfor.php", ProfileFields(w.a, "")); }, 400, "ERROR"},
    {"profile name with a line break",
     [](auto& t, auto& w) { return t.Game("UpdateUserInfor.php", ProfileFields(w.a, "Ana\nBob")); }, 400,
     "ERROR"},
    {"profile name that is no UTF-8",
     [](auto& t, auto& w) { return t.Game("UpdateUserInfor.php", ProfileFields(w.a, "Ana\xff")); }, 400,
     "ERROR"},
    {"profile avatar 0",
     [](auto& t, auto& w) { return t.Game("UpdateUserInfor.php", ProfileFields(w.a, "Ana", "0")); }, 400,
     "ERROR"},
    {"profile country of three letters",
     [](auto& t, auto& w) { return t.Game("UpdateUserInfor.php", ProfileFields(w.a, "Ana", "2", "fra")); },
     400, "ERROR"},
    {"profile of another player",
     [](auto& t, auto& w) {
         // The id is that of the second player while the secret stays that of the first.
         return t.Game("UpdateUserInfor.php",
                       With(ProfileFields(w.a, "Ana"), "index_id", std::to_string(w.b.id)));
     },
     403, "403"},
    {"social id with a separator",
     [](auto& t, auto& w) {
         // The snapshot reads scores with ids joined by an underscore, as in 1234_55, so an id
         // holding one could not be told from two ids.
         return t.Game("UpdateUserInfor.php", {{"keycode", kKeycode},
                                               {"index_id", std::to_string(w.a.id)},
                                               {"id_fb", "12_34"},
                                               {"name", "Ana"},
                                               {"player_secret", w.a.secret}});
     },
     400, "ERROR"},
    // friends
    {"friend request with a text id",
     [](auto& t, auto& w) {
         // For a malformed id this script answers with a JSON object, unlike the plain ERROR of
         // the pushes, though the status is 400 as well.
         return t.Game("SendRequestFriendByID.php", {{"keycode", kKeycode},
                                                     {"index_id", std::to_string(w.a.id)},
                                                     {"friend_index_id", "two"},
                                                     {"player_secret", w.a.secret}});
     },
     400, R"({"result":"ERROR"})"},
    {"friend request in another player's name",
     [](auto& t, auto& w) {
         return t.Game("SendRequestFriendByID.php", {{"keycode", kKeycode},
                                                     {"index_id", std::to_string(w.b.id)},
                                                     {"friend_index_id", std::to_string(w.a.id)},
                                                     {"player_secret", w.a.secret}});
     },
     403, "403"},
    {"friend request to no one", [](auto& t, auto& w) { return t.RequestFriend(w.a, 4242); }, 200,
     R"({"result":"NO_EXIST"})"},
    {"friend request to oneself", [](auto& t, auto& w) { return t.RequestFriend(w.a, w.a.id); }, 200,
     R"({"result":"ERROR"})"},
    {"list of requests with an empty id",
     [](auto& t, auto& w) {
         // With the second player's id 2 the list reads 2,,7. One empty entry must refuse the
         // whole list, even though it begins with a registered player.
         return t.Game("SendRequestFriendFromListIDAndReload.php",
                       {{"keycode", kKeycode},
                        {"index_id", std::to_string(w.a.id)},
                        {"list_friend_index_id", std::to_string(w.b.id) + ",,7"},
                        {"player_secret", w.a.secret}});
     },
     400, "ERROR"},
    {"list of requests with SQL",
     [](auto& t, auto& w) {
         return t.Game("SendRequestFriendFromListIDAndReload.php",
                       {{"keycode", kKeycode},
                        {"index_id", std::to_string(w.a.id)},
                        {"list_friend_index_id", std::to_string(w.b.id) + ");DELETE FROM players;--"},
                        {"player_secret", w.a.secret}});
     },
     400, "ERROR"},
    {"list of 51 requests",
     [](auto& t, auto& w) {
         std::string ids = std::to_string(w.b.id);
         // Runs from 100 to 149, which makes 50 ids, and the second player's id in front brings
         // the list to 51.
         for (int i = 100; i < 150; ++i) ids += "," + std::to_string(i);
         return t.Game("SendRequestFriendFromListIDAndReload.php", {{"keycode", kKeycode},
                                                                    {"index_id", std::to_string(w.a.id)},
                                                                    {"list_friend_index_id", ids},
                                                                    {"player_secret", w.a.secret}});
     },
     400, "ERROR"},
    {"accepting a request no one sent", [](auto& t, auto& w) { return t.AcceptFriend(w.b, w.a.id); }, 200,
     R"({"ListUserFriends":[]})"},
    {"accepting with another player's secret",
     [](auto& t, auto& w) {
         // The first player is named as the one accepting, but the second one's secret is sent.
         return t.Game("SendAcceptFriendFromID.php", {{"keycode", kKeycode},
                                                      {"index_id", std::to_string(w.a.id)},
                                                      {"friend_index_id", std::to_string(w.b.id)},
                                                      {"player_secret", w.b.secret}});
     },
     403, "403"},
    // reads
    {"friends of a player no one holds",
     [](auto& t, auto&) {
         // The test has registered only two players at this point, so no record has id 77.
         return t.Game("GetUserInforFromServer.php", {{"keycode", kKeycode}, {"index_id", "77"}});
     },
     404, "404"},
    {"ranking page past the bound",
     [](auto& t, auto& w) {
         return t.Game("GetTop10Week.php",
                       {{"keycode", kKeycode}, {"index_id", std::to_string(w.a.id)}, {"page_size", "500"}});
     },
     400, "ERROR"},
    // score server
    {"score with a wrong signature",
     [](auto& t, auto&) {
         // 32 characters is the length of an MD5 hash in hex, so the value has to be refused for
         // its content and not for its length.
         return t.Get("/orchard_pop_trail/score/addscore.php?fb_id=1234&level=7&score=9000&star=3&hash=" +
                      std::string(32, '0'));
     },
     403, "403"},
    {"score signed with another secret",
     [](auto& t, auto&) { return t.Get(ServerFixture::ScoreQuery("1234", "7", "9000", "3", "guess")); }, 403,
     "403"},
    {"score signed without the stars' field",
     [](auto& t, auto&) {
         // The hash is correct for id 1234, level 7 and score 9000, and the stars are not part of
         // it. The request therefore passes the signature check and must fail on the missing
         // field, with 400 and not 403.
         return t.Get("/orchard_pop_trail/score/addscore.php?fb_id=1234&level=7&score=9000&hash=" +
                      server::Md5Hex("123479000" + kScoreSecret));
     },
     400, "ERROR"},
    {"signed score that is negative",
     [](auto& t, auto&) { return t.Get(ServerFixture::ScoreQuery("1234", "7", "-1", "3")); }, 400, "ERROR"},
    {"signed score with four stars",
     [](auto& t, auto&) { return t.Get(ServerFixture::ScoreQuery("1234", "7", "9000", "4")); }, 400, "ERROR"},
    {"signed score for a quoted id",
     [](auto& t, auto&) { return t.Get(ServerFixture::ScoreQuery("12' OR '1'='1", "7", "9000", "3")); }, 400,
     "ERROR"},
    {"score read with a wrong signature",
     [](auto& t, auto&) {
         // Hashes the level without the secret, which anyone could compute from the URL.
         return t.Get("/orchard_pop_trail/score/getscore.php?fb_ids=1234&level=7&hash=" +
                      server::Md5Hex("7"));
     },
     403, "403"},
    // analytics
    {"analytics batch with a line that is no JSON",
     [](auto& t, auto&) {
         // Post sends this as the form text not=json, which is no JSON line.
         return t.Post("/analytics", {{"not", "json"}});
     },
     400, "ERROR"},
};

TEST_F(ServerRefuses, EachBadRequestGetsItsErrorAnswerAndChangesNothing) {
    // Braces evaluate from left to right, so the first member is registered first.
    World w{Register(), Register()};
    Push(w.a, 3, 800, 4, 25, 4);
    Push(w.b, 2, 300, 2, 5, 3);
    // The friendship has to exist before the snapshot, so that the views of both players have
    // something to lose. The request must come first, as accepting needs one that is waiting.
    ASSERT_EQ(RequestFriend(w.a, w.b.id).Json()["result"], "OK");
    // This uses up the request. The table later repeats the same call and expects an empty list,
    // because nothing is waiting by then.
    ASSERT_EQ(Ids(AcceptFriend(w.b, w.a.id).Json()["ListUserFriends"]), std::vector<int>{w.a.id});
    // The score cases send other scores for this same id and level, mostly 9000, so one that was
    // wrongly stored could replace 5600 and show up.
    ASSERT_EQ(Get(ScoreQuery("1234", "7", "5600", "2")).status, 200);

    // Taken once, after the setup and before the first case; anything stored later would make the
    // comparisons below fail.
    const std::string before = Snapshot(w);
    for (const BadCase& c : kCases) {
        // Names the case in each failure message of this round, since the loop shares its lines
        // among all cases.
        SCOPED_TRACE(c.what);
        const Answer a = c.send(*this, w);
        // EXPECT lets the remaining cases run after a failure. If no answer came, the status is -1
        // and the body holds the connection error.
        EXPECT_EQ(a.status, c.status) << a.body;
        if (!c.body.empty()) {
            EXPECT_EQ(a.body, c.body);
        }
        // Checked after each case, so the first one to fail is the one that changed something.
        // Later cases may then fail too, as the reference is not taken again.
        EXPECT_EQ(Snapshot(w), before);
    }
    // Two players were registered in an empty store, so the next id is 3. A refused registration
    // that used up a number would push it higher, which the snapshot could not show.
    EXPECT_EQ(Register().id, 3);  // no refused registration took an id
}

}  // namespace
}  // namespace server_test
