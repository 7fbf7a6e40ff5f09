// The game server's requests as they go over the wire: paths, form fields in order, the app
// key and the player's secret; what each answer changes; time-outs and reachability.
#include <map>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/time/Time.h"
#include "engine/ui/Text.h"
#include "game/data/StoreKeys.h"
#include "tests/game/online/OnlineFixture.h"
#include "tests/support/LoopbackServer.h"

using testing_support::LoopbackServer;

namespace {

const std::string kKey = "b3JnLnN3ZWV0ZmFsbC5nYW1l";  // the default package id's app key
// Has the 32 lower-case hex digits that the record reader accepts; any other form would be dropped
// and the requests would go out without it.
const std::string kSecret = "0123456789abcdef0123456789abcdef";
const std::string kPath = "/TumbleTileQuest/";

}  // namespace

TEST(AppKey, IsBase64OfThePackageWithoutPadding) {
    // The texts of one to six letters cover each possible remainder of three bytes. The last one
    // has bytes above 127, which must be handled as unsigned values.
    const std::pair<const char*, const char*> vectors[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {"\xff\xfe", "//4="},
    };
    for (auto [plain, encoded] : vectors)
        EXPECT_EQ(ServerGameController::Base64Encode(plain), encoded) << plain;

    // This test has no fixture, so it creates the harness itself, followed by the Configure
    // component from which GetKeycode takes the package id.
    testing_support::Harness h;
    auto* config = engine::GameObject::Create("Configure")->AddComponent<Configure>();
    EXPECT_EQ(ServerGameController::GetKeycode(), kKey);
    // The default id encodes without padding and cannot show that it is removed. Five bytes give
    // eight characters with one equals sign, so seven are left.
    config->strPackageId = "com.a";  // "Y29tLmE=": the padding goes
    EXPECT_EQ(ServerGameController::GetKeycode(), "Y29tLmE");
}

TEST_F(OnlineTest, FirstStartRegistersThenLoadsFriendsAndSendsTheDetectedCountry) {
    LoopbackServer web;
    const std::string record = R"({"index_id":"57","name":"Player_00057","country_code":"rd","level":"1",)"
                               R"("level_score":"0,0,0","player_secret":")" +
                               kSecret + R"("})";
    // All answers are in place before StartOnline, because starting is what sends the first
    // request.
    web.Answer(kPath + "CreateUser.php", {200, record});
    web.Answer(kPath + "GetUserInforFromServer.php",
               {200, R"({"ListUserRecommend":[{"index_id":"3","name":"Cy"}],"UserLevelRank":"2"})"});
    web.Answer("/geo", {200, R"({"countryCode":"DE"})"});
    web.Answer(kPath + "UpdateUserInfor.php", {200, "5011"});
    config->strGameServerURL = web.Url("");
    config->strGeoLocationURL = web.Url("/geo");
    StartOnline();

    ASSERT_TRUE(RunUntil([&] { return PlayerRequests(web).size() >= 4; }));
    // Runs on after the fourth request so that an unwanted fifth would be counted.
    RunUntil([] { return false; }, 10);
    const auto requests = PlayerRequests(web);
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].path, kPath + "CreateUser.php");
    EXPECT_EQ(requests[0].body, "keycode=" + kKey + "&country_code=rd");
    EXPECT_EQ(requests[1].path, kPath + "GetUserInforFromServer.php");
    // The id comes from the registration's answer, so this request cannot be sent before that
    // answer has been read.
    EXPECT_EQ(requests[1].body, "keycode=" + kKey + "&index_id=57");
    EXPECT_EQ(requests[2].method, "GET");
    EXPECT_EQ(requests[2].path, "/geo");
    EXPECT_EQ(requests[3].path, kPath + "UpdateUserInfor.php");
    // The detected "DE" is sent in lower case, which is also the form the flag lookup needs. The
    // secret goes last, and the social network id is left out because the record has none.
    EXPECT_EQ(requests[3].body, "keycode=" + kKey +
                                    "&index_id=57&name=Player_00057&index_icon=0&country_code=de" +
                                    "&player_secret=" + kSecret);

    EXPECT_EQ(StoreKeys::JSON_PLAYER_INFOR_ME.Get().find(R"("index_id":"57")") != std::string::npos, true);
    EXPECT_EQ(StoreKeys::FIRST_TIME_OPEN_APP_GAME_SERVER.Get(), "not_first_time");
    EXPECT_EQ(StoreKeys::COUNTRY_CODE.Get(), "de");
    EXPECT_EQ(client().pMe->iIndex_Id, 57);
    EXPECT_EQ(client().pMe->strCountry_Code, "de");
    EXPECT_EQ(client().pMe->strPlayerSecret, kSecret);
    ASSERT_EQ(client().pList_UserRecommend.size(), 1u);
    EXPECT_EQ(client().m_iUserLevelRank, 2);
    EXPECT_TRUE(server().bIsServerGameUserDone);
    // Cleared once the update has been answered; while it is set, a profile change is still
    // waiting to be sent.
    EXPECT_FALSE(server().isUpdateUserInfor());
    // The profile update's answer stored the record with the new country.
    EXPECT_NE(StoreKeys::JSON_PLAYER_INFOR_ME.Get().find(R"("country_code":"de")"), std::string::npos);
}

