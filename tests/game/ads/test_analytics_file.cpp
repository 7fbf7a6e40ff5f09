// Analytics as JSON lines in the data directory, capped, uploaded in batches to a server on
// loopback only with the player's consent; a failed upload keeps its events.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Templates.h"
#include "engine/net/HttpClient.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/services/Services.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Selectable.h"
#include "game/ads/AnalyticsConsent.h"
#include "game/ads/JsonlAnalytics.h"
#include "game/data/Clock.h"
#include "tests/support/Harness.h"
#include "tests/support/LoopbackServer.h"

using namespace engine;
using testing_support::LoopbackServer;

namespace {
// Drives JsonlAnalytics against a temporary engine and a loopback server, then reads back either
// the file it wrote or the requests the server received. Lines parses the file one JSON document
// per line, so a torn or blank line throws and fails the test. The fixture freezes Clock to make
// the written times exact, while Settle moves uploads along with a separate time passed in by
// hand. The last test takes another path: it opens the consent popup on a canvas and presses its
// button.
std::vector<nlohmann::json> Lines(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<nlohmann::json> out;
    std::string line;
    while (std::getline(in, line)) out.push_back(nlohmann::json::parse(line));
    return out;
}

class AnalyticsFileTest : public ::testing::Test {
protected:
    // Declared before the server, so it is built first and torn down last.
    testing_support::Harness h;
    LoopbackServer server;
    void SetUp() override {
        // The last argument is the offset in minutes: 120 shows up as +02:00 at the end of every
        // expected time.
        Clock::SetSource([] { return LocalTime::FromDate(2026, 5, 1, 10, 0, 0, 120); });
    }
    // The clock source is shared by the whole process, so the frozen time must not outlive the
    // test.
    void TearDown() override { Clock::UseSystemClock(); }

    // Ticks until no upload is in flight (bounded real waiting on loopback).
    void Settle(JsonlAnalytics& a, double now) {
        // Every tick of one call gets the same `now`, so waiting for the network never brings a
        // retry time closer.
        a.Tick(now);
        for (int i = 0; i < 400 && a.Uploading(); ++i) {
            a.http().Wait(10);
            a.Tick(now);
        }
        // A fatal assertion needs a function returning void, which is why Settle hands nothing
        // back.
        ASSERT_FALSE(a.Uploading());
    }
};
}  // namespace

TEST_F(AnalyticsFileTest, EveryKindOfEventIsALineWithItsFieldsAndTime) {
    JsonlAnalytics a({});
    a.LogEvent("AND_LevelComplete_WIN",
               {{"Version", "1.0.0"}, {"Complete_Level", "Win_level_3"}, {"Devices_Model", "pc"}});
    a.DesignEvent("CLICK_RATE:HOME_SCENE:French");
    // The empty optional at the end is the score, which this event goes without.
    a.ProgressionEvent(Analytics::Progression::Fail, "LOSE_LEVEL_3", "TargetLeft_1_0_0_0",
                       "OPEN_GAME_COUNT_2", std::nullopt);
    a.AdEvent("finished", "rewarded", "house", "org.sweetfall.comets");
    a.SetUserProperty("Player_Current_Screen", "AND_2.MapScene_World1");
    EXPECT_EQ(a.file(), h.dataDir() / "analytics.jsonl");
    // Read while `a` is still alive, so each event has to be on disk once its call returns.
    auto lines = Lines(a.file());
    ASSERT_EQ(lines.size(), 5u);
    for (const auto& l : lines) EXPECT_EQ(l["time"], "2026-05-01T10:00:00.0000000+02:00");
    EXPECT_EQ(lines[0]["type"], "event");
    EXPECT_EQ(lines[0]["name"], "AND_LevelComplete_WIN");
    EXPECT_EQ(lines[0]["parameters"]["Complete_Level"], "Win_level_3");
    EXPECT_EQ(lines[0]["parameters"]["Devices_Model"], "pc");
    EXPECT_EQ(lines[1]["event"], "CLICK_RATE:HOME_SCENE:French");
    EXPECT_EQ(lines[2]["status"], "fail");
    // The three steps are kept in order as one array. The outer parentheses stop the commas in the
    // braces from splitting the macro's arguments.
    EXPECT_EQ(lines[2]["progression"],
              (nlohmann::json{"LOSE_LEVEL_3", "TargetLeft_1_0_0_0", "OPEN_GAME_COUNT_2"}));
    // contains() is also true for a null value, so this proves that the key is left out
    // altogether.
    EXPECT_FALSE(lines[2].contains("score"));
    EXPECT_EQ(lines[3]["action"], "finished");
    EXPECT_EQ(lines[3]["ad_type"], "rewarded");
    EXPECT_EQ(lines[3]["text"], "org.sweetfall.comets");
    EXPECT_EQ(lines[4]["type"], "property");
    EXPECT_EQ(lines[4]["value"], "AND_2.MapScene_World1");
}

TEST_F(AnalyticsFileTest, NothingIsUploadedUntilThePlayerAgrees) {
    server.Answer("/events", {200, "ok"});
    JsonlAnalytics::Options o;
    o.uploadUrl = server.Url("/events");
    JsonlAnalytics a(o);
    // Both events are logged before any consent, and the check on the body below shows that they
    // waited in the file and went out later, in order.
    a.DesignEvent("one");
    a.DesignEvent("two");
    Settle(a, 100);
    EXPECT_TRUE(server.Requests().empty());  // never asked
    JsonlAnalytics::SetConsent(false);
    Settle(a, 200);
    EXPECT_TRUE(server.Requests().empty());  // refused
    JsonlAnalytics::SetConsent(true);
    Settle(a, 300);
    auto reqs = server.Requests();
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_EQ(reqs[0].method, "POST");
    std::istringstream body(reqs[0].body);
    std::string line;
    std::vector<std::string> events;
    while (std::getline(body, line)) events.push_back(nlohmann::json::parse(line)["event"]);
    EXPECT_EQ(events, (std::vector<std::string>{"one", "two"}));
    // With everything sent, another tick must not post an empty body.
    Settle(a, 400);
    EXPECT_EQ(server.Requests().size(), 1u);  // nothing new, nothing sent
}

