// Remote settings fetched from a server on loopback: a whole answer overrides the thresholds
// and is kept for the next start; anything less changes nothing.

#include "engine/net/HttpClient.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/ads/RemoteConfig.h"
#include "tests/game/ads/AdsFixture.h"
#include "tests/support/LoopbackServer.h"

using namespace engine;
using testing_support::LoopbackServer;

namespace {
// Puts an answer on the loopback server or in the cache, starts the manager and checks what the
// settings became. The values live in two objects, Configure and AdmobManager, so Take gathers
// them into one Snapshot and a single comparison shows whether any of them moved. StartManager
// reads the cache and begins a fetch when an address is set, so both must be in place before it is
// called. RunFetch then steps frames until the fetch is no longer pending.
const char* kGood =
    R"({"mapscene_show_menurate": false, "mapscene_show_model": 2, "mapscene_showrate_timenumber": 3,
  "min_level_show_rate": 15, "min_level_show_adsfull": 8, "max_rate_count": 4, "text_des_rating": "Five stars?",
  "MaxCountMenuHome": 7, "MaxCountMenuWin": 2, "MaxCountMenuLose": 3, "MaxCountPause": 0})";

struct Snapshot {
    bool menuRate;
    // Nine integers in a row are filled by position, so a swapped pair would still compile. Keep
    // this order the same in Take and in the expected values.
    int32_t model, timeNumber, minRate, minAds, maxRate, home, win, lose, pause;
    std::string text;
    bool operator==(const Snapshot&) const = default;
};
Snapshot Take(const Configure& c, const AdmobManager& a) {
    return {c.bMapScene_Show_MenuRate, c.iMapScene_Show_Model,  c.iMapScene_ShowRate_TimeNumber,
            c.iMinLevel_ShowRate,      c.iMinLevel_ShowAdsFull, c.iMax_RateCount,
            a.m_nMaxCountMenuHome,     a.m_nMaxCountMenuWin,    a.m_nMaxCountMenuLose,
            a.m_nMaxCountPause,        c.m_strTextDesRating};
}
}  // namespace

class RemoteConfigTest : public AdsTest {
protected:
    LoopbackServer server;

    // Frames until the fetch has come back (bounded: a few seconds of real waiting).
    void RunFetch() {
        // Does nothing when no fetch is pending, so it must follow the call that starts one.
        for (int i = 0; i < 400 && ads->RemoteConfigPending(); ++i) {
            ads->http().Wait(10);
            h.StepFrames(1);
        }
        ASSERT_FALSE(ads->RemoteConfigPending());
    }
};

TEST_F(RemoteConfigTest, AWholeAnswerOverridesTheThresholdsAndIsKeptForTheNextStart) {
    server.Answer("/remote.json", {200, kGood});
    config->strRemoteConfigURL = server.Url("/remote.json");
    StartManager();
    RunFetch();
    // Same order as the JSON, except that the text comes last.
    EXPECT_EQ(Take(*config, *ads), (Snapshot{false, 2, 3, 15, 8, 4, 7, 2, 3, 0, "Five stars?"}));
    EXPECT_TRUE(h.LogContains("Fetch completed successfully!"));
    // The cache holds the answer's own text, not a rewritten form of the values.
    EXPECT_EQ(PlayerPrefs::GetString(RemoteConfig::kCacheKey), kGood);
    // The thresholds act at once: the lose place now shows every third time.
    data->SaveOpendedLevel(10);
    int shown = 0;
    // With MaxCountMenuLose at 3, six calls show 6 / 3 = 2 ads. The opened level 10 is past the
    // minimum of 8 from the same answer.
    for (int i = 0; i < 6; ++i) {
        const int before = counting->interstitialsShown;
        ads->ShowInterstitialAds(ShowAdsMenu::Lose);
        // Adding up differences leaves out interstitials counted before this loop.
        shown += counting->interstitialsShown - before;
    }
    EXPECT_EQ(shown, 2);
}