TEST_F(OnlineTest, RegistrationAnswersThatAreNoRecordStoreNothing) {
    // Each answer comes with status 200, so the body alone decides. An id of 0 counts as not
    // registered, and a bad score text refuses a record whose id is fine.
    for (const char* answer : {"404", "", "not json", R"({"index_id":"0"})", R"({"index_id":{"x":1}})",
                               R"({"index_id":"5","level_score":"1,b"})"}) {
        SCOPED_TRACE(answer);
        LoopbackServer web;
        web.Answer(kPath + "CreateUser.php", {200, answer});
        config->strGameServerURL = web.Url("");
        config->strGeoLocationURL = "";
        StoreKeys::COUNTRY_CODE.Set("fr");  // no country lookup in this test
        StartOnline();
        ASSERT_TRUE(RunUntil([&] { return !PlayerRequests(web).empty(); }));
        RunUntil([] { return false; }, 20);
        EXPECT_EQ(PlayerRequests(web).size(), 1u);  // no second registration, no friends request
        EXPECT_EQ(PlayerRequests(web)[0].body, "keycode=" + kKey + "&country_code=fr");
        // Neither key is written, so the stored state is still that of a first start.
        EXPECT_FALSE(StoreKeys::FIRST_TIME_OPEN_APP_GAME_SERVER.Has());
        EXPECT_FALSE(StoreKeys::JSON_PLAYER_INFOR_ME.Has());
        EXPECT_EQ(client().pMe->iIndex_Id, 0);
        // The old controller has to go before the next round starts another one, and before this
        // round's server leaves its scope.
        engine::GameObject::DestroyImmediate(ServerGameController::Instance->gameObject());
    }
}

