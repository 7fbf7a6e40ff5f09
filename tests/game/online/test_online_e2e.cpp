// The game's own online clients against the real sweetfall-server on a free loopback port:
// registration, level results, a friend request and its acceptance between two players,
// rankings, and the score server; then the server stops and the game plays on offline.
// Against PostgreSQL when SWEETFALL_TEST_PG holds an address.
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "engine/time/Routine.h"
#include "engine/ui/Text.h"
#include "game/data/StoreKeys.h"
#include "game/online/WWWServer.h"
#include "server/ServerProcess.h"
#include "tests/game/online/OnlineFixture.h"

namespace {

// One player's side of the store, to switch between two players in one run.
struct PlayerKeys {
    std::string first, record, country;
};

bool HasId(const PlayerList& list, int32_t id) {
    for (const PlayerRef& p : list)
        if (p && p->iIndex_Id == id) return true;
    return false;
}

}  // namespace

class OnlineEndToEnd : public OnlineTest {
protected:
    std::unique_ptr<server::ServerProcess> process;
    std::string base;

    void SetUp() override {
        OnlineTest::SetUp();
        server::ServerProcess::Options options;
        options.dataDir = h.dataDir() / "server";
        std::filesystem::create_directories(options.dataDir);
        if (const char* pg = std::getenv("SWEETFALL_TEST_PG")) options.database = pg;
        process = std::make_unique<server::ServerProcess>(options);
        ASSERT_GT(process->port(), 0) << "the server did not start";
        base = "http://" + process->host() + ":" + std::to_string(process->port());
        config->strGameServerURL = base;
        config->strScoreServerURL = base;
        config->strGeoLocationURL = base + "/geo";
    }
    void TearDown() override {
        // The client's idle connections go first, so the server has nothing to wait for.
        if (ServerGameController::Instance)
            engine::GameObject::DestroyImmediate(ServerGameController::Instance->gameObject());
        if (process) {
            EXPECT_EQ(process->Stop(), 0) << "the server did not stop cleanly";
        }
    }

    PlayerKeys Leave() {
        PlayerKeys keys{StoreKeys::FIRST_TIME_OPEN_APP_GAME_SERVER.Get(),
                        StoreKeys::JSON_PLAYER_INFOR_ME.Get(), StoreKeys::COUNTRY_CODE.Get()};
        engine::GameObject::DestroyImmediate(ServerGameController::Instance->gameObject());
        h.StepFrames(1);
        engine::PlayerPrefs::DeleteAll();
        return keys;
    }
    void Return(const PlayerKeys& keys) {
        StoreKeys::FIRST_TIME_OPEN_APP_GAME_SERVER.Set(keys.first);
        StoreKeys::JSON_PLAYER_INFOR_ME.Set(keys.record);
        StoreKeys::COUNTRY_CODE.Set(keys.country);
        StartOnline();
    }
    void Run(engine::Routine routine) {
        const auto c = WWWServer::instance->StartCoroutine(std::move(routine));
        ASSERT_TRUE(RunUntil([&] { return !engine::Scheduler::Current()->IsRunning(c); }, 2000));
    }
};

