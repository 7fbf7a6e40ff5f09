// The score server's client: the hash, the signed addresses, and how the own-score answer is
// reconciled with the local best.
#include <string>
#include <vector>

#include "game/online/WWWServer.h"
#include "tests/game/online/OnlineFixture.h"
#include "tests/support/LoopbackServer.h"

using testing_support::LoopbackServer;

TEST(ScoreHash, IsTheMd5OfTheTextInLowerCaseHex) {
    // The last text has 80 characters, more than one 64-byte MD5 block, so it also covers carrying
    // the state from one block to the next.
    const std::pair<const char*, const char*> vectors[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (auto [text, hash] : vectors) EXPECT_EQ(WWWServer::Md5Sum(text), hash) << text;
}

class ScoreServerTest : public OnlineTest {
protected:
    LoopbackServer web;
    WWWServer* www = nullptr;

    // The address and key have to be in the configuration before StartOnline, and www can be
    // fetched only after it. A test that changes the address later must call www->Configured().
    void SetUp() override {
        OnlineTest::SetUp();
        config->strScoreServerURL = web.Url("");
        config->strScoreSecretKey = "s3cr3t";
        StartOnline();
        www = WWWServer::instance;
    }
    // Runs a routine on the score client until it ends.
    void Run(engine::Routine routine) {
        // Returns when the scheduler no longer runs the coroutine, so both the answer and any
        // follow-up request made by the routine are done. A failed ASSERT leaves just this helper;
        // the calling test goes on.
        const auto c = www->StartCoroutine(std::move(routine));
        ASSERT_TRUE(RunUntil([&] { return !engine::Scheduler::Current()->IsRunning(c); }));
    }
    std::vector<std::string> Paths() const {
        std::vector<std::string> out;
        for (const auto& r : web.Requests()) out.push_back(r.path);
        return out;
    }
};

TEST_F(ScoreServerTest, RequestsCarryTheirValuesAndTheSignatureInOrder) {
    // Both kinds of score query sign only the level followed by the key, which is why they share
    // one hash.
    const std::string hash7 = WWWServer::Md5Sum("7s3cr3t");
    // A posted score signs id, level and score run together without separators, then the key:
    // 1234, 7 and 5600 give 123475600.
    Run(www->PostScoreStar("1234", 7, 5600, 2));
    // The id is percent-encoded, so its blank and ampersand cannot break up the query. Several ids
    // are joined with underscores into one value.
    Run(www->GetMyScoreStar("a b&c", 7));
    Run(www->GetFriendScoresStars({"11", "22", "33"}, 7));
    EXPECT_EQ(Paths(),
              (std::vector<std::string>{
                  "/orchard_pop_trail/score/addscore.php?fb_id=1234&level=7&score=5600&star=2&hash=" +
                      WWWServer::Md5Sum("123475600s3cr3t"),
                  "/orchard_pop_trail/score/getscore.php?fb_ids=a%20b%26c&level=7&hash=" + hash7,
                  "/orchard_pop_trail/score/getscore.php?fb_ids=11_22_33&level=7&hash=" + hash7,
              }));
    for (const auto& r : web.Requests()) EXPECT_EQ(r.method, "GET");
}

TEST_F(ScoreServerTest, TheOwnScoreIsReconciledWithTheLocalBest) {
    struct Case {
        const char* answer;
        int localScore, localStar;
        bool posts;              // the local best goes to the server
        int myScore, keptScore;  // afterwards: myScore and the local best
    };
    // A usable answer has three parts split by underscores; the second is the score and the third
    // the stars. A lone number, a score that is no number and a star count of 9 are all
    // unreadable, which leaves myScore at the -1 set before the call.
    const Case cases[] = {
        {"", 0, 0, false, 0, 0},                  // nothing anywhere: nothing posted
        {"", 900, 2, true, 900, 900},             // only here: posted
        {"x_900_2", 900, 2, false, 900, 900},     // the same: nothing
        {"x_500_1", 900, 2, true, 900, 900},      // the server is behind: it gets ours
        {"x_1500_3", 900, 2, false, 1500, 1500},  // the server is ahead: we take its result
        {"x_abc_3", 900, 2, false, -1, 900},      // unreadable: nothing changes
        {"1500", 900, 2, false, -1, 900},
        {"x_1500_9", 900, 2, false, -1, 900},
    };
    int level = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        // Each case gets a level of its own, because saved local bests stay in data and would leak
        // into the next row.
        ++level;
        if (c.localScore > 0) data->SaveLevelStatistics(level, c.localScore, c.localStar);
        web.Answer("/orchard_pop_trail/score/getscore.php", {200, c.answer, "text/plain"});
        www->myScore = -1;
        const size_t before = web.Requests().size();
        Run(www->GetMyScoreStar("42", level));
        const auto requests = web.Requests();
        // The query itself accounts for one request; anything beyond it is the local best being
        // posted.
        const bool posted = requests.size() > before + 1;
        EXPECT_EQ(posted, c.posts);
        if (posted) {
            // Cut off before the hash, whose value is checked in the test of the signatures.
            EXPECT_EQ(requests.back().path.substr(0, requests.back().path.find("&hash")),
                      "/orchard_pop_trail/score/addscore.php?fb_id=42&level=" + std::to_string(level) +
                          "&score=" + std::to_string(c.localScore) + "&star=" + std::to_string(c.localStar));
        }
        EXPECT_EQ(www->myScore, c.myScore);
        EXPECT_EQ(data->GetLevelScore(level), c.keptScore);
    }
}

