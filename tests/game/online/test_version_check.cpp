// The version check, the promoted-app list and its tables, and the update prompt's rules.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "game/data/StoreKeys.h"
#include "game/online/ControllerServer.h"
#include "tests/game/online/OnlineFixture.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/Services.h"

using testing_support::LoopbackServer;

namespace {

// Runs the game's real online start against a loopback web server. A test sets the answers for the
// version and list requests, starts the online layer, lets frames pass until the app tables are
// ready or a request error is logged, then checks the stored keys and the tables. What a start
// stores outlives the controller object, so a test can destroy that object and start again to see
// what the next run would do. The update prompt's rules are checked against the server version
// that such a start has loaded.
const std::string kList = R"({"data":[
    {"index":1,"package":"org.sweetfall.game","name":"Sweetfall","version":"1.2.0","version_code":"15","ads_power":1},
    {"index":2,"package":"null","name":"gone","ads_power":1,"ads_native":1},
    {"index":3,"package":"com.example.a","name":"Ant","description":"dig","ads_power":"2"},
    {"index":4,"package":"com.example.b","name":"Bee","description":"buzz","ads_native":1},
    {"index":5,"package":"com.example.c","name":"Cat","ads_power":0,"ads_native":0}]})";

}  // namespace

class VersionCheckTest : public OnlineTest {
protected:
    LoopbackServer web;
    void SetUp() override {
        OnlineTest::SetUp();
        config->strGameServerURL = web.Url("");
        StoreKeys::COUNTRY_CODE.Set("it");
        StoreKeys::FIRST_TIME_OPEN_APP_GAME_SERVER.Set("not_first_time");
        StoreKeys::JSON_PLAYER_INFOR_ME.Set(R"({"index_id":"3"})");
    }
    ControllerServer& cs() { return *ControllerServer::Instance; }
    bool Asked(const std::string& path) const {
        for (const auto& r : web.Requests())
            if (r.path == path) return true;
        return false;
    }
    void StartAndSettle() {
        StartOnline();
        // A failed ASSERT leaves only this helper, so the calling test still runs on to its own
        // checks.
        ASSERT_TRUE(RunUntil([&] { return cs().m_bTablesReady || h.LogContains("Error when request"); }));
    }
};