TEST_F(AnalyticsFileTest, AFailedUploadKeepsItsEventsForTheNextTryAndBatchesAreBounded) {
    JsonlAnalytics::SetConsent(true);
    server.Answer("/events", {500, "down"});
    JsonlAnalytics::Options o;
    o.uploadUrl = server.Url("/events");
    // Three events with two to a batch make one upload of 2 lines and one of 1.
    o.batchLines = 2;
    // The first try fails at 10, so the tick at 30 comes only 20 into a wait of 60.
    o.retryAfter = 60;
    {
        JsonlAnalytics a(o);
        for (const char* e : {"a", "b", "c"}) a.DesignEvent(e);
        Settle(a, 10);
        // A failed upload leaves the sent mark where it was, and the next try starts from there.
        EXPECT_EQ(a.SentBytes(), 0u);
        Settle(a, 30);  // before the retry time: no new try
        EXPECT_EQ(server.Requests().size(), 1u);
    }
    // The next run finds the events still waiting.
    server.Answer("/events", {200, "ok"});
    // The new instance reads the same file. It sends at 10 although the first one had to wait, so
    // the wait belongs to the instance and is not saved.
    JsonlAnalytics a(o);
    Settle(a, 10);
    Settle(a, 10);
    Settle(a, 10);
    auto reqs = server.Requests();
    // The server's list still holds the failed request as reqs[0], so the two good batches are
    // reqs[1] and reqs[2].
    ASSERT_EQ(reqs.size(), 3u);
    // Each event ends with a newline, so counting newlines counts events.
    EXPECT_EQ(std::count(reqs[1].body.begin(), reqs[1].body.end(), '\n'), 2);
    EXPECT_EQ(std::count(reqs[2].body.begin(), reqs[2].body.end(), '\n'), 1);
    // The mark has reached the end of the file: no event is left waiting.
    EXPECT_EQ(a.SentBytes(), std::filesystem::file_size(a.file()));
}

TEST_F(AnalyticsFileTest, TheFileStaysUnderItsCapKeepingTheNewestEvents) {
    JsonlAnalytics::Options o;
    // The time text alone takes 33 characters, so 200 events need more than 6600 bytes and the cap
    // must drop some.
    o.maxBytes = 4000;
    JsonlAnalytics a(o);
    for (int i = 0; i < 200; ++i) a.DesignEvent("EVENT_" + std::to_string(i));
    EXPECT_LE(std::filesystem::file_size(a.file()), 4000u);
    // Parsing every line also checks that trimming cuts between lines and never inside one.
    auto lines = Lines(a.file());
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back()["event"], "EVENT_199");
    // Guards against a trim that meets the cap by throwing nearly everything away.
    EXPECT_GT(lines.size(), 10u);
}

namespace {
// Opens templates straight onto a canvas of the test.
class OpeningPopups final : public PopupService {
public:
    explicit OpeningPopups(ui::Canvas* c) : canvas(c) {}
    // Borrowed, not owned: the canvas has to stay alive for as long as this service is installed.
    ui::Canvas* canvas;
    GameObject* Open(const std::string& path) override {
        return Templates::Instantiate(path, canvas->transform());
    }
    void Close(const std::string& name) override {
        // A name that is not found is ignored, so closing twice does no harm.
        if (GameObject* o = GameObject::Find(name)) engine::Destroy(o);
    }
    void Make(GameObject*) override {}
};
}  // namespace

TEST_F(AnalyticsFileTest, TheConsentQuestionIsAskedOnlyUntilAnswered) {
    // Has to come before the question is asked, because Open builds the popup from its registered
    // template.
    AnalyticsConsentPopup::RegisterTemplate();
    Popups::Install(std::make_unique<OpeningPopups>(ui::Canvas::CreateRoot("CanvasUIPopup", 2)));
    EXPECT_FALSE(JsonlAnalytics::ConsentAsked());
    EXPECT_FALSE(JsonlAnalytics::ConsentGiven());
    ASSERT_TRUE(AnalyticsConsentPopup::AskAtFirstStart());
    h.StepFrames(1);
    EXPECT_FALSE(AnalyticsConsentPopup::AskAtFirstStart());  // already on screen: not twice
    GameObject* popup = GameObject::Find(AnalyticsConsentPopup::kObjectName);
    ASSERT_NE(popup, nullptr);
    popup->transform()->Find("BtnAllow")->gameObject()->GetComponent<ui::AnimatedButton>()->Press();
    h.StepSeconds(0.5);
    EXPECT_TRUE(JsonlAnalytics::ConsentGiven());
    EXPECT_EQ(GameObject::Find(AnalyticsConsentPopup::kObjectName), nullptr);
    EXPECT_FALSE(AnalyticsConsentPopup::AskAtFirstStart());
    // A refusal is an answer too: asked stays true while given turns false.
    JsonlAnalytics::SetConsent(false);
    EXPECT_TRUE(JsonlAnalytics::ConsentAsked());
    EXPECT_FALSE(JsonlAnalytics::ConsentGiven());
    // The service is global and points at this test's canvas, so it is taken out before the
    // harness goes.
    Popups::Install(nullptr);
}
