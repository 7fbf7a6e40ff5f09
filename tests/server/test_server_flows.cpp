// The flows a game goes through against the real server: registration, level results and the
// rankings computed from them, friends, recommendations, the score server, the documents.

#include "tests/server/ServerClient.h"

namespace server_test {
namespace {

using ServerFlows = ServerFixture;

// The ids 1 and 2 hold only on an empty store, so each run of the test needs a fresh server. "DE"
// comes back in lower case, and a registration without a country ends up as "rd".
TEST_F(ServerFlows, RegistrationHandsOutIdsAndAFullOwnRecord) {
    const Registered a = Register("DE");
    const Registered b = Register();
    EXPECT_EQ(a.id, 1);
    EXPECT_EQ(b.id, 2);
    EXPECT_EQ(a.record["name"], "Player_00001");
    EXPECT_EQ(a.record["country_code"], "de");
    EXPECT_EQ(b.record["country_code"], "rd");
    for (const char* member :
         {"index_id", "id_fb", "country_code", "name", "level", "star", "coin", "index_icon"})
        EXPECT_TRUE(a.record.contains(member)) << member;
    EXPECT_EQ(a.record["level"], 1);
    EXPECT_EQ(a.record["index_icon"], 1);
    // The game reads the own scores as one text of levels 0 to 3000.
    const std::string scores = a.record["level_score"];
    // 3000 commas part 3001 entries, one for each level from 0 to 3000. The next check allows
    // nothing but zeros and commas, so a new player starts with no score on any level.
    EXPECT_EQ(std::count(scores.begin(), scores.end(), ','), 3000);
    EXPECT_EQ(scores.find_first_not_of("0,"), std::string::npos);
    // 32 lower-case hex digits. The tests send this secret back as player_secret when they act for
    // the player.
    ASSERT_EQ(a.secret.size(), 32u);
    EXPECT_EQ(a.secret.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_NE(a.secret, b.secret);
}

TEST_F(ServerFlows, RankingsOrderPlayersByTheirPushedResultsAndGiveTheOwnRank) {
    // The declarators run from left to right, so the ids rise from a to idle; "Player_00003" below
    // relies on c being third.
    const Registered a = Register(), b = Register(), c = Register(), idle = Register();
    // level / stars / coins each put a different player first.
    ASSERT_EQ(Push(a, 9, 5000, 20, 100, 10).body, "5011");
    // After the player come the level played, its score, the stars, the coins and the level
    // reached. The rankings use the last three.
    ASSERT_EQ(Push(b, 4, 3000, 40, 10, 5).body, "5011");
    ASSERT_EQ(Push(c, 6, 8000, 15, 900, 7).body, "5011");
    // If this push replaced c's first one, c would stand at level 3 with 12 stars and 50 coins,
    // and a would lead the coin ranking with 100.
    ASSERT_EQ(Push(c, 2, 100, 12, 50, 3).body, "5011");  // an older level later: the best of the day stays

    const json day = Info(a);
    const json week = Top("GetTop10Week.php", a);
    const json all = Top("GetTop10AllTime.php", a);
    // The three answers have the same shape and differ only in the suffix of their member names,
    // so one set of checks serves them all. The pairs hold pointers, which avoids copying the
    // JSON.
    for (const auto& [answer, suffix] :
         {std::pair{&day, ""}, std::pair{&week, "_Week"}, std::pair{&all, "_AllTime"}}) {
        // Names the failing answer by its suffix; an empty one means the day.
        SCOPED_TRACE(suffix);
        const json& r = *answer;
        // Levels reached are 10, 7 and 5 for a, c and b.
        EXPECT_EQ(Ids(r["ListUserTopLevel" + std::string(suffix)]), (std::vector<int>{a.id, c.id, b.id}));
        // Stars are 40, 20 and 15 for b, a and c.
        EXPECT_EQ(Ids(r["ListUserTopStar" + std::string(suffix)]), (std::vector<int>{b.id, a.id, c.id}));
        // Coins are 900, 100 and 10 for c, a and b.
        EXPECT_EQ(Ids(r["ListUserTopCoin" + std::string(suffix)]), (std::vector<int>{c.id, a.id, b.id}));
        // Ranks count from 1 and belong to the player who asks, here a: first by level, second by
        // stars and by coins.
        EXPECT_EQ(r["UserLevelRank" + std::string(suffix)], 1);
        EXPECT_EQ(r["UserStarRank" + std::string(suffix)], 2);
        EXPECT_EQ(r["UserCoinRank" + std::string(suffix)], 2);
    }
    // A ranking entry is a player entry with the period's figures.
    const json& first = day["ListUserTopCoin"][0];
    EXPECT_EQ(first["name"], "Player_00003");
    EXPECT_EQ(first["level"], 7);
    EXPECT_EQ(first["coin"], 900);
    // A player without a result this period has no place.
    const json idleWeek = Top("GetTop10Week.php", idle);
    // 0 stands for no place, which cannot be mistaken for a rank because those start at 1.
    EXPECT_EQ(idleWeek["UserLevelRank_Week"], 0);

    // Pages: one entry each, the second page holds the second place.
    const json page = Top("GetTop10AllTime.php", a, {{"page", "1"}, {"page_size", "1"}});
    // Pages count from 0, so page 1 with one entry skips the leader. By level that leaves c (10,
    // then 7), by stars a (40, then 20).
    EXPECT_EQ(Ids(page["ListUserTopLevel_AllTime"]), std::vector<int>{c.id});
    EXPECT_EQ(Ids(page["ListUserTopStar_AllTime"]), std::vector<int>{a.id});
}

TEST_F(ServerFlows, TiesInARankingGoToTheEarlierPlayer) {
    const Registered a = Register(), b = Register();
    // b pushes first and still comes second, so equal figures are ordered by registration and not
    // by the time of the result. The own rank follows the same order: b gets 2, not a shared 1.
    Push(b, 3, 100, 5, 5, 4);
    Push(a, 3, 100, 5, 5, 4);
    const json r = Info(b);
    EXPECT_EQ(Ids(r["ListUserTopLevel"]), (std::vector<int>{a.id, b.id}));
    EXPECT_EQ(r["UserLevelRank"], 2);
}

TEST_F(ServerFlows, FriendRequestAcceptedMakesBothFriendsWithTheirLevelScores) {
    const Registered a = Register(), b = Register(), c = Register();
    Push(a, 1, 1200, 3, 10, 2);
    Push(a, 2, 900, 5, 20, 3);
    Push(a, 2, 400, 5, 20, 3);  // a worse score never replaces the best
    Push(b, 1, 700, 1, 5, 2);

    // Before any friend: everyone else is recommended and shown as active players.
    json before = Info(a);
    EXPECT_EQ(Ids(before["ListUserFriends"]), std::vector<int>{});
    // Both lists hold b and c, although c has never pushed a result.
    EXPECT_EQ(Ids(before["ListUserRecommend"]).size(), 2u);
    EXPECT_EQ(Ids(before["ListUserFriends_5RandomActive"]).size(), 2u);

    json sent = RequestFriend(a, b.id).Json();
    EXPECT_EQ(sent["result"], "OK");
    EXPECT_EQ(sent["name"], "Player_00002");
    // A request that is still waiting blocks a second one between the same two players, whichever
    // of them sends it.
    EXPECT_EQ(RequestFriend(a, b.id).Json()["result"], "EXIST");
    EXPECT_EQ(RequestFriend(b, a.id).Json()["result"], "EXIST");  // the other way round waits already
    // Only ids 1 to 3 exist here. An unknown id and the player's own id get different answers.
    EXPECT_EQ(RequestFriend(a, 999).Json()["result"], "NO_EXIST");
    EXPECT_EQ(RequestFriend(a, a.id).Json()["result"], "ERROR");

    const json waiting = Info(b);
    EXPECT_EQ(Ids(waiting["ListUserWaitForAcceptFriends"]), std::vector<int>{a.id});
    // a is left out because its request to b is waiting, which leaves c.
    EXPECT_EQ(Ids(waiting["ListUserRecommend"]), std::vector<int>{c.id});  // no one with a request either way

    const json accepted = AcceptFriend(b, a.id).Json();
    // This has to stop the test on failure, since the next line reads element 0.
    ASSERT_EQ(Ids(accepted["ListUserFriends"]), std::vector<int>{a.id});  // only the new friend
    const json& friendA = accepted["ListUserFriends"][0];
    // The level reached in a's last push, not the highest level with a score, which is 2.
    EXPECT_EQ(friendA["level"], 3);
    // Level 2 was pushed with 900 and then 400, and the better one is listed. Levels without a
    // result do not appear, unlike in the player's own record.
    EXPECT_EQ(friendA["level_score"], json::parse(R"([{"level":1,"score":1200},{"level":2,"score":900}])"));
    // The first accept used up the request, so a repeated one finds nothing and answers an empty
    // list instead of the friend again.
    EXPECT_EQ(Ids(AcceptFriend(b, a.id).Json()["ListUserFriends"]), std::vector<int>{});  // once only

    const json afterA = Info(a), afterB = Info(b);
    EXPECT_EQ(Ids(afterA["ListUserFriends"]), std::vector<int>{b.id});
    EXPECT_EQ(Ids(afterB["ListUserFriends"]), std::vector<int>{a.id});
    // Each side sees the other's scores: a gets b's 700 on level 1.
    EXPECT_EQ(afterA["ListUserFriends"][0]["level_score"], json::parse(R"([{"level":1,"score":700}])"));
    EXPECT_EQ(Ids(afterB["ListUserWaitForAcceptFriends"]), std::vector<int>{});
    EXPECT_EQ(Ids(afterA["ListUserFriends_5RandomActive"]), std::vector<int>{});  // has a friend now
    EXPECT_EQ(Ids(afterA["ListUserRecommend"]), std::vector<int>{c.id});
    // An existing friendship gives the same answer as a waiting request.
    EXPECT_EQ(RequestFriend(b, a.id).Json()["result"], "EXIST");
}

TEST_F(ServerFlows, RequestsFromAListAnswerTheNewRecommendationsAndWaitingRequests) {
    const Registered me = Register(), x = Register(), y = Register(), z = Register();
    // Sent beforehand so that the reload below has a waiting request to show.
    ASSERT_EQ(RequestFriend(z, me.id).Json()["result"], "OK");
    // The list reads "2,3,4242". No player has the last id; it is passed over, and the two valid
    // requests still go through with status 200.
    const Answer a =
        Game("SendRequestFriendFromListIDAndReload.php",
             {{"keycode", kKeycode},
              {"index_id", std::to_string(me.id)},
              {"list_friend_index_id", std::to_string(x.id) + "," + std::to_string(y.id) + ",4242"},
              {"player_secret", me.secret}});
    ASSERT_EQ(a.status, 200) << a.body;
    const json r = a.Json();
    // No one is left to recommend: x and y now have a request from this player, and z has sent one
    // to it.
    EXPECT_EQ(Ids(r["ListUserRecommend"]), std::vector<int>{});
    EXPECT_EQ(Ids(r["ListUserWaitForAcceptFriends"]), std::vector<int>{z.id});
    EXPECT_EQ(Ids(Info(x)["ListUserWaitForAcceptFriends"]), std::vector<int>{me.id});
    EXPECT_EQ(Ids(Info(y)["ListUserWaitForAcceptFriends"]), std::vector<int>{me.id});
}

TEST_F(ServerFlows, ListsAreBoundedWhateverTheNumberOfPlayers) {
    const Registered me = Register();
    // Twelve players reach levels 2 to 13, more than any of the default list sizes. The asking
    // player pushes nothing, so it is in no ranking.
    for (int i = 0; i < 12; ++i) Push(Register(), 1, 100, 1, 1, 2 + i);
    const json r = Info(me);
    EXPECT_EQ(Ids(r["ListUserRecommend"]).size(), 10u);
    EXPECT_EQ(Ids(r["ListUserFriends_5RandomActive"]).size(), 5u);
    EXPECT_EQ(Ids(r["ListUserTopLevel"]).size(), 10u);
    // The cut to ten keeps the best: level 13 comes from the last player pushed (i = 11).
    EXPECT_EQ(r["ListUserTopLevel"][0]["level"], 13);
    // A larger page_size lifts the limit of ten. Only 12 of the 50 places are filled, one for each
    // player with a result.
    EXPECT_EQ(Ids(Top("GetTop10Week.php", me, {{"page_size", "50"}})["ListUserTopCoin_Week"]).size(), 12u);
}

TEST_F(ServerFlows, ProfileUpdatesReachWhatOthersSee) {
    const Registered a = Register(), b = Register();
    // Puts a into the ranking, which is where b gets to see the profile.
    Push(a, 1, 10, 1, 1, 2);
    // The quote would end an SQL string if the name were pasted into a statement, and the last
    // letter takes more than one byte in UTF-8.
    const std::string name = "Bob'); DROP TABLE players;--ñ";  // kept as text, letter for letter
    ASSERT_EQ(Game("UpdateUserInfor.php", {{"keycode", kKeycode},
                                           {"index_id", std::to_string(a.id)},
                                           {"name", name},
                                           {"index_icon", "7"},
                                           {"country_code", "fr"},
                                           {"player_secret", a.secret}})
                  .body,
              "5011");
    // Only a has a result, so it is the first entry.
    json top = Info(b)["ListUserTopLevel"][0];
    EXPECT_EQ(top["name"], name);
    EXPECT_EQ(top["index_icon"], 7);
    EXPECT_EQ(top["country_code"], "fr");

    // This update sends neither index_icon nor country_code. Fields left out keep their value, so
    // the icon is still 7 afterwards.
    ASSERT_EQ(Game("UpdateUserInfor.php", {{"keycode", kKeycode},
                                           {"index_id", std::to_string(a.id)},
                                           {"id_fb", "100004242"},
                                           {"name", "Ana"},
                                           {"player_secret", a.secret}})
                  .body,
              "5011");
    top = Info(b)["ListUserTopLevel"][0];
    EXPECT_EQ(top["name"], "Ana");
    EXPECT_EQ(top["id_fb"], "100004242");
    EXPECT_EQ(top["index_icon"], 7);
}

TEST_F(ServerFlows, ScoreServerKeepsTheBestSignedScorePerLevel) {
    // The arguments are the player's id and the level. A level without a score answers an empty
    // body, not an error.
    EXPECT_EQ(Get(ReadScoresQuery("1234", "7")).body, "");  // nothing stored yet
    EXPECT_EQ(Get(ScoreQuery("1234", "7", "5600", "2")).status, 200);
    // For a single id the answer is id, score and stars, joined by underscores.
    EXPECT_EQ(Get(ReadScoresQuery("1234", "7")).body, "1234_5600_2");
    Get(ScoreQuery("1234", "7", "4000", "3"));  // lower: ignored, stars included
    EXPECT_EQ(Get(ReadScoresQuery("1234", "7")).body, "1234_5600_2");
    Get(ScoreQuery("1234", "7", "7000", "3"));
    // A higher score replaces the score and its stars together.
    EXPECT_EQ(Get(ReadScoresQuery("1234", "7")).body, "1234_7000_3");
    Get(ScoreQuery("55", "7", "100", "1"));
    Get(ScoreQuery("66", "8", "100", "1"));  // another level
    // Several ids are joined by underscores, and the answer then has id and score without the
    // stars, parted by spaces. 66 has a score only on level 8 and 77 has none, so both are left
    // out.
    EXPECT_EQ(Get(ReadScoresQuery("55_1234_66_77", "7")).body, "55_100 1234_7000");
}

TEST_F(ServerFlows, DocumentsGeolocationAndHealth) {
    EXPECT_EQ(Get("/health").body, "ok");
    EXPECT_EQ(Get("/GetVersion.php").Json(), json::parse(R"({"version":{"ver":3.0}})"));
    const json apps = Post("/GetListApp.php", {}).Json();
    // The next line reads element 0, so anything but an array must end the test here.
    ASSERT_TRUE(apps["data"].is_array());
    EXPECT_EQ(apps["data"][0]["package"], "org.sweetfall.game");
    const json remote = Get("/remote-config.json").Json();
    EXPECT_EQ(remote["MaxCountMenuHome"], 999);
    EXPECT_EQ(remote["min_level_show_rate"], 15);
    // Without an X-Country header the country is RD.
    EXPECT_EQ(Get("/geo").Json(), json::parse(R"({"countryCode":"RD"})"));
    // Goes to the client directly in order to set the header. The lower-case "de" comes back as
    // "DE".
    auto r = m_client->Get("/geo", httplib::Headers{{"X-Country", "de"}});
    // httplib gives an empty result when no answer arrived, and that must not be dereferenced.
    ASSERT_TRUE(r);
    EXPECT_EQ(json::parse(r->body), json::parse(R"({"countryCode":"DE"})"));
    // One JSON object per line. The second has no type, and the batch is still accepted.
    const auto analytics = m_client->Post(
        "/analytics", "{\"type\":\"design\",\"event\":\"A\"}\n{\"event\":\"B\"}\n", "application/x-ndjson");
    ASSERT_TRUE(analytics);
    EXPECT_EQ(analytics->status, 200);
}

TEST_F(ServerFlows, DocumentsFromTheDataDirectoryReplaceTheDefaults) {
    // The files are written while the server is down, so the new one finds them from its start.
    Stop();
    {
        // Each stream is a temporary that closes at the end of its statement, so both files are
        // complete before Start().
        std::ofstream(m_dataDir / "apps.json")
            << R"({"ver": 4.5, "data": [{"package": "org.example.other", "ads_power": 1}]})";
        std::ofstream(m_dataDir / "remote-config.json") << R"({"MaxCountMenuWin": 3})";
    }
    Start();
    // apps.json feeds two documents: its ver becomes the version, its data the app list.
    EXPECT_EQ(Get("/GetVersion.php").Json()["version"]["ver"], 4.5);
    EXPECT_EQ(Get("/GetListApp.php").Json()["data"][0]["package"], "org.example.other");
    // The file replaces the whole document. Nothing is merged in, so defaults such as
    // MaxCountMenuHome are gone.
    EXPECT_EQ(Get("/remote-config.json").Json(), json::parse(R"({"MaxCountMenuWin": 3})"));
}

TEST_F(ServerFlows, AcknowledgedWritesSurviveARestart) {
    const Registered a = Register(), b = Register();
    Push(a, 5, 4321, 9, 77, 6);
    ASSERT_EQ(RequestFriend(a, b.id).Json()["result"], "OK");
    // An exit code other than 0 ends the test, as the checks below are about an orderly stop.
    ASSERT_EQ(Stop(), 0);
    Start();
    const json r = Info(b);
    EXPECT_EQ(Ids(r["ListUserWaitForAcceptFriends"]), std::vector<int>{a.id});
    EXPECT_EQ(r["ListUserTopCoin"][0]["coin"], 77);
    // Two players were registered before the restart, so a counter that began again would give 1.
    EXPECT_EQ(Register().id, 3);  // ids go on where they stopped
}

TEST_F(ServerFlows, StopsCleanlyWhileAPlayerKeepsItsConnectionOpen) {
    httplib::Client idle(m_server->host(), m_server->port());
    idle.set_keep_alive(true);
    // The request makes sure the connection is really open; keep-alive then leaves it open while
    // the server stops.
    ASSERT_EQ(idle.Get("/health")->body, "ok");
    EXPECT_EQ(Stop(), 0);
}

}  // namespace
}  // namespace server_test
