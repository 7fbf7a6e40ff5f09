// The stand-ins for the vendor services: analytics as JSON lines, adverts that are never
// available or that a test scripts.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "engine/services/Adverts.h"
#include "engine/services/Analytics.h"
#include "tests/support/Harness.h"

using namespace engine;

// One event must stay on one line whatever its text holds, or a reader that splits the output by
// lines would see broken JSON. The order of the keys is pinned too, since whole lines are
// compared.
TEST(Analytics, EveryEventIsOneJsonLineAndTextsSurviveAsWritten) {
    RecordingAnalytics a;
    a.LogEvent("AND_LevelComplete_WIN", {{"Version", "1.0.0"}, {"Complete_Level", "Win_level_3"}});
    a.DesignEvent("REVIVE_BY25COIN:Level_3:CurCoin_100:CountTime_1");
    a.ProgressionEvent(Analytics::Progression::Complete, "WIN_LEVEL_3", "OPEN_GAME_COUNT_1", "", 900);
    // Without a score the line has no score key at all, whereas the 900 above is written as a
    // number.
    a.ProgressionEvent(Analytics::Progression::Fail, "LOSE_LEVEL_3", "TargetLeft_1_0_0_0",
                       "OPEN_GAME_COUNT_1", std::nullopt);
    a.DesignEvent("quote \" and\nnew line");
    ASSERT_EQ(a.lines().size(), 5u);
    EXPECT_EQ(
        a.lines()[0],
        R"({"type":"event","name":"AND_LevelComplete_WIN","parameters":{"Version":"1.0.0","Complete_Level":"Win_level_3"}})");
    EXPECT_EQ(
        a.lines()[2],
        R"({"type":"progression","status":"complete","progression":["WIN_LEVEL_3","OPEN_GAME_COUNT_1"],"score":900})");
    EXPECT_EQ(
        a.lines()[3],
        R"({"type":"progression","status":"fail","progression":["LOSE_LEVEL_3","TargetLeft_1_0_0_0","OPEN_GAME_COUNT_1"]})");
    for (const auto& line : a.lines()) {
        EXPECT_EQ(line.find('\n'), std::string::npos);
        EXPECT_TRUE(nlohmann::json::accept(line)) << line;
    }
    // DesignEvents gives back the texts as they were passed in, with a real quote and line break
    // instead of the JSON escapes, and leaves out the other kinds of event.
    EXPECT_EQ(a.DesignEvents(), (std::vector<std::string>{"REVIVE_BY25COIN:Level_3:CurCoin_100:CountTime_1",
                                                          "quote \" and\nnew line"}));
}

TEST(Analytics, AFileGetsTheSameLinesAndTheNullServiceIsTheDefault) {
    // The process id keeps test processes running at the same time from writing to each other's
    // file.
    auto path = std::filesystem::temp_directory_path() /
                ("sweetfall-events-" + std::to_string(::getpid()) + ".jsonl");
    std::filesystem::remove(path);
    {
        auto a = std::make_unique<RecordingAnalytics>(path.string());
        // Install takes over ownership, so the test keeps no pointer and reaches the recorder
        // through Current from here on.
        Analytics::Install(std::move(a));
        Analytics::Current().DesignEvent("one");
        Analytics::Current().AdEvent("RewardReceived", "Video", "WATCHADSFREECOIN_AdmobVideo", "text");
        // Installing null brings the null service back. It must happen before the file is read,
        // and it also keeps the recorder from staying installed for later tests.
        Analytics::Install(nullptr);
    }
    std::ifstream in(path);
    std::string first, second;
    std::getline(in, first);
    std::getline(in, second);
    EXPECT_EQ(first, R"({"type":"design","event":"one"})");
    EXPECT_EQ(
        second,
        R"({"type":"ad","action":"RewardReceived","ad_type":"Video","placement":"WATCHADSFREECOIN_AdmobVideo","text":"text"})");
    Analytics::Current().DesignEvent("dropped");  // the null service takes anything
    EXPECT_NE(dynamic_cast<NullAnalytics*>(&Analytics::Current()), nullptr);
    std::filesystem::remove(path);
}

TEST(Adverts, NothingIsAvailableWithoutAServiceAndNoCallbackRuns) {
    testing_support::Harness h;
    Adverts& ads = Adverts::Current();
    EXPECT_FALSE(ads.RewardedAvailable(AdNetwork::Admob));
    EXPECT_FALSE(ads.RewardedAvailable(AdNetwork::Vidra));
    EXPECT_FALSE(ads.InterstitialAvailable());
    // Both callbacks raise the same counter, so a zero proves that neither the reward nor the skip
    // ran.
    int calls = 0;
    ads.ShowRewarded(
        AdNetwork::Admob, [&] { ++calls; }, [&] { ++calls; });
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(h.LogContains("no admob rewarded video available"));
}

TEST(Adverts, AScriptedVideoEndsInExactlyOneCallback) {
    RecordingAdverts ads;
    int rewarded = 0, skipped = 0;
    // Neither network has been marked ready yet, so this request is noted but starts no video and
    // drops both callbacks.
    ads.ShowRewarded(
        AdNetwork::Vidra, [&] { ++rewarded; }, [&] { ++skipped; });
    EXPECT_FALSE(ads.VideoShowing()) << "not ready: nothing shown";
    ads.vidraReady = true;
    ads.ShowRewarded(
        AdNetwork::Vidra, [&] { ++rewarded; }, [&] { ++skipped; });
    // Ending with false runs the skip callback and uses up the video. The second call finds
    // nothing showing, returns false and runs nothing, so the reward count stays at 0.
    EXPECT_TRUE(ads.EndVideo(false));
    EXPECT_FALSE(ads.EndVideo(true)) << "a video ends once";
    EXPECT_EQ(rewarded, 0);
    EXPECT_EQ(skipped, 1);
    ads.ShowBanner(false);
    ads.ShowInterstitial("Win");
    // Requests are listed in call order whether or not they could be met, which is why the refused
    // rewarded video appears as well as the one that played.
    EXPECT_EQ(ads.requests, (std::vector<std::string>{"rewarded vidra", "rewarded vidra", "banner hide",
                                                      "interstitial Win"}));
}