TEST_F(OnlineTest, AStoredRecordLoadsAndRefreshesTheLists) {
    LoopbackServer web;
    web.Answer(kPath + "GetUserInforFromServer.php",
               {200, R"({"ListUserFriends":[{"index_id":"9","level":"2"}]})"});
    config->strGameServerURL = web.Url("");
    // This mark together with a stored record makes the start load the player instead of
    // registering a new one.
    StoreKeys::FIRST_TIME_OPEN_APP_GAME_SERVER.Set("not_first_time");
    StoreKeys::JSON_PLAYER_INFOR_ME.Set(
        R"({"index_id":"31","name":"Di","level_score":"0,700","player_secret":")" + kSecret + "\"}");
    StoreKeys::COUNTRY_CODE.Set("it");
    StartOnline();
    // Checked straight after StartOnline without running any frames: the stored record is loaded
    // during the start and does not wait for the server.
    EXPECT_EQ(client().pMe->iIndex_Id, 31);
    EXPECT_EQ(client().pMe->arrLevelScore[1], 700);
    ASSERT_TRUE(RunUntil([&] { return !client().pList_UserFriends.empty(); }));
    EXPECT_EQ(PlayerRequests(web)[0].body, "keycode=" + kKey + "&index_id=31");

    // A stored record with id 0 is loaded and then registered.
    engine::GameObject::DestroyImmediate(ServerGameController::Instance->gameObject());
    web.Answer(kPath + "CreateUser.php", {200, "404"});
    // The record can be read but has no valid id, so its name is used while the player is
    // registered again.
    StoreKeys::JSON_PLAYER_INFOR_ME.Set(R"({"index_id":"0","name":"Ed"})");
    StartOnline();
    EXPECT_EQ(client().pMe->strName, "Ed");
    // A record without a country registers with the one already known.
    ASSERT_TRUE(RunUntil([&] {
        // Searches by path, because the list still holds the requests of the first start and the
        // version check.
        for (const auto& r : web.Requests())
            if (r.path == kPath + "CreateUser.php") return r.body == "keycode=" + kKey + "&country_code=it";
        return false;
    }));
}

TEST_F(OnlineTest, EveryRequestSendsItsFieldsInOrder) {
    LoopbackServer web;
    config->strGameServerURL = web.Url("");
    StoreKeys::FIRST_TIME_OPEN_APP_GAME_SERVER.Set("not_first_time");
    StoreKeys::JSON_PLAYER_INFOR_ME.Set(R"({"index_id":"57","player_secret":")" + kSecret + "\"}");
    StoreKeys::COUNTRY_CODE.Set("it");
    StartOnline();
    // The start-up's own requests first: the friends request and the version check.
    ASSERT_TRUE(RunUntil([&] { return web.Requests().size() >= 2; }));
    // Changed directly in memory so that the bodies below show current values. The ampersand in
    // the name must arrive encoded, or it would split the form field.
    client().pMe->strName = "Ann & Bo";
    client().pMe->strId_Fb = "1234";
    client().pMe->iIndex_Icon = 4;

    // Every body starts with these two fields. Requests that only read end here, while those that
    // change something on the server also append the secret.
    const std::string me = "keycode=" + kKey + "&index_id=57";
    const std::string secret = "&player_secret=" + kSecret;
    struct Case {
        // The sends run one after another on the same client, so a later case sees what an earlier
        // one changed. Reordering them can alter the expected bodies.
        std::function<void()> send;
        std::string path, body;
    };
    const Case cases[] = {
        {[&] { server().SVF_GetUserInforFromServer(); }, "GetUserInforFromServer.php", me},
        {[&] { server().SVF_GetTop10WeekFromServer(); }, "GetTop10Week.php", me},
        {[&] { server().SVF_GetTopAllTimeFromServer(); }, "GetTop10AllTime.php", me},
        {[&] { server().SVF_PushLevelsComplete(12, 4800, 30, 250, 13); }, "PushLevelComplete.php",
         me + "&level=12&score=4800&star=30&coin=250&highest_level=13" + secret},
        {[&] { server().SVF_SendRequestFriendByID(88); }, "SendRequestFriendByID.php",
         me + "&friend_index_id=88" + secret},
        {[&] { server().SVF_SendAcceptFriendFromID(89); }, "SendAcceptFriendFromID.php",
         me + "&friend_index_id=89" + secret},
        {[&] {
             // The ids are joined as "7,9" and the comma is encoded as %2C in the body.
             for (int id : {7, 9}) {
                 client().pList_UserAddFriends.push_back(std::make_shared<PlayerInfor>());
                 client().pList_UserAddFriends.back()->iIndex_Id = id;
             }
             server().SVF_SendRequestFriendFromListAndReload();
         },
         "SendRequestFriendFromListIDAndReload.php", me + "&list_friend_index_id=7%2C9" + secret},
        {[&] { server().SVF_UpdateUserInfor_Fb_Name(); }, "UpdateUserInfor.php",
         me + "&id_fb=1234&name=Ann%20%26%20Bo" + secret},
        {[&] {
             // With a social network id this request would be held back, so the id used by the
             // case before is removed.
             client().pMe->strId_Fb = "";
             // Without the pending mark the next call sends nothing.
             server().isUpdateUserInfor(true);
             server().SVF_UpdateUserInfor_NameAndIconAndCC();
         },
         "UpdateUserInfor.php", me + "&name=Ann%20%26%20Bo&index_icon=4&country_code=it" + secret},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Counted right before sending, so the wait below ends with this case's request and back()
        // returns that one.
        const size_t before = PlayerRequests(web).size();
        c.send();
        ASSERT_TRUE(RunUntil([&] { return PlayerRequests(web).size() > before; }));
        const auto got = PlayerRequests(web).back();
        EXPECT_EQ(got.method, "POST");
        EXPECT_EQ(got.path, kPath + c.path);
        EXPECT_EQ(got.body, c.body);
    }
}