TEST_F(VersionCheckTest, TheFirstStartStoresTheBuiltInListAndANewerServerListReplacesIt) {
    struct Case {
        const char* version;
        bool downloads;
        float storedVersion;
    };
    // The built-in list counts as version 2.9, and only a strictly greater number causes a
    // download: 2.9 keeps the stored list, 3.0 replaces it. The number may also come as text, as
    // "3.5" does.
    const Case cases[] = {
        {R"({"version":{"ver":2.9}})", false, 2.9f},
        {R"({"version":{"ver":"2.5"}})", false, 2.9f},
        {R"({"version":{"ver":3.0}})", true, 3.0f},
        {R"({"version":{"ver":"3.5"}})", true, 3.5f},
        {R"({"version":"3.0"})", false, 2.9f},  // no number: 0
        {"nonsense", false, 2.9f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        // Clears the store so that every case is a first start. This also wipes what SetUp wrote,
        // so the country code is set again.
        engine::PlayerPrefs::DeleteAll();
        StoreKeys::COUNTRY_CODE.Set("it");
        web.Answer("/GetVersion.php", {200, c.version});
        web.Answer("/GetListApp.php", {200, kList});
        StartAndSettle();
        EXPECT_EQ(StoreKeys::OPEN_APP_FIRST_TIME.Get(), "No");
        EXPECT_FLOAT_EQ(StoreKeys::VERSION.Get(), c.storedVersion);
        // Comparing two booleans checks both directions: where no download is due, the stored list
        // must differ from the server's.
        EXPECT_EQ(StoreKeys::DATA_LIST_APP.Get() == kList, c.downloads);
        EXPECT_EQ(StoreKeys::DATA_LIST_APP.Get() == DataManager::strDefaultData, !c.downloads);
        EXPECT_TRUE(cs().m_bTablesReady);
        // The controller must go before the next case, so that the next start builds its state
        // anew.
        engine::GameObject::DestroyImmediate(ServerGameController::Instance->gameObject());
        h.StepFrames(1);
    }
}

TEST_F(VersionCheckTest, TheTablesTakeTheirAppsAndTheGamesOwnVersion) {
    web.Answer("/GetVersion.php", {200, R"({"version":{"ver":9}})"});
    web.Answer("/GetListApp.php", {200, kList});
    StartAndSettle();
    auto names = [](const auto& table) {
        std::vector<std::string> out;
        for (const auto& r : table) out.push_back(r.strName);
        return out;
    };
    // The game's own entry is listed among more games but offered in neither dialog.
    EXPECT_EQ(names(cs().m_pStructItemMG), (std::vector<std::string>{"Sweetfall", "Ant", "Bee", "Cat"}));
    // Ant's ads_power is the text "2" and still counts as set, while Cat's 0 does not. The game's
    // own entry has the flag too but is left out because of its package.
    EXPECT_EQ(names(cs().m_pStructItemAG), (std::vector<std::string>{"Ant"}));
    EXPECT_EQ(names(cs().m_pStructItemNAV), (std::vector<std::string>{"Bee"}));
    // Index 2 is the fourth entry of the list: the one whose package is the text "null" is
    // dropped, which moves Bee up and leaves four of five.
    EXPECT_EQ(cs().m_pStructItemMG[2].strDescription, "buzz");
    EXPECT_EQ(cs().m_pStructItemMG[2].strPack, "com.example.b");
    EXPECT_EQ(cs().iCountSS_MG, 4);
    EXPECT_EQ(cs().m_strServerVersion_AND, "1.2.0");
    // The list gives the code as the text "15"; the table side holds it as a number.
    EXPECT_EQ(cs().m_iServerVersionCode_AND, 15);
}

TEST_F(VersionCheckTest, FailuresKeepTheStoredList) {
    // A broken list is neither stored nor used; the tables wait for the next run.
    web.Answer("/GetVersion.php", {200, R"({"version":{"ver":9}})"});
    // Valid JSON, but "data" is text where an array is needed.
    web.Answer("/GetListApp.php", {200, R"({"data":"x"})"});
    StartOnline();
    // StartAndSettle doesn't fit here, as the tables are expected to stay unready. The wait is for
    // the request itself.
    ASSERT_TRUE(RunUntil([&] { return Asked("/GetListApp.php"); }));
    // The condition is never true, so this simply lets time pass for the answer to be handled; the
    // result is ignored on purpose.
    RunUntil([] { return false; }, 20);
    EXPECT_EQ(StoreKeys::DATA_LIST_APP.Get(), DataManager::strDefaultData);
    EXPECT_FALSE(cs().m_bTablesReady);
    engine::GameObject::DestroyImmediate(ServerGameController::Instance->gameObject());

    // No version answer: the stored list serves.
    web.Answer("/GetVersion.php", {503, "busy"});
    // The store is not cleared in between, so this start finds the list that the first one left.
    StartAndSettle();
    EXPECT_EQ(cs().iCountSS_MG, 4);  // the built-in list
    EXPECT_EQ(StoreKeys::DATA_LIST_APP.Get(), DataManager::strDefaultData);
}

TEST_F(VersionCheckTest, WithoutAServerTheBuiltInListServesAndNothingIsAsked) {
    // Overrides the address from SetUp; with an empty one the start must settle without a single
    // request.
    config->strGameServerURL = "";
    StartAndSettle();
    EXPECT_TRUE(web.Requests().empty());
    EXPECT_EQ(cs().iCountSS_MG, 4);
    EXPECT_EQ(cs().iCountSS_AG, 2);
    EXPECT_EQ(cs().iCountSS_NAV, 2);
}

TEST_F(VersionCheckTest, TheUpdatePromptComparesVersionCodes) {
    web.Answer("/GetVersion.php", {200, R"({"version":{"ver":9}})"});
    web.Answer("/GetListApp.php",
               {200, R"({"data":[{"package":"org.sweetfall.game","version":"1.1.03","version_code":13}]})"});
    StartAndSettle();
    struct Case {
        const char* current;
        bool due;
        int behind;
    };
    // The code is the number after the dash, and the result is the server's 13 minus it: 13 - 11 =
    // 2 is due, 13 - 20 = -7 is not. A missing or unreadable code gives 0 rather than 13, so such
    // a build is never prompted.
    const Case cases[] = {{"1.1.01 - 11", true, 2},
                          {"1.1.03-13", false, 0},
                          {"1.2 - 20", false, -7},
                          {"1.0.0", false, 0},
                          {"1.0 - x", false, 0}};
    for (const Case& c : cases) {
        config->strAppVersion_AND = c.current;
        EXPECT_EQ(UpdateGameController::IsUpdateDue(), c.due) << c.current;
        EXPECT_EQ(UpdateGameController::VersionsBehind(), c.behind) << c.current;
    }
    EXPECT_EQ(UpdateGameController::ServerVersionText(), "1.1.03 - 13");
    EXPECT_EQ(UpdateGameController::PromptText("1.1.01 - 11"), "1.1.01 - 11");
    // Outer spaces are trimmed and the dash gets one space on each side, whatever the spacing of
    // the input.
    EXPECT_EQ(UpdateGameController::PromptText(" 1.1.01-11 "), "1.1.01 - 11");
    UpdateGameController::MarkShown();
    // The mark's key is made of the server's version and code, so another server version has a key
    // of its own.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("1.1.03_13", 0), 1);

    // The recording platform notes the address in `opened`, where the test can read it.
    auto* platform = testing_support::Install<engine::Platform, testing_support::RecordingPlatform>();
    config->strStorePageURL = "https://store.example/details";
    UpdateGameController::OnClickBtn_UPDATEGAME();
    EXPECT_EQ(platform->opened,
              (std::vector<std::string>{"https://store.example/details?id=org.sweetfall.game"}));
}

// Icons and screenshots come down once, enter their records, and are kept on disk for the next
// start; what is no picture, or no web address, leaves the default picture.
TEST_F(VersionCheckTest, DownloadedPicturesEnterTheirRecordsAndStayForTheNextStart) {
    // The length is given because the bytes contain zeros, at which a plain C string would end: 8
    // bytes of PNG signature, 4 of chunk length and 4 of chunk type make 16.
    const std::string png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    // Ant sets both flags and so enters all three tables; Bee and Cat set neither and are found
    // only among more games.
    const std::string list = R"({"data":[
        {"package":"com.example.a","name":"Ant","icon_url":")" +
                             web.Url("/a.png") + R"(","ss_url":")" + web.Url("/shot.png") +
                             R"(","ads_power":1,"ads_native":1},
        {"package":"com.example.b","name":"Bee","icon_url":")" +
                             web.Url("/b.png") + R"("},
        {"package":"com.example.c","name":"Cat","icon_url":"file:///etc/passwd"}]})";
    web.Answer("/GetVersion.php", {200, R"({"version":{"ver":9}})"});
    web.Answer("/GetListApp.php", {200, list});
    web.Answer("/a.png", {200, png});
    web.Answer("/shot.png", {200, png});
    // The status is 200, so only the body can show that this is no picture.
    web.Answer("/b.png", {200, "<html>not found</html>"});
    StartAndSettle();
    ASSERT_TRUE(
        RunUntil([&] { return cs().m_pStructItemMG[0].spriteIcon && cs().m_pStructItemAG[0].spriteSS; }));
    // Leaves time for the remaining answers, so that the null icons checked below are not just
    // icons still on their way.
    RunUntil([&] { return false; }, 10);
    const auto kept = (h.dataDir() / "promoted").string();
    // rfind with position 0 looks only at the start, so 0 means that the path begins with the kept
    // folder.
    EXPECT_EQ(cs().m_pStructItemMG[0].spriteIcon->path.rfind(kept, 0), 0u)
        << cs().m_pStructItemMG[0].spriteIcon->path;
    EXPECT_EQ(cs().m_pStructItemAG[0].spriteSS->path.rfind(kept, 0), 0u);
    // Both offer tables show the one screenshot, downloaded once.
    ASSERT_NE(cs().m_pStructItemNAV[0].spriteSS, nullptr);
    EXPECT_EQ(cs().m_pStructItemNAV[0].spriteSS->path, cs().m_pStructItemAG[0].spriteSS->path);
    const auto first = web.Requests();
    EXPECT_EQ(std::count_if(first.begin(), first.end(), [](const auto& r) { return r.path == "/shot.png"; }),
              1);
    EXPECT_EQ(cs().m_pStructItemMG[1].spriteIcon, nullptr);
    EXPECT_EQ(cs().m_pStructItemMG[2].spriteIcon, nullptr);
    EXPECT_EQ(cs().m_pStructItemMG[1].strName, "Bee");

    // The next start finds the pictures on disk and asks for none of them.
    engine::GameObject::DestroyImmediate(ServerGameController::Instance->gameObject());
    // The server keeps the requests of both starts; those from this index on belong to the second.
    const size_t before = web.Requests().size();
    auto askedAgain = [&](const std::string& path) {
        const auto all = web.Requests();
        return std::any_of(all.begin() + long(before), all.end(),
                           [&](const auto& r) { return r.path == path; });
    };
    StartAndSettle();
    // Bee's icon was never kept, so it is asked for again. Waiting for that request shows that the
    // second start has reached its downloads, which gives the two absent requests below their
    // meaning.
    RunUntil([&] { return askedAgain("/b.png"); });
    ASSERT_NE(cs().m_pStructItemMG[0].spriteIcon, nullptr);
    ASSERT_NE(cs().m_pStructItemAG[0].spriteSS, nullptr);
    EXPECT_FALSE(askedAgain("/a.png"));
    EXPECT_FALSE(askedAgain("/shot.png"));
    EXPECT_TRUE(askedAgain("/b.png"));
}