TEST_F(OnlineEndToEnd, TwoPlayersRegisterPlayBecomeFriendsAndRank) {
    // Player A: first start registers, loads the lists and sends the detected country.
    StartOnline();
    ASSERT_TRUE(
        RunUntil([&] { return client().pMe->iIndex_Id > 0 && server().bIsServerGameUserDone; }, 2000));
    const int32_t idA = client().pMe->iIndex_Id;
    EXPECT_TRUE(PlayerRecords::IsPlayerSecret(client().pMe->strPlayerSecret));
    EXPECT_EQ(StoreKeys::FIRST_TIME_OPEN_APP_GAME_SERVER.Get(), "not_first_time");
    ASSERT_TRUE(RunUntil(
        [&] { return !StoreKeys::COUNTRY_CODE.Get().empty() && !server().isUpdateUserInfor(); }, 2000));
    EXPECT_EQ(StoreKeys::COUNTRY_CODE.Get().size(), 2u);

    // A wins a level: the new best goes to the server and shows in the rankings.
    data->SaveOpendedLevel(2);
    data->SaveLevelStatistics(1, 4200, 3);
    engine::GameServer::Current().SaveLevelMeStatic(1, 4200);
    ASSERT_TRUE(RunUntil([&] { return h.LogContains("___OK"); }, 2000));
    bool loaded = false, failed = false;
    server().SVF_GetTopAllTimeFromServer([&] { loaded = true; }, [&] { failed = true; });
    ASSERT_TRUE(RunUntil([&] { return loaded || failed; }, 2000));
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(HasId(client().pList_UserTop10Star_AllTime, idA));
    EXPECT_GT(client().m_iUserStarRank_AllTime, 0);
    loaded = failed = false;
    server().SVF_GetTop10WeekFromServer([&] { loaded = true; }, [&] { failed = true; });
    ASSERT_TRUE(RunUntil([&] { return loaded || failed; }, 2000));
    EXPECT_TRUE(loaded);
    const PlayerKeys a = Leave();

    // Player B registers on the same machine and asks A to be friends.
    StartOnline();
    ASSERT_TRUE(
        RunUntil([&] { return client().pMe->iIndex_Id > 0 && server().bIsServerGameUserDone; }, 2000));
    const int32_t idB = client().pMe->iIndex_Id;
    EXPECT_NE(idB, idA);
    engine::GameObject* profile = engine::GameObject::Create("MyInfor(Clone)");
    auto* line =
        engine::GameObject::Create("TxtResult", profile->transform())->AddComponent<engine::ui::Text>();
    server().SVF_SendRequestFriendByID(idA);
    ASSERT_TRUE(RunUntil([&] { return !line->text.empty(); }, 2000));
    EXPECT_EQ(line->text.rfind("A request sent to ", 0), 0u) << line->text;
    line->text.clear();
    server().SVF_SendRequestFriendByID(idA);  // asked already
    ASSERT_TRUE(RunUntil([&] { return !line->text.empty(); }, 2000));
    EXPECT_EQ(line->text, "The user was in list Request or Friend");
    engine::GameObject::DestroyImmediate(profile);
    const PlayerKeys b = Leave();

    // A sees the request and accepts it.
    Return(a);
    ASSERT_TRUE(RunUntil([&] { return server().bIsServerGameUserDone; }, 2000));
    EXPECT_EQ(client().pMe->iIndex_Id, idA);
    ASSERT_TRUE(HasId(client().pList_UserWaitForAccept, idB));
    server().SVF_SendAcceptFriendFromID(idB);
    client().RemoveUserFromListWaitAccept(idB);
    ASSERT_TRUE(RunUntil([&] { return HasId(client().pList_UserFriends, idB); }, 2000));
    Leave();

    // B's next start finds A among friends, with A's score of level 1.
    Return(b);
    ASSERT_TRUE(RunUntil([&] { return server().bIsServerGameUserDone; }, 2000));
    ASSERT_TRUE(HasId(client().pList_UserFriends, idA));
    for (const PlayerRef& f : client().pList_UserFriends)
        if (f->iIndex_Id == idA) {
            ASSERT_GE(f->arrLevelScore.size(), 2u);
            EXPECT_EQ(f->arrLevelScore[1], 4200);
        }
}

TEST_F(OnlineEndToEnd, ScoresGoToTheScoreServerAndComeBack) {
    StartOnline();
    WWWServer* www = WWWServer::instance;
    ASSERT_NE(www, nullptr);
    Run(www->PostScoreStar("1001", 3, 5000, 3));
    Run(www->PostScoreStar("1002", 3, 4100, 2));
    // Nothing local yet: the server's result is taken over.
    Run(www->GetMyScoreStar("1001", 3));
    EXPECT_EQ(www->myScore, 5000);
    EXPECT_EQ(www->myStar, 3);
    EXPECT_EQ(data->GetLevelScore(3), 5000);
    // A better local result goes up, and the next read finds them equal.
    data->SaveLevelStatistics(3, 6100, 3);
    Run(www->GetMyScoreStar("1001", 3));
    EXPECT_EQ(www->myScore, 6100);
    Run(www->GetMyScoreStar("1001", 3));
    EXPECT_EQ(www->myScore, 6100);
    EXPECT_FALSE(h.LogContains("There was an error"));
    // A post signed with another secret is refused and changes nothing there.
    config->strScoreSecretKey = "not-the-secret";
    www->Configured();
    Run(www->PostScoreStar("1002", 3, 9999, 3));
    EXPECT_TRUE(h.LogContains("There was an error posting the high score: "));
    config->strScoreSecretKey = "sweetfall-dev-score-secret";
    www->Configured();
    Run(www->GetFriendScoresStars({"1001", "1002", "1003"}, 3));
    std::map<uint64_t, uint64_t> scores(www->friendScores.begin(), www->friendScores.end());
    EXPECT_EQ(scores, (std::map<uint64_t, uint64_t>{{1001, 6100}, {1002, 4100}}));
}

TEST_F(OnlineEndToEnd, WhenTheServerStopsTheGamePlaysOnOffline) {
    StartOnline();
    ASSERT_TRUE(RunUntil([&] { return client().pMe->iIndex_Id > 0; }, 2000));
    ASSERT_EQ(process->Stop(), 0);
    process.reset();
    data->SaveLevelStatistics(2, 800, 1);
    engine::GameServer::Current().SaveLevelMeStatic(2, 800);
    ASSERT_TRUE(RunUntil([] { return !engine::GameServer::Current().InternetReachable(); }, 2000));
    EXPECT_EQ(client().pMe->arrLevelScore[2], 800);
    const size_t before = h.log().size();
    server().SVF_GetUserInforFromServer();  // unreachable now: nothing is tried
    h.StepFrames(5);
    EXPECT_EQ(h.log().size(), before);
}