TEST_F(OnlineTest, ConditionsOfTheRequestsHoldBackWhatHasNothingToSend) {
    LoopbackServer web;
    config->strGameServerURL = web.Url("");
    StoreKeys::FIRST_TIME_OPEN_APP_GAME_SERVER.Set("not_first_time");
    StoreKeys::JSON_PLAYER_INFOR_ME.Set(R"({"index_id":"5","id_fb":"77"})");
    StoreKeys::COUNTRY_CODE.Set("it");
    StartOnline();
    // The friends request of the start; the version check of the start may come before or after.
    RunUntil([&] { return PlayerRequests(web).size() >= 1; });
    // Taken after the start's own friends request, so that it is not mistaken for one of the calls
    // below.
    const size_t before = PlayerRequests(web).size();
    server().SVF_SendRequestFriendFromListAndReload();  // nobody chosen
    server().SVF_UpdateUserInfor_NameAndIconAndCC();    // nothing changed
    // A player known by the social network: the profile change is not sent and stays pending.
    server().isUpdateUserInfor(true);
    server().SVF_UpdateUserInfor_NameAndIconAndCC();
    // Gives a request sent by mistake time to reach the server before the counts are compared.
    RunUntil([] { return false; }, 30);
    EXPECT_EQ(PlayerRequests(web).size(), before);
    EXPECT_TRUE(server().isUpdateUserInfor());
}