TEST_F(ScoreServerTest, FriendScoresAppendOnlyWholeAnswers) {
    // Pairs are separated by blanks. The empty piece between two blanks and "_7", which has no id,
    // are skipped, and the pairs around them are kept.
    web.Answer("/orchard_pop_trail/score/getscore.php", {200, "11_500  _7 22_800", "text/plain"});
    Run(www->GetFriendScoresStars({"11", "22"}, 3));
    const std::vector<std::pair<uint64_t, uint64_t>> two{{11, 500}, {22, 800}};
    EXPECT_EQ(www->friendScores, two);
    // One unreadable pair drops the whole answer, even the good 11_500 in front of it. The last
    // text has an id too large for 64 bits.
    for (const char* bad : {"11_500 zz_1", "11_500 33", "11_-5", "99999999999999999999_1"}) {
        web.Answer("/orchard_pop_trail/score/getscore.php", {200, bad, "text/plain"});
        Run(www->GetFriendScoresStars({"11"}, 3));
        EXPECT_EQ(www->friendScores, two) << bad;
    }
    web.Answer("/orchard_pop_trail/score/getscore.php", {200, "18446744073709551615_1", "text/plain"});
    Run(www->GetFriendScoresStars({"11"}, 3));
    // The largest unsigned 64-bit id still fits. It is read with back() because answers are
    // appended to the scores already there.
    EXPECT_EQ(www->friendScores.back().first, 18446744073709551615ull);
}

TEST_F(ScoreServerTest, FailuresAreLoggedWithoutTheServersAddress) {
    web.Answer("/orchard_pop_trail/score/getscore.php", {500, "oops", "text/plain"});
    data->SaveLevelStatistics(4, 300, 1);
    Run(www->GetMyScoreStar("42", 4));
    // After a failed query the local best serves as the player's score.
    EXPECT_EQ(www->myScore, 300);
    EXPECT_TRUE(h.LogContains("There was an error getting my high score: status 500"));
    std::string closed;
    {
        // The server is destroyed at the end of this block, which leaves an address where nothing
        // listens any more.
        LoopbackServer gone;
        closed = gone.Url("");
    }
    config->strScoreServerURL = closed;
    // Makes the client take over the address changed on the line above.
    www->Configured();
    Run(www->PostScoreStar("42", 4, 300, 1));
    EXPECT_TRUE(h.LogContains("There was an error posting the high score: "));
    // Goes through the whole log, since error texts from the transport could carry the address or
    // the key along.
    for (const std::string& line : h.log()) {
        EXPECT_EQ(line.find("127.0.0.1"), std::string::npos) << line;
        EXPECT_EQ(line.find("s3cr3t"), std::string::npos) << line;
    }
}

TEST_F(ScoreServerTest, ALoggedInPlayersNewBestAlsoGoesToTheScoreServer) {
    data->SaveLevelStatistics(6, 2500, 3);
    engine::GameServer::Current().SaveLevelMeStatic(6,
                                                    2500);  // not logged in: the score server hears nothing
    // The social network id is what makes the player count as logged in here; until now it was
    // empty.
    client().pMe->strId_Fb = "777";
    engine::GameServer::Current().SaveLevelMeStatic(6, 2500);
    ASSERT_TRUE(RunUntil([&] { return !web.Requests().empty(); }));
    // The condition never holds, so this just keeps things running for a while. A late request
    // from the first, logged-out save would arrive now and break the count below.
    RunUntil([] { return false; }, 10);
    ASSERT_EQ(web.Requests().size(), 1u);
    EXPECT_EQ(web.Requests()[0].path.substr(0, web.Requests()[0].path.find("&hash")),
              "/orchard_pop_trail/score/addscore.php?fb_id=777&level=6&score=2500&star=3");
}
