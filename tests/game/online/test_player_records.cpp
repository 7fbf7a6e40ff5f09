/*
 * Tests how player records are parsed from JSON, written back as text and kept in the lists of the
 * client controller. The first tests call the PlayerRecords functions directly on small JSON texts
 * built by the helpers. The later ones use a fixture that puts preferences in memory and points
 * the content root at a temporary folder before it creates a ClientGameController, then feeds that
 * controller whole server answers. Refused input is checked by comparing a snapshot of lists,
 * ranks and own record taken before and after the call.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/assets/Resources.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/data/GameData.h"
#include "game/data/StoreKeys.h"
#include "game/online/ClientGameController.h"
#include "game/online/PlayerInfor.h"
#include "tests/support/Harness.h"

using PlayerRecords::EntryKind;
using PlayerRecords::Json;

namespace {

// Meant for text that is valid JSON; broken answers are tested as raw strings through
// PlayerRecords::ParseAnswer instead.
Json J(const std::string& text) {
    return Json::parse(text);
}

// The extra text is spliced in before the closing brace, so it has to bring its own leading comma.
// The level is fixed at 3, which gives a friend entry four score slots, for levels 0 to 3.
std::string Entry(int id, const std::string& extra = "") {
    return R"({"index_id":")" + std::to_string(id) + R"(","name":"P)" + std::to_string(id) +
           R"(","level":"3")" + extra + "}";
}

// Ids run upwards from firstId without gaps, so List(3, 400) holds 400, 401 and 402. A count of 0
// gives "[]".
std::string List(int count, int firstId = 1) {
    std::string out = "[";
    for (int i = 0; i < count; ++i) out += (i ? "," : "") + Entry(firstId + i);
    return out + "]";
}

}  // namespace

// --- single entries ---------------------------------------------------------------------------

TEST(PlayerEntry, MembersFollowTheReadingRules) {
    struct Case {
        const char* json;
        int32_t id, level, icon;
        const char* idFb;
        const char* name;
    };
    // The first two rows hold the same values once as texts and once as numbers and must give the
    // same record. Blanks around digits are ignored, so " 9 " reads as 9, but the number 7.0 is
    // not taken as whole and reads as 0. 99999999999 does not fit 32 bits and also gives 0 instead
    // of a truncated value.
    const Case cases[] = {
        {R"({"index_id":"12","level":"7","index_icon":"3","id_fb":"42","name":"Ann"})", 12, 7, 3, "42",
         "Ann"},
        {R"({"index_id":12,"level":7,"index_icon":3,"id_fb":42,"name":"Ann"})", 12, 7, 3, "42", "Ann"},
        // A numeric id written with its quotes inside the text still gives the bare id.
        {R"({"index_id":"12","id_fb":"\"42\""})", 12, 0, 0, "42", ""},
        // Missing integers and text that is no whole number read as 0; missing texts as "".
        {R"({"level":"7.5","index_icon":"x"})", 0, 0, 0, "", ""},
        {R"({"index_id":7.0,"level":" 9 "})", 0, 9, 0, "", ""},
        {R"({"index_id":"99999999999"})", 0, 0, 0, "", ""},
        {R"({"index_id":null,"id_fb":null})", 0, 0, 0, "", ""},
    };
    for (const Case& c : cases) {
        auto p = PlayerRecords::ReadEntry(J(c.json), EntryKind::Plain);
        // ASSERT, because the lines below dereference the result and an empty one must end the
        // test here.
        ASSERT_TRUE(p) << c.json;
        EXPECT_EQ(p->iIndex_Id, c.id) << c.json;
        EXPECT_EQ(p->iLevel, c.level) << c.json;
        EXPECT_EQ(p->iIndex_Icon, c.icon) << c.json;
        EXPECT_EQ(p->strId_Fb, c.idFb) << c.json;
        EXPECT_EQ(p->strName, c.name) << c.json;
    }
}

// An unreadable scalar falls back to a default, but an object or array in the place of a scalar
// refuses the entire entry. The entries are read as Friend because that kind expects level_score
// to be an array of objects: {} is no array, and the elements of [1,2] are no objects.
TEST(PlayerEntry, WronglyShapedEntriesAreRefused) {
    const char* bad[] = {
        R"([1,2])",
        R"("text")",
        R"({"index_id":{"a":1}})",
        R"({"name":["x"]})",
        R"({"level_score":{}})",
        R"({"level_score":[1,2]})",
    };
    for (const char* text : bad) EXPECT_FALSE(PlayerRecords::ReadEntry(J(text), EntryKind::Friend)) << text;
    // One byte above the limit refuses the entry; the name is not cut to fit.
    const std::string longName =
        R"({"name":")" + std::string(PlayerRecords::kMaxTextBytes + 1, 'a') + R"("})";
    EXPECT_FALSE(PlayerRecords::ReadEntry(J(longName), EntryKind::Plain));
}

// The array is indexed by level and has one slot more than the opened level, so level 10 gives 11
// slots, 0 to 10. Slots without a score hold -1. The entries for level 11 and level -1 fall
// outside and are dropped without refusing the record.
TEST(PlayerEntry, FriendScoresCoverLevelsUpToTheOpenedOne) {
    auto p = PlayerRecords::ReadEntry(J(R"({"level":"10","level_score":[
        {"level":"3","score":"500"},{"level":11,"score":900},{"level":"3","score":"650"},
        {"level":-1,"score":1},{"level":0,"score":"7"}]})"),
                                      EntryKind::Friend);
    ASSERT_TRUE(p);
    ASSERT_EQ(p->arrLevelScore.size(), 11u);
    std::vector<int32_t> expected(11, -1);
    expected[0] = 7;
    expected[3] = 650;  // a later entry for the same level wins
    EXPECT_EQ(p->arrLevelScore, expected);

    // A level far past the last one does not make a huge array.
    auto huge = PlayerRecords::ReadEntry(J(R"({"level":2000000000})"), EntryKind::Friend);
    // The size is capped at kOwnScoreEntries before it is used, so a level of two billion neither
    // fails nor allocates that many slots.
    ASSERT_TRUE(huge);
    EXPECT_EQ(huge->arrLevelScore.size(), size_t(PlayerRecords::kOwnScoreEntries));
}

// The player's own scores come as one comma-separated text, not as the array of objects used for
// friends, and unplayed levels are 0 here instead of -1. The result has 3001 slots however short
// the text is, so code can index levels up to 3000 directly.
TEST(PlayerEntry, OwnScoreTextAlwaysCoversEveryLevel) {
    auto scores = [](const std::string& text) {
        return PlayerRecords::ReadEntry(J(R"({"index_id":"5","level_score":)" + text + "}"), EntryKind::Own);
    };
    // Position in the text is the level: the second number, 1200, belongs to level 1 and the
    // fourth, 5350, to level 3. From slot 4 on the array is filled with zeros.
    auto four = scores(R"("0,1200,0,5350")");
    ASSERT_TRUE(four);
    ASSERT_EQ(four->arrLevelScore.size(), 3001u);
    EXPECT_EQ(four->arrLevelScore[1], 1200);
    EXPECT_EQ(four->arrLevelScore[3], 5350);
    EXPECT_EQ(four->arrLevelScore[4], 0);

    // The text starts with a value for level 0, so 3001 numbers are needed to reach level 3000.
    std::string full = "0";
    for (int i = 1; i <= 3000; ++i) full += "," + std::to_string(i);
    auto all = scores("\"" + full + "\"");
    ASSERT_TRUE(all);
    ASSERT_EQ(all->arrLevelScore.size(), 3001u);
    EXPECT_EQ(all->arrLevelScore[3000], 3000);

    // An empty text and null both mean no scores yet and are accepted, unlike an empty piece
    // between two commas, which is refused below.
    for (const char* empty : {R"("")", "null"}) {
        auto none = scores(empty);
        ASSERT_TRUE(none) << empty;
        EXPECT_EQ(none->arrLevelScore, std::vector<int32_t>(3001, 0)) << empty;
    }
    // One bad piece refuses the record as a whole. The overflowing number fails here, although the
    // same number in a plain integer member reads as 0. An array or a bare number is the wrong
    // shape for this kind of record.
    for (const char* bad : {R"("1,x,3")", R"("1,,3")", R"("1,99999999999")", "[1,2]", "12"})
        EXPECT_FALSE(scores(bad)) << bad;
}

// A badly formed secret does not refuse the record; the member is left empty and the rest is kept.
// The accepted sample is 32 lower-case hex digits, while the others are in upper case, too short,
// or end in a letter beyond f.
TEST(PlayerEntry, TheSecretIsKeptOnlyWhenItLooksLikeOne) {
    const std::string good = "0123456789abcdef0123456789abcdef";
    auto p = PlayerRecords::ReadEntry(J(R"({"index_id":1,"player_secret":")" + good + "\"}"), EntryKind::Own);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->strPlayerSecret, good);
    for (const char* bad : {"0123456789ABCDEF0123456789ABCDEF", "abc", "0123456789abcdef0123456789abcdeg"}) {
        auto q = PlayerRecords::ReadEntry(J(R"({"index_id":1,"player_secret":")" + std::string(bad) + "\"}"),
                                          EntryKind::Own);
        ASSERT_TRUE(q) << bad;
        EXPECT_EQ(q->strPlayerSecret, "") << bad;
    }
}

// --- texts --------------------------------------------------------------------------------------

TEST(PlayerRecordText, TheLocalCopyWritesEveryMemberAsAStringInOrder) {
    PlayerInfor me;
    me.iIndex_Id = 12;
    // The quotes are part of the stored id here; the written copy has to drop them, where the
    // quotes inside the name are escaped and kept.
    me.strId_Fb = "\"4242\"";
    me.strCountry_Code = "de";
    me.strName = "Ann \"the\" Baker";
    me.iLevel = 7;
    me.iStar = 15;
    me.iCoin = 230;
    me.iIndex_Icon = 4;
    me.arrLevelScore = {0, 1200, 0, 5350};
    // The comparison is exact, so member order and the blank after each comma between members
    // count. With no secret set, the text ends after level_score and has no player_secret member
    // at all.
    EXPECT_EQ(PlayerRecords::OwnRecordJson(me),
              R"({"index_id":"12", "id_fb":"4242", "country_code":"de", "name":"Ann \"the\" Baker", )"
              R"("level":"7", "star":"15", "coin":"230", "index_icon":"4", "level_score":"0,1200,0,5350"})");
    me.strPlayerSecret = "0123456789abcdef0123456789abcdef";
    const std::string withSecret = PlayerRecords::OwnRecordJson(me);
    EXPECT_NE(withSecret.find(R"(, "player_secret":"0123456789abcdef0123456789abcdef"})"), std::string::npos);
    // The copy reads back as the same record.
    auto back = PlayerRecords::ReadEntry(J(withSecret), EntryKind::Own);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->strName, me.strName);
    // Compared with the bare id and not with me.strId_Fb, since the quotes do not survive writing
    // and reading.
    EXPECT_EQ(back->strId_Fb, "4242");
    EXPECT_EQ(back->iLevel, 7);
    EXPECT_EQ(back->arrLevelScore[3], 5350);
    EXPECT_EQ(back->strPlayerSecret, me.strPlayerSecret);
}

TEST(PlayerRecordText, LevelScoresAndIdListsJoinWithCommas) {
    EXPECT_EQ(PlayerRecords::ArrayLevel2String({0, 1200, 0, 5350}), "0,1200,0,5350");
    EXPECT_EQ(PlayerRecords::StringLevel2Array("0,1200,-3"), (std::vector<int32_t>{0, 1200, -3}));
    // Counts the elements and not the commas: three commas give 4.
    EXPECT_EQ(PlayerRecords::CountElementOfStringArr("0,1,2,3"), 4);
    PlayerList players;
    for (int id : {12, 34, 56}) {
        players.push_back(std::make_shared<PlayerInfor>());
        players.back()->iIndex_Id = id;
    }
    // Commas stand only between ids, so one player gives the bare id and an empty list gives an
    // empty text.
    EXPECT_EQ(PlayerRecords::IdListText(players), "12,34,56");
    EXPECT_EQ(PlayerRecords::IdListText({players[0]}), "12");
    EXPECT_EQ(PlayerRecords::IdListText({}), "");
}

// --- the controller ------------------------------------------------------------------------------

class ClientRecords : public ::testing::Test {
protected:
    // The content root must point at the test folder before the component is added: the flag and
    // avatar test reads the controller's art lists without any call that would load them later.
    void SetUp() override {
        engine::PlayerPrefs::UseMemory();
        // A content folder of our own: three flags and two avatars.
        m_content = h.dataDir() / "content";
        // Medal1 lies beside the avatars to show that other art in that folder is not counted as
        // an avatar. The flags are created out of alphabetical order so that sorting can be seen.
        for (const char* f :
             {"Art/FlagsCountry/de.svg", "Art/FlagsCountry/ae.svg", "Art/FlagsCountry/zz.svg",
              "Art/Avatars/Avatar1.svg", "Art/Avatars/Avatar2.svg", "Art/Avatars/Medal1.svg"}) {
            std::filesystem::create_directories((m_content / f).parent_path());
            // The stream is a temporary, so the file is written and closed by the end of this
            // statement, before the controller looks for it.
            std::ofstream(m_content / f) << "<svg/>";
        }
        m_oldRoot = engine::Resources::ContentRoot();
        engine::Resources::SetContentRoot(m_content);
        client = engine::GameObject::Create("Client")->AddComponent<ClientGameController>();
    }
    // The content root is not part of the fixture, so the earlier value is put back; otherwise
    // following tests would look for their art in this folder.
    void TearDown() override {
        engine::Resources::SetContentRoot(m_oldRoot);
        engine::PlayerPrefs::Close();
    }
    // Everything the lists hold, as ids, to compare before and after a refused answer.
    std::vector<std::vector<int32_t>> Snapshot() const {
        // Each list becomes one row of ids in list order, followed by a row of ranks and a row
        // with the own record's id, level and score count. A list or rank has to be named here for
        // a change in it to show up in the comparison.
        std::vector<std::vector<int32_t>> out;
        for (const PlayerList* l : {&client->pList_UserFriends, &client->pList_UserFriends_5RandomActive,
                                    &client->pList_UserRecommend, &client->pList_UserWaitForAccept,
                                    &client->pList_UserTop10Level_Day, &client->pList_UserTop10Star_Day,
                                    &client->pList_UserTop10Coin_Day, &client->pList_UserTop10Level_Week,
                                    &client->pList_UserTop10Level_AllTime}) {
            out.emplace_back();
            for (const PlayerRef& p : *l) out.back().push_back(p->iIndex_Id);
        }
        out.push_back({client->m_iUserLevelRank, client->m_iUserStarRank, client->m_iUserCoinRank,
                       client->m_iUserLevelRank_Week});
        out.push_back(
            {client->pMe->iIndex_Id, client->pMe->iLevel, int32_t(client->pMe->arrLevelScore.size())});
        return out;
    }

    testing_support::Harness h;
    ClientGameController* client = nullptr;
    std::filesystem::path m_content, m_oldRoot;
};

TEST_F(ClientRecords, FirstStartOfflineGivesTheEmptyDefaultRecord) {
    // A null pointer stands for having no record to read. With nothing stored, this succeeds and
    // fills in defaults instead of reporting a failure.
    ASSERT_TRUE(client->SetPlayerInfor_Me_FromJson(nullptr));
    const PlayerInfor& me = *client->pMe;
    EXPECT_EQ(me.iIndex_Id, 0);
    EXPECT_EQ(me.strCountry_Code, "rd");
    EXPECT_EQ(me.strName, "Player_00000");
    EXPECT_EQ(me.iLevel, 1);
    EXPECT_EQ(me.iIndex_Icon, 1);
    EXPECT_EQ(me.arrLevelScore, std::vector<int32_t>(3001, 0));
    ASSERT_TRUE(me.spriteAvata);
    // Icon numbers start at 1, so the default icon 1 is the first avatar.
    EXPECT_EQ(me.spriteAvata->path, "Art/Avatars/Avatar1.svg");
}

TEST_F(ClientRecords, FriendsAndRankingsAnswerAppendsEveryList) {
    const std::string answer =
        R"({"ListUserRecommend":)" + List(12, 100) +
        R"(,"ListUserFriends":[],"ListUserFriends_5RandomActive":)" + List(5, 200) +
        R"(,"ListUserWaitForAcceptFriends":)" + List(2, 300) + R"(,"ListUserTopLevel":)" + List(3, 400) +
        R"(,"ListUserTopStar":)" + List(1, 500) +
        R"(,"ListUserTopCoin":[],"UserLevelRank":"4","UserStarRank":9,"UserCoinRank":"x"})";
    // The empty friends list is what lets the five random active players in. The top lists without
    // a period in their key go into the lists ending in _Day.
    ASSERT_TRUE(client->SetPlayerInfor_All_FromJson(J(answer)));
    EXPECT_EQ(client->pList_UserRecommend.size(), 10u);  // the first 10 of 12
    // The ids start at 100, so the tenth and last one kept is 109; 110 and 111 are dropped.
    EXPECT_EQ(client->pList_UserRecommend.back()->iIndex_Id, 109);
    EXPECT_EQ(client->pList_UserFriends_5RandomActive.size(), 5u);
    EXPECT_EQ(client->pList_UserWaitForAccept.size(), 2u);
    EXPECT_EQ(client->pList_UserTop10Level_Day.size(), 3u);
    EXPECT_EQ(client->m_iUserLevelRank, 4);
    EXPECT_EQ(client->m_iUserStarRank, 9);
    // An unreadable rank such as "x" becomes 0 and does not refuse the answer.
    EXPECT_EQ(client->m_iUserCoinRank, 0);
    EXPECT_TRUE(h.LogContains("==========index_id: 301"));

    // A second answer appends; with one friend the random players are left out.
    const std::string second = R"({"ListUserFriends":[)" +
                               Entry(7, R"(,"level_score":[{"level":2,"score":40}])") +
                               R"(],"ListUserFriends_5RandomActive":)" + List(5, 600) + "}";
    // Lists without a key in this answer stay as they were, so the recommendations remain at 10.
    // The random players remain the five from the first answer, where appending would have made
    // ten.
    ASSERT_TRUE(client->SetPlayerInfor_All_FromJson(J(second)));
    ASSERT_EQ(client->pList_UserFriends.size(), 1u);
    // The entry has level 3, hence four slots, and only level 2 has a score.
    EXPECT_EQ(client->pList_UserFriends[0]->arrLevelScore, (std::vector<int32_t>{-1, -1, 40, -1}));
    EXPECT_EQ(client->pList_UserFriends_5RandomActive.size(), 5u);
    EXPECT_EQ(client->pList_UserRecommend.size(), 10u);
}

TEST_F(ClientRecords, RankingAnswersReplaceTheirLists) {
    // A leftover player that must be gone afterwards: the list ends up with 2 players and starts
    // with id 10. The answers in the test above append instead.
    client->pList_UserTop10Level_Week.push_back(std::make_shared<PlayerInfor>());
    ASSERT_TRUE(
        client->ProgressData_Top10Week_FromJson(J(R"({"ListUserTopLevel_Week":)" + List(2, 10) +
                                                  R"(,"UserLevelRank_Week":3,"UserCoinRank_Week":"8"})")));
    ASSERT_EQ(client->pList_UserTop10Level_Week.size(), 2u);
    EXPECT_EQ(client->pList_UserTop10Level_Week[0]->iIndex_Id, 10);
    EXPECT_EQ(client->m_iUserLevelRank_Week, 3);
    EXPECT_EQ(client->m_iUserCoinRank_Week, 8);
    ASSERT_TRUE(client->ProgressData_Top10AllTime_FromJson(
        J(R"({"ListUserTopStar_AllTime":)" + List(4, 20) + R"(,"UserStarRank_AllTime":1})")));
    EXPECT_EQ(client->pList_UserTop10Star_AllTime.size(), 4u);
    EXPECT_EQ(client->m_iUserStarRank_AllTime, 1);
    // The answer has no such key, and the list stays empty.
    EXPECT_TRUE(client->pList_UserTop10Level_AllTime.empty());
}

TEST_F(ClientRecords, ABadAnswerChangesNothing) {
    // Fills lists, a rank and the own record first, so that the snapshot has contents that a
    // partly applied answer would alter.
    ASSERT_TRUE(client->SetPlayerInfor_All_FromJson(J(R"({"ListUserRecommend":)" + List(2) +
                                                      R"(,"ListUserTopLevel":)" + List(1, 50) +
                                                      R"(,"UserLevelRank":2})")));
    ASSERT_TRUE(client->SetPlayerInfor_Me_FromJson(nullptr));
    const auto before = Snapshot();
    // Each answer is good up to one wrong part, which must not leave the good parts applied.
    const std::string bad[] = {
        R"({"ListUserRecommend":)" + List(3, 10) + R"(,"ListUserFriends":{"a":1}})",
        R"({"ListUserRecommend":)" + List(3, 10) + R"(,"ListUserTopStar":[1]})",
        R"({"ListUserTopLevel":)" + List(3, 10) + R"(,"UserLevelRank":[3]})",
        R"({"ListUserFriends":[)" + Entry(9, R"(,"level_score":"1,2")") + "]}",
        R"({"ListUserTopCoin":)" + List(int(PlayerRecords::kMaxListEntries) + 1) + "}",
    };
    // The fourth answer gives a friend's scores in the text form that belongs to the own record.
    // The last one is a single entry over the list limit and is refused, where a long but
    // permitted list is cut to its first 10.
    for (const std::string& text : bad) {
        EXPECT_FALSE(client->SetPlayerInfor_All_FromJson(J(text))) << text;
        EXPECT_EQ(Snapshot(), before) << text;
    }
    EXPECT_FALSE(client->ProgressData_Top10Week_FromJson(
        J(R"({"ListUserTopLevel_Week":)" + List(2) + R"(,"ListUserTopStar_Week":"x"})")));
    EXPECT_FALSE(client->SetPlayerInfor_FriendsList_FromJson(J(R"({"ListUserFriends":[[]]})")));
    // The temporary JSON value lives until the end of the full expression, so the pointer stays
    // valid during the call.
    EXPECT_FALSE(client->SetPlayerInfor_Me_FromJson(
        &static_cast<const Json&>(J(R"({"index_id":5,"level_score":"1,a"})"))));
    EXPECT_EQ(Snapshot(), before);

    // Texts that are no JSON object are refused before any reader sees them, with one line.
    for (const char* text : {"", "404", "[1,2]", "{\"ListUserFriends\":[", "\"x\""}) {
        // Cleared for each text, so that the count of one line belongs to this call alone.
        h.ClearLog();
        EXPECT_FALSE(PlayerRecords::ParseAnswer(text, "test")) << text;
        EXPECT_EQ(h.log().size(), 1u) << text;
    }
    EXPECT_FALSE(PlayerRecords::ParseAnswer(std::string(PlayerRecords::kMaxAnswerBytes + 1, ' '), "test"));
}

TEST_F(ClientRecords, ALoadedRecordKeepsTheSecretItAlreadyHad) {
    const std::string secret = "0123456789abcdef0123456789abcdef";
    Json registered = J(R"({"index_id":"8","name":"Bo","player_secret":")" + secret + "\"}");
    ASSERT_TRUE(client->SetPlayerInfor_Me_FromJson(&registered));
    Json older = J(R"({"index_id":"8","name":"Bo2"})");
    // The second record has no secret, so the one in memory is carried over while the name is
    // replaced. Losing it would leave later requests that send the secret without one.
    ASSERT_TRUE(client->SetPlayerInfor_Me_FromJson(&older));
    EXPECT_EQ(client->pMe->strName, "Bo2");
    EXPECT_EQ(client->pMe->strPlayerSecret, secret);
    client->SavePlayerInfor2Client_DataMe();
    EXPECT_NE(StoreKeys::JSON_PLAYER_INFOR_ME.Get().find(secret), std::string::npos);
}

TEST_F(ClientRecords, ANewBestScoreGoesIntoTheRecordWithTheLevelOpenedAtThatMoment) {
    auto* data = engine::GameObject::Create("GameData")->AddComponent<GameData>();
    data->SaveOpendedLevel(12);
    // The star total is the sum over the saved levels: 2 for level 3 and 3 for level 12 make the 5
    // expected below.
    data->SaveLevelStatistics(3, 900, 2);
    data->SaveLevelStatistics(12, 4800, 3);
    data->SavePlayerCoin(77);
    // No record was ever loaded (registration still pending): the result is kept anyway.
    client->SaveLevelMeStatic(12, 4800);
    // Opening level 13 afterwards must not alter the record, which took over level 12 when the
    // score was saved.
    data->SaveOpendedLevel(13);
    const PlayerInfor& me = *client->pMe;
    EXPECT_EQ(me.arrLevelScore.size(), 3001u);
    EXPECT_EQ(me.arrLevelScore[12], 4800);
    EXPECT_EQ(me.iLevel, 12);
    EXPECT_EQ(me.iStar, 5);
    auto stored = J(StoreKeys::JSON_PLAYER_INFOR_ME.Get());
    EXPECT_EQ(stored["level"], "12");
    EXPECT_EQ(stored["star"], "5");
    // 3001 is one past the last index of the score array. Bad levels are logged and write nothing
    // outside it.
    for (int bad : {0, -4, 3001}) {
        client->SaveLevelMeStatic(bad, 10);
        EXPECT_TRUE(h.LogContains("no level " + std::to_string(bad))) << bad;
    }
}

TEST_F(ClientRecords, PickingAndAnsweringPlayersMovesThemBetweenLists) {
    ASSERT_TRUE(client->SetPlayerInfor_All_FromJson(
        J(R"({"ListUserRecommend":[)" + Entry(4) + "," + Entry(5) + "," + Entry(4) +
          R"(],"ListUserWaitForAcceptFriends":[)" + Entry(8) + "," + Entry(9) + "," + Entry(8) + "]}")));
    int friendsChanged = 0;
    // The event is static and the handler refers to a local counter, so it has to be removed
    // before the test returns.
    const auto id = ClientGameController::OnChangeFriends.Add([&] { ++friendsChanged; });
    client->RemoveUserFromListRecommend(4);
    // No player has this id, so nothing moves and the list of chosen players stays at one.
    client->RemoveUserFromListRecommend(77);
    ASSERT_EQ(client->pList_UserAddFriends.size(), 1u);
    EXPECT_EQ(client->pList_UserAddFriends[0]->iIndex_Id, 4);
    ASSERT_EQ(client->pList_UserRecommend.size(), 2u);  // only the first player with that id moved
    client->RemoveUserFromListWaitAccept(8);
    // All entries with the id go here: 8, 9, 8 leaves one player. The recommendations lose just
    // the first match, so 4, 5, 4 leaves two.
    EXPECT_EQ(client->GET_NumberWaitForAccept(), 1);
    // The handler was added before all three removals, so together they raise the event once.
    EXPECT_EQ(friendsChanged, 1);
    ClientGameController::OnChangeFriends.Remove(id);
}

TEST_F(ClientRecords, FlagsAndAvatarsComeFromTheArtFolders) {
    EXPECT_EQ(client->arrNamesFlag, (std::vector<std::string>{"ae", "de", "zz"}));
    ASSERT_TRUE(client->Flag_NameToSprite("de"));
    EXPECT_EQ(client->Flag_NameToSprite("de")->path, "Art/FlagsCountry/de.svg");
    EXPECT_EQ(client->Flag_NameToSprite("rd")->path, "Art/FlagsCountry/zz.svg");  // no country: the last flag
    // The lookup is case-sensitive, so country codes have to be in lower case before they get
    // here.
    EXPECT_FALSE(client->Flag_NameToSprite("DE"));
    EXPECT_FALSE(client->Flag_NameToSprite(""));
    ASSERT_EQ(client->arrSpriteAvatarOffline.size(), 2u);
    EXPECT_EQ(client->AvatarSprite(2)->path, "Art/Avatars/Avatar2.svg");
    // Two avatars make 1 and 2 the valid numbers; anything outside gives no sprite instead of a
    // clamped one.
    for (int outside : {0, 3, -1}) EXPECT_FALSE(client->AvatarSprite(outside)) << outside;
}