TEST_F(OnlineTest, AnswersUpdateListsAndScreens) {
    LoopbackServer web;
    config->strGameServerURL = web.Url("");
    StoreKeys::FIRST_TIME_OPEN_APP_GAME_SERVER.Set("not_first_time");
    StoreKeys::COUNTRY_CODE.Set("it");
    StartOnline();
    Registered(57);

    // Chosen requests: the answer replaces recommendations and waiting requests, first 10 kept.
    std::string fourteen = "[";
    // Builds the ids 100 to 113, four more than the list keeps.
    for (int i = 0; i < 14; ++i)
        fourteen += (i ? "," : "") + std::string(R"({"index_id":")") + std::to_string(100 + i) + "\"}";
    fourteen += "]";
    web.Answer(kPath + "SendRequestFriendFromListIDAndReload.php",
               {200, R"({"ListUserRecommend":)" + fourteen +
                         R"(,"ListUserWaitForAcceptFriends":[{"index_id":"5"}]})"});
    // The request needs at least one chosen player or it is not sent at all. The player put into
    // the waiting list on the next line must disappear, which shows that this answer replaces
    // where others append.
    client().pList_UserAddFriends.push_back(std::make_shared<PlayerInfor>());
    client().pList_UserWaitForAccept.push_back(std::make_shared<PlayerInfor>());
    server().SVF_SendRequestFriendFromListAndReload();
    // The chosen players are cleared when the answer is handled, so an empty list means the other
    // two lists can be checked.
    ASSERT_TRUE(RunUntil([&] { return client().pList_UserAddFriends.empty(); }));
    EXPECT_EQ(client().pList_UserRecommend.size(), 10u);
    ASSERT_EQ(client().pList_UserWaitForAccept.size(), 1u);
    EXPECT_EQ(client().pList_UserWaitForAccept[0]->iIndex_Id, 5);

    // Accepting appends the friends and tells the friends screen.
    web.Answer(kPath + "SendAcceptFriendFromID.php",
               {200, R"({"ListUserFriends":[{"index_id":"5","level":"1"}]})"});
    int changed = 0;
    // The event is static and the handler counts in a local variable, hence the removal further
    // down.
    const auto id = ClientGameController::OnChangeFriends.Add([&] { ++changed; });
    server().SVF_SendAcceptFriendFromID(5);
    ASSERT_TRUE(RunUntil([&] { return changed == 1; }));
    ASSERT_EQ(client().pList_UserFriends.size(), 1u);
    ClientGameController::OnChangeFriends.Remove(id);

    // A friend request by id writes its result on the open profile screen.
    engine::GameObject* profile = engine::GameObject::Create("MyInfor(Clone)");
    // Nothing hands this text to the server code, which reaches it through the names of the screen
    // object and its child. Renaming either of them breaks the link.
    auto* line =
        engine::GameObject::Create("TxtResult", profile->transform())->AddComponent<engine::ui::Text>();
    // Blanks around the result word are ignored, and OK adds the name from the answer. An unknown
    // word, or a result that is not a text, leaves the line as it was.
    const std::pair<const char*, const char*> results[] = {
        {R"({"result":" OK ","name":"Cy"})", "A request sent to Cy"},
        {R"({"result":"EXIST"})", "The user was in list Request or Friend"},
        {R"({"result":"NO_EXIST"})", "The user not exit, Please check ID again!"},
        {R"({"result":"ERROR"})", "Have error when add, Please try again later"},
        {R"({"result":"LATER"})", "unchanged"},
        {R"({"result":["OK"]})", "unchanged"},
    };
    for (auto [answer, shown] : results) {
        SCOPED_TRACE(answer);
        line->text = "unchanged";
        web.Answer(kPath + "SendRequestFriendByID.php", {200, answer});
        const size_t before = PlayerRequests(web).size();
        server().SVF_SendRequestFriendByID(3);
        ASSERT_TRUE(RunUntil([&] { return PlayerRequests(web).size() > before; }));
        // The request reaching the server comes before its answer is handled, so a few more steps
        // are needed before the text is compared.
        RunUntil([] { return false; }, 5);
        EXPECT_EQ(line->text, shown);
    }

    // Rankings: the success callback after the lists are in; a refused answer is a failure.
    web.Answer(kPath + "GetTop10Week.php",
               {200, R"({"ListUserTopCoin_Week":[{"index_id":"2"}],"UserCoinRank_Week":"6"})"});
    web.Answer(kPath + "GetTop10AllTime.php", {200, R"({"ListUserTopCoin_AllTime":7})"});
    int ok = 0, failed = 0;
    // Both requests are under way together, so the test waits for the sum of the callbacks and
    // does not depend on which one ends first.
    server().SVF_GetTop10WeekFromServer([&] { ++ok; }, [&] { ++failed; });
    server().SVF_GetTopAllTimeFromServer([&] { ++ok; }, [&] { ++failed; });
    ASSERT_TRUE(RunUntil([&] { return ok + failed == 2; }));
    EXPECT_EQ(ok, 1);
    // The all-time answer arrives with status 200, but its list is the number 7, so reading it
    // fails and the failure callback is called.
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(client().m_iUserCoinRank_Week, 6);
    EXPECT_EQ(client().pList_UserTop10Coin_Week.size(), 1u);
    EXPECT_TRUE(client().pList_UserTop10Coin_AllTime.empty());
}