TEST_F(RemoteConfigTest, TheCachedAnswerServesTheNextStartWithoutAServer) {
    PlayerPrefs::SetString(RemoteConfig::kCacheKey, kGood);
    StartManager();  // no address configured
    EXPECT_EQ(config->iMinLevel_ShowAdsFull, 8);
    EXPECT_EQ(ads->m_nMaxCountMenuWin, 2);
    EXPECT_EQ(config->m_strTextDesRating, "Five stars?");
}

TEST_F(RemoteConfigTest, AMalformedOrPartialAnswerChangesNothingAndIsLogged) {
    const std::string good = kGood;
    // Cuts from the key's opening quote through the next comma, so the rest stays valid JSON and
    // only the missing key can cause the refusal. It does not work for the last key, which has no
    // comma after it.
    auto without = [&](const std::string& key) {
        std::string s = good;
        size_t at = s.find("\"" + key + "\"");
        size_t end = s.find(',', at);
        return s.erase(at, end - at + 1);
    };
    // `from` must appear in kGood exactly as written, otherwise replace throws.
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string s = good;
        return s.replace(s.find(from), from.size(), to);
    };
    // Goes from text that is not whole JSON, through a wrong outer shape and missing keys, to
    // single values of the wrong kind: a number in quotes, a negative count, a fraction, 0 for a
    // bool and a number for the text.
    const std::string answers[] = {
        "",
        "<html>oops</html>",
        good.substr(0, good.size() / 2),  // cut off in the middle
        "[1, 2, 3]",
        without("max_rate_count"),
        without("MaxCountMenuLose"),
        replaced("\"max_rate_count\": 4", "\"max_rate_count\": \"4\""),
        replaced("\"MaxCountMenuWin\": 2", "\"MaxCountMenuWin\": -1"),
        replaced("\"MaxCountMenuWin\": 2", "\"MaxCountMenuWin\": 2.5"),
        replaced("\"mapscene_show_menurate\": false", "\"mapscene_show_menurate\": 0"),
        replaced("\"text_des_rating\": \"Five stars?\"", "\"text_des_rating\": 5"),
    };
    PlayerPrefs::SetString(RemoteConfig::kCacheKey, "");
    StartManager();
    const Snapshot before = Take(*config, *ads);
    for (const std::string& answer : answers) {
        SCOPED_TRACE(answer);
        // Without this, the refusal logged in an earlier round would satisfy the check in this
        // one.
        h.ClearLog();
        server.Answer("/remote.json", {200, answer});
        config->strRemoteConfigURL = server.Url("/remote.json");
        ads->FetchRemoteConfig();
        RunFetch();
        EXPECT_EQ(Take(*config, *ads), before);
        EXPECT_TRUE(h.LogContains("RemoteConfig: answer refused, nothing changed")) << answer;
        EXPECT_EQ(PlayerPrefs::GetString(RemoteConfig::kCacheKey), "");
    }
    // A server error is no answer at all.
    server.Answer("/remote.json", {503, kGood});
    // The body is the good one, so only the status 503 can keep it from being applied.
    ads->FetchRemoteConfig();
    RunFetch();
    EXPECT_EQ(Take(*config, *ads), before);
    EXPECT_TRUE(h.LogContains("Fetch encountered an error."));
}

TEST_F(RemoteConfigTest, WithoutAnAddressTheBuiltInValuesStay) {
    StartManager();
    EXPECT_FALSE(ads->RemoteConfigPending());
    // These built-in values differ from kGood's 15, 3 and 7, so settings left over from another
    // test would show.
    EXPECT_EQ(config->iMinLevel_ShowRate, 20);
    EXPECT_EQ(config->iMapScene_ShowRate_TimeNumber, 12);
    EXPECT_EQ(ads->m_nMaxCountMenuHome, 1);
    EXPECT_TRUE(server.Requests().empty());
}