TEST_F(OnlineTest, ARequestWithNoAnswerEndsAfterTheTimeLimitAndTheServerCountsAsUnreachable) {
    LoopbackServer web;
    config->strGameServerURL = web.Url("");
    config->fServerRequestTimeout = 5;
    StoreKeys::FIRST_TIME_OPEN_APP_GAME_SERVER.Set("not_first_time");
    StoreKeys::COUNTRY_CODE.Set("it");
    StartOnline();
    Registered(57);
    // Held back only after the start, so that the ranking request below is the one left without an
    // answer.
    web.Hold(true);
    int ok = 0, failed = 0;
    server().SVF_GetTop10WeekFromServer([&] { ++ok; }, [&] { ++failed; });
    const double start = engine::Time::timeAsDouble;
    // Stays just under the limit of 5 seconds; the next step brings the total to 5.1 and passes
    // it.
    h.StepSeconds(4.9);
    EXPECT_EQ(failed, 0);
    EXPECT_TRUE(server().Reachable());
    h.StepSeconds(0.2);
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(ok, 0);
    // Measured on the engine's clock, the same one that the steps move forward.
    EXPECT_LT(engine::Time::timeAsDouble - start, 5.5);
    EXPECT_FALSE(engine::GameServer::Current().InternetReachable());
    // Unreachable: nothing is sent and a ranking request calls neither callback.
    server().SVF_GetTop10WeekFromServer([&] { ++ok; }, [&] { ++failed; });
    h.StepFrames(2);
    // The sum still stands at 1 from the time-out, so the second call ended in neither success nor
    // failure.
    EXPECT_EQ(ok + failed, 1);
    // After the retry span the next trigger may try again.
    h.FastForward(OnlineTransport::kRetryAfterSeconds);
    EXPECT_TRUE(engine::GameServer::Current().InternetReachable());
    // Lets the held request go before the server leaves its scope.
    web.Hold(false);
}

TEST_F(OnlineTest, ATransportErrorMakesTheServerUnreachableAndTheCountryRd) {
    // A port nothing listens on: the connection is refused at once.
    std::string closed;
    {
        // Creating and dropping a server yields an address that was in use a moment ago and is now
        // closed.
        LoopbackServer gone;
        closed = gone.Url("");
    }
    config->strGameServerURL = closed;
    config->strGeoLocationURL = closed + "/geo";
    StartOnline();
    ASSERT_TRUE(RunUntil([] { return !engine::GameServer::Current().InternetReachable(); }));
    EXPECT_FALSE(StoreKeys::JSON_PLAYER_INFOR_ME.Has());
    // The failed lookup is settled by storing "rd" as the country, which the player's record then
    // takes over too.
    ASSERT_TRUE(RunUntil([] { return StoreKeys::COUNTRY_CODE.Get() == "rd"; }, 300));
    EXPECT_EQ(client().pMe->strCountry_Code, "rd");
}

TEST_F(OnlineTest, WithNoServerConfiguredNothingIsSentAndTheGamePlaysOffline) {
    LoopbackServer web;
    config->strGeoLocationURL = web.Url("/geo");  // only the game server's address is missing
    StartOnline();
    EXPECT_FALSE(engine::GameServer::Current().InternetReachable());
    // The default record is set up without a server, with a slot for every level, so results can
    // be saved straight away.
    EXPECT_EQ(client().pMe->arrLevelScore.size(), 3001u);
    EXPECT_EQ(StoreKeys::COUNTRY_CODE.Get(), "rd");
    EXPECT_TRUE(h.LogContains("Dont have internet set country code is rd"));
    data->SaveLevelStatistics(2, 900, 1);
    // The score is written to the record in memory although nothing can be sent, as the last check
    // of this test shows.
    engine::GameServer::Current().SaveLevelMeStatic(2, 900);
    server().SVF_SendRequestFriendByID(4);
    EXPECT_TRUE(h.LogContains("Dont have internet"));
    RunUntil([] { return false; }, 30);
    // Also proves that the country lookup was skipped: its address is set, but without a game
    // server it is not asked.
    EXPECT_TRUE(web.Requests().empty());
    EXPECT_EQ(client().pMe->arrLevelScore[2], 900);
}

TEST_F(OnlineTest, GeolocationAnswersSetTheCountryOnlyWhenTheyNameOne) {
    // A code must be a text of letters. "x1" has the right length but contains a digit, and the
    // array holds a good code in the wrong shape; both leave the country unset.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"countryCode":"DE"})", "de"},
        {R"({"countryCode":"x1"})", ""},
        {R"({"countryCode":["DE"]})", ""},
        {"nonsense", ""},
    };
    for (auto [answer, stored] : cases) {
        SCOPED_TRACE(answer);
        LoopbackServer web;
        web.Answer("/geo", {200, answer});
        // Some game server address is required, since without one the country lookup does not run
        // at all.
        config->strGameServerURL = web.Url("/none");
        config->strGeoLocationURL = web.Url("/geo");
        // A country left from the round before would suppress the lookup and make the wait below
        // fail.
        StoreKeys::COUNTRY_CODE.Delete();
        StartOnline();
        ASSERT_TRUE(RunUntil([&] {
            for (const auto& r : web.Requests())
                if (r.path == "/geo") return true;
            return false;
        }));
        // Leaves time for the answer to be handled, because the wait above ends as soon as the
        // request has arrived.
        RunUntil([] { return false; }, 10);
        EXPECT_EQ(StoreKeys::COUNTRY_CODE.Get(), stored);
        engine::GameObject::DestroyImmediate(ServerGameController::Instance->gameObject());
    }
}

TEST_F(OnlineTest, ChangesMadeBeforeTheRegistrationAnsweredGoWithItsAnswer) {
    LoopbackServer web;
    web.Answer(kPath + "CreateUser.php",
               {200, R"({"index_id":"61","name":"Player_00061","player_secret":")" + kSecret + "\"}"});
    web.Answer(kPath + "PushLevelComplete.php", {200, "5011"});
    config->strGameServerURL = web.Url("");
    StoreKeys::COUNTRY_CODE.Set("fr");
    web.Hold(true);  // the registration is slow
    StartOnline();
    // The score and the profile change below are made while the player's id is still unknown, so
    // neither can be sent yet.
    data->SaveLevelStatistics(1, 3100, 2);
    engine::GameServer::Current().SaveLevelMeStatic(1, 3100);
    server().isUpdateUserInfor(true);
    server().SVF_UpdateUserInfor_NameAndIconAndCC();
    RunUntil([] { return false; }, 20);
    web.Hold(false);
    // Four requests are expected: the registration, then the friends request, the level result and
    // the profile update.
    ASSERT_TRUE(RunUntil([&] { return PlayerRequests(web).size() >= 4; }));
    // Nothing went before the id was known; afterwards they go side by side.
    std::map<std::string, std::string> sent;
    // Keyed by file name, because the order of the requests after the registration is not fixed. A
    // repeated request would overwrite its entry, and fewer than four names would remain.
    for (const auto& r : PlayerRequests(web)) sent[r.path.substr(kPath.size())] = r.body;
    EXPECT_EQ(PlayerRequests(web)[0].path, kPath + "CreateUser.php");
    EXPECT_EQ(sent.size(), 4u);
    // The level result carries the new id and secret from the registration's answer together with
    // the score saved before it. The answer has no score text, and the earlier 3100 must not be
    // lost through that.
    EXPECT_EQ(sent["PushLevelComplete.php"],
              "keycode=" + kKey +
                  "&index_id=61&level=1&score=3100&star=2&coin=0&highest_level=1&player_secret=" + kSecret);
    EXPECT_EQ(sent["UpdateUserInfor.php"], "keycode=" + kKey +
                                               "&index_id=61&name=Player_00061&index_icon=0&country_code=fr"
                                               "&player_secret=" +
                                               kSecret);
}
