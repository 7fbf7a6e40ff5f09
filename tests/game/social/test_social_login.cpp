// The desktop social login against a Graph-compatible server on loopback: the device code,
// polling while the player has not yet entered it, the token, the profile, pictures; and every
// way it can go wrong leaving the player as they were.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iostream>

#include "engine/core/GameObject.h"
#include "engine/net/HttpClient.h"
#include "engine/prefs/DataDir.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/services/Services.h"
#include "engine/time/Time.h"
#include "game/online/ClientGameController.h"
#include "game/play/Configure.h"
#include "game/social/AvatarCache.h"
#include "game/social/FBGraph.h"
#include "game/social/LoginFB.h"
#include "game/social/SocialAnswers.h"
#include "tests/game/social/GraphTestServer.h"
#include "tests/support/Harness.h"
#include "tests/support/Services.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Runs the device login, the picture download and the answer parsers with simulated game time, the
// first two against a real loopback server. The fixture points Configure at that server; a test
// sets how the server will answer, starts the login through FBGraph, and RunUntil then steps
// frames until the wanted state is reached. What the login leaves behind is read from PlayerPrefs,
// LoginFB's static fields and the server's own record of requests, so a result has to agree in
// several places. The last two tests call AvatarCache and SocialAnswers directly, without a login.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace

class SocialLoginTest : public ::testing::Test {
protected:
    // Declared before the server, so it is built first and destroyed last. The pointers below are
    // plain references that the fixture does not delete.
    testing_support::Harness h;
    GraphTestServer server;
    Configure* config = nullptr;
    testing_support::RecordingPlatform* platform = nullptr;
    FBGraph* graph = nullptr;

    void SetUp() override {
        SetDataDirectory(h.dataDir());
        config = GameObject::Create("Configure")->AddComponent<Configure>();
        config->strGraphURL = server.Url();
        // Ends in a slash here, while the no-service test sets an address without one. The
        // recorded path must still read "/device/login" with a single slash.
        config->strSocialLoginURL = server.Url() + "/";
        // The id and the client token travel together as one access_token, joined by a bar:
        // "5550001|client-tok", which a form body carries as 5550001%7Cclient-tok.
        config->strSocialAppId = "5550001";
        config->strSocialClientToken = "client-tok";
        // Collects the addresses the login asks to open, so a test can compare them through
        // platform->opened.
        platform = testing_support::Install<Platform, testing_support::RecordingPlatform>();
        graph = FBGraph::Instance();
        // Static fields outlive a test in the same process. Without this a name left by one login
        // would break ExpectPlayerAsBefore in the next test.
        LoginFB::userID.clear();
        LoginFB::userName.clear();
    }
    void TearDown() override { SetDataDirectory({}); }

    // Frames of simulated time while the loopback server answers for real.
    bool RunUntil(const std::function<bool()>& done, double seconds = 120) {
        // The limit is simulated time, not wall time: 120 s at 0.05 s a frame is about 2400
        // passes, and a poll interval of 2 s takes about 40 of them.
        for (double t = 0; t < seconds; t += 0.05) {
            if (done()) return true;
            graph->http().Wait(2);
            h.StepFrames(1, 0.05f);
        }
        // The last frame may have brought the result, so the condition is asked once more after
        // the loop.
        return done();
    }
    // True means that the login ended, not that it succeeded; the caller has to check the phase or
    // the status line.
    bool RunLogin() {
        graph->StartLogin();
        return RunUntil([&] { return !graph->LoginRunning(); });
    }
    // Called inside a streamed failure message, which gtest evaluates only when the assertion
    // fails, so a passing run prints nothing.
    void DumpLog() {
        for (const auto& l : h.log()) std::cerr << l << "\n";
    }
    // Asks for the keys rather than their values: a key written with an empty string or a zero
    // would already count as a change to the player.
    void ExpectPlayerAsBefore() {
        EXPECT_FALSE(PlayerPrefs::HasKey("userID"));
        EXPECT_FALSE(PlayerPrefs::HasKey("loginfb"));
        EXPECT_FALSE(PlayerPrefs::HasKey("userName"));
        EXPECT_FALSE(PlayerPrefs::HasKey(FBGraph::kTokenKey));
        EXPECT_FALSE(FBGraph::IsLoggedIn());
        EXPECT_EQ(LoginFB::userID, "");
    }
};

TEST_F(SocialLoginTest, ACompletedDeviceLoginKeepsTheIdTheFirstNameAndTheTokenButNeverLogsTheToken) {
    graph->StartLogin();
    ASSERT_TRUE(RunUntil([&] { return graph->phase() == FBGraph::Phase::WaitingForPlayer; }))
        << (DumpLog(), graph->StatusLine());
    // The player is shown the short code and the address, and the address is opened for them.
    EXPECT_EQ(graph->StatusLine(), "Enter the code QX7-PLM at https://social.example/device");
    // Comparing the whole list also shows that the address was opened exactly once up to here.
    EXPECT_EQ(platform->opened, (std::vector<std::string>{"https://social.example/device"}));
    ASSERT_TRUE(RunUntil([&] { return !graph->LoginRunning(); }));

    EXPECT_EQ(graph->phase(), FBGraph::Phase::LoggedIn);
    EXPECT_EQ(PlayerPrefs::GetString("userID"), "1234567");
    EXPECT_EQ(PlayerPrefs::GetInt("loginfb"), 1);
    EXPECT_EQ(PlayerPrefs::GetString("userName"), "Ada");
    EXPECT_EQ(PlayerPrefs::GetString(FBGraph::kTokenKey), "tok-secret-9f2");
    EXPECT_EQ(LoginFB::userID, "1234567");
    EXPECT_EQ(LoginFB::userName, "Ada");
    EXPECT_TRUE(FBGraph::IsLoggedIn());
    EXPECT_EQ(server.Polls(), 3);  // two "pending", then the token

    const auto requests = server.Requests();
    // One device login, three polls and one profile request make five. Being an assert, it also
    // keeps the indexing below within the list.
    ASSERT_GE(requests.size(), 5u);
    EXPECT_EQ(
        requests[0],
        "POST /device/login access_token=5550001%7Cclient-tok&scope=public_profile%2Cemail%2Cuser_friends");
    EXPECT_EQ(requests[1], "POST /device/login_status access_token=5550001%7Cclient-tok&code=DEVCODE42");
    // rfind with position 0 matches only at the start of the string, so this is a prefix test.
    EXPECT_EQ(requests.back().rfind("GET /me?", 0), 0u);
    EXPECT_NE(requests.back().find("access_token=tok-secret-9f2"), std::string::npos);
    // The server rebuilds a GET's query from its decoded parameters, so the commas are plain here,
    // while the form bodies above keep theirs as %2C.
    EXPECT_NE(requests.back().find("fields=id,first_name,picture.width(128).height(128)"), std::string::npos);
    // Searches for the front part of the token, so a log line holding a shortened token fails as
    // well.
    for (const std::string& line : h.log()) EXPECT_EQ(line.find("tok-secret"), std::string::npos) << line;
    for (const std::string& line : h.log()) EXPECT_EQ(line.find("client-tok"), std::string::npos) << line;
}

TEST_F(SocialLoginTest, TheFirstNameReplacesTheGameNameAndTheOwnPictureFollows) {
    // The client has to exist before the login, because its pMe is the object that the login
    // renames.
    auto* client = GameObject::Create("Client")->AddComponent<ClientGameController>();
    client->pMe->strName = "Player_00042";
    ASSERT_TRUE(RunLogin());
    EXPECT_EQ(client->pMe->strName, "Ada");
    EXPECT_EQ(client->pMe->strId_Fb, "1234567");
    const std::string copy = PlayerPrefs::GetString("JsonPlayerInforMe");
    EXPECT_NE(copy.find(R"("name":"Ada")"), std::string::npos) << copy;
    EXPECT_NE(copy.find(R"("id_fb":"1234567")"), std::string::npos) << copy;
    // The picture may arrive after the login has ended, so frames go on. A sprite alone proves
    // nothing; its path has to lead into the avatars folder.
    ASSERT_TRUE(RunUntil([&] {
        return client->pMe->spriteAvata &&
               client->pMe->spriteAvata->path.find("avatars") != std::string::npos;
    }));
    EXPECT_EQ(ReadFile(client->pMe->spriteAvata->path), server.picture);
}

TEST_F(SocialLoginTest, PollsWaitTheIntervalTheAnswerGave) {
    // The first poll is answered "pending" and the second brings the token, which leaves one full
    // interval between two polls to measure.
    server.pendingPolls = 1;
    graph->StartLogin();
    ASSERT_TRUE(RunUntil([&] { return server.Polls() >= 1; }));
    const double firstPoll = Time::timeAsDouble;
    // Compares the clock itself, so the check relies on the clock starting near zero with the
    // fresh harness.
    EXPECT_GE(firstPoll, 2.0);  // "interval": 2
    ASSERT_TRUE(RunUntil([&] { return !graph->LoginRunning(); }));
    // The span runs past the second poll to the end of the profile request, so only a lower bound
    // is checked.
    EXPECT_GE(Time::timeAsDouble - firstPoll, 2.0);
    EXPECT_EQ(graph->phase(), FBGraph::Phase::LoggedIn);
}

struct FailureCase {
    // Becomes the suffix of the test's name, so it may hold only letters, digits and underscores
    // and must be unique in the table.
    const char* name;
    // A plain function pointer: the lambdas in the table cannot capture anything and reach the
    // server through the parameter alone.
    void (*arrange)(GraphTestServer&);
    const char* line;  // the one line the player reads
};

class SocialLoginFailureTest : public SocialLoginTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(SocialLoginFailureTest, LeavesThePlayerAsTheyWereWithOneClearLine) {
    // Has to run before the login starts. The handlers read these fields on the server's thread,
    // and no request is under way yet.
    GetParam().arrange(server);
    ASSERT_TRUE(RunLogin());
    EXPECT_EQ(graph->phase(), FBGraph::Phase::Failed);
    EXPECT_EQ(graph->StatusLine(), GetParam().line);
    // This log line is expected for each failure in the table, although no player cancelled
    // anything here.
    EXPECT_TRUE(h.LogContains("User cancelled login"));
    ExpectPlayerAsBefore();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SocialLoginFailureTest,
    ::testing::Values(
        FailureCase{"ServerSaysExpired",
                    [](GraphTestServer& s) { s.outcome = GraphTestServer::Outcome::Expire; },
                    "The login code expired. Please log in again."},
        FailureCase{"CodeRunsOutWhileThePlayerWaits",
                    [](GraphTestServer& s) {
                        // The server would go on saying "pending", so the end must come from the
                        // client's own count: with an interval of 2 and a life of 7, polls fall at
                        // about 2, 4 and 6 s, and the code runs out before the next.
                        s.pendingPolls = 1000;
                        s.deviceAnswer = R"({"code":"DEVCODE42","user_code":"AB","verification_uri":
                            "https://social.example/device","expires_in":7,"interval":2})";
                    },
                    "The login code expired. Please log in again."},
        FailureCase{"LoginDenied", [](GraphTestServer& s) { s.outcome = GraphTestServer::Outcome::Deny; },
                    "The login did not go through. Please try again."},
        FailureCase{"MalformedDeviceAnswer",
                    [](GraphTestServer& s) { s.deviceAnswer = R"({"code":"x","user_co)"; },
                    "The login service gave no code. Please try again later."},
        FailureCase{"DeviceAnswerWithoutAnAddressToOpen",
                    [](GraphTestServer& s) {
                        // An address that is not a web address makes the whole answer unusable,
                        // with the same line as malformed JSON.
                        s.deviceAnswer = R"({"code":"DEVCODE42","user_code":"AB","verification_uri":
                            "file:///etc/passwd","expires_in":60})";
                    },
                    "The login service gave no code. Please try again later."},
        FailureCase{"MalformedProfile", [](GraphTestServer& s) { s.profile = R"({"first_name":"Ada"})"; },
                    "Your profile could not be read. Please try again."},
        FailureCase{"ProfileIsNotJson", [](GraphTestServer& s) { s.profile = "<html>oops</html>"; },
                    "Your profile could not be read. Please try again."}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(SocialLoginTest, NoServiceAnsweringIsAClearLineToo) {
    // A port that was free a moment ago: nothing listens there now.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // Zeroed, so the port is 0 and bind lets the system choose a free one; getsockname then reads
    // back which it was.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    const int port = ntohs(addr.sin_port);
    ::close(fd);
    // Only the login address moves. The profile address still leads to the running server, so the
    // failure comes from the very first request.
    config->strSocialLoginURL = "http://127.0.0.1:" + std::to_string(port);
    ASSERT_TRUE(RunLogin());
    EXPECT_EQ(graph->StatusLine(), "No connection to the login service. Please try again later.");
    ExpectPlayerAsBefore();
}

TEST_F(SocialLoginTest, CancellingStopsPollingAndChangesNothing) {
    server.pendingPolls = 1000;
    graph->StartLogin();
    ASSERT_TRUE(RunUntil([&] { return server.Polls() >= 1; }));
    graph->CancelLogin();
    const int polls = server.Polls();
    // A condition that stays false simply lets time pass: 10 s would hold about five more polls at
    // an interval of 2 s.
    RunUntil([] { return false; }, 10);
    EXPECT_EQ(server.Polls(), polls);
    EXPECT_EQ(graph->StatusLine(), "Login cancelled.");
    ExpectPlayerAsBefore();
}

TEST_F(SocialLoginTest, WithoutSettingsTheButtonIsHiddenAndNothingIsAsked) {
    GameObject* button = GameObject::Create("LoginButton");
    auto* login = GameObject::Create("Login")->AddComponent<LoginFB>();
    login->loginfbbt = button;
    h.StepFrames(1);
    EXPECT_TRUE(button->activeSelf());

    // Cleared after the button was seen, so the component has to notice the change in a later
    // frame and not only when it starts.
    config->strSocialClientToken.clear();
    h.StepFrames(1);
    EXPECT_FALSE(button->activeSelf());
    graph->StartLogin();
    RunUntil([] { return false; }, 1);
    EXPECT_TRUE(server.Requests().empty());
    // The phase stays Idle rather than Failed: without settings the start is ignored, not reported
    // as an error.
    EXPECT_EQ(graph->phase(), FBGraph::Phase::Idle);
}

TEST_F(SocialLoginTest, TheFirstLoginComponentResetsTheCoinMarkersOnce) {
    GameObject::Create("Login")->AddComponent<LoginFB>();
    EXPECT_EQ(PlayerPrefs::GetInt("firstCoins"), 1);
    // The default of -1 tells a stored zero from a key that was never written.
    EXPECT_EQ(PlayerPrefs::GetInt("coins", -1), 0);
    EXPECT_TRUE(h.LogContains("fb not logined"));
    // Stands for coins earned since. With "firstCoins" already at 1 the second component must
    // leave them alone.
    PlayerPrefs::SetInt("coins", 7);
    GameObject::Create("Login2")->AddComponent<LoginFB>();
    EXPECT_EQ(PlayerPrefs::GetInt("coins"), 7);
}

TEST_F(SocialLoginTest, APictureIsCachedOnDiskAndAnythingElseKeepsTheDefaultAvatar) {
    // Tells "not called yet" from the empty path, which is the callback's answer when there is no
    // picture.
    std::string file = "unset";
    graph->LoadImgFromID("1234567", [&](const std::string& f) { file = f; });
    ASSERT_TRUE(RunUntil([&] { return file != "unset"; }));
    ASSERT_FALSE(file.empty());
    EXPECT_EQ(ReadFile(file), server.picture);
    EXPECT_EQ(fs::path(file).parent_path(), h.dataDir() / "avatars");
    EXPECT_NE(server.Requests().back().find("GET /1234567/picture"), std::string::npos);
    EXPECT_NE(server.Requests().back().find("width=128"), std::string::npos);

    server.picture = "<html>not found</html>";
    server.pictureType = "text/html";
    file = "unset";
    // Another id than before, so the picture already on disk cannot answer the request.
    graph->LoadImgFromID("7654321", [&](const std::string& f) { file = f; });
    ASSERT_TRUE(RunUntil([&] { return file != "unset"; }));
    EXPECT_EQ(file, "");
    EXPECT_TRUE(h.LogContains("LoadFriendImg: No Texture returned"));
    EXPECT_FALSE(AvatarCache::Default().Find("7654321"));
}

TEST(AvatarCache, StaysWithinItsBudgetDroppingTheOldestAndRefusesWhatIsNoImage) {
    testing_support::Harness h;
    const std::string png = std::string("\x89PNG\r\n\x1a\n", 8) + std::string(392, 'x');  // 400 bytes
    AvatarCache cache(h.dataDir() / "cache", 1000);
    ASSERT_TRUE(cache.Store("1", png));
    ASSERT_TRUE(cache.Store("2", png));
    // Two files take 800 of the 1000 bytes. A third would make 1200, so the oldest goes and 800
    // remain.
    ASSERT_TRUE(cache.Store("3", png));
    EXPECT_LE(cache.BytesUsed(), 1000u);
    EXPECT_FALSE(cache.Find("1"));
    EXPECT_TRUE(cache.Find("2"));
    EXPECT_TRUE(cache.Find("3"));
    ASSERT_TRUE(cache.Store("3", png));  // replacing costs nothing extra
    EXPECT_TRUE(cache.Find("2"));

    // An id must be made of digits alone, which rules out the empty name, path parts, and "12a"
    // with its digits in front.
    for (const char* id : {"", "../x", "12a", "/etc/passwd"}) EXPECT_FALSE(cache.Store(id, png)) << id;
    // The last one has no image signature and is also larger than the whole budget of 1000 bytes.
    for (std::string bad : {std::string("GIF"), std::string("<svg/>"), std::string(2000, 'x')})
        EXPECT_FALSE(cache.Store("9", bad));
    EXPECT_FALSE(cache.Find("9"));
}

TEST(SocialAnswers, ReadOnlyWellFormedAnswers) {
    struct Case {
        const char* body;
        bool ok;
        const char* id;
    };
    const Case profiles[] = {
        {R"({"id":"42","first_name":"Bo"})", true, "42"},
        {R"({"id":42,"first_name":"Bo"})", true, "42"},  // a numeric id reads as its decimal text
        {R"({"id":"4x2","first_name":"Bo"})", false, ""},
        {R"({"id":null})", false, ""},
        {R"([1,2])", false, ""},
        {"", false, ""},
    };
    for (const Case& c : profiles) {
        auto p = SocialAnswers::ParseProfile(c.body);
        EXPECT_EQ(bool(p), c.ok) << c.body;
        if (p) {
            EXPECT_EQ(p->id, c.id);
        }
    }
    using S = SocialAnswers::LoginStatus;
    // Types are read unevenly: a number passes as an access token, but a subcode written as a
    // string is not recognised and ends as Failed.
    const std::pair<const char*, S> statuses[] = {
        {R"({"access_token":"t"})", S::Granted},
        {R"({"error":{"error_subcode":1349174}})", S::Pending},
        {R"({"error":{"error_subcode":1349172}})", S::SlowDown},
        {R"({"error":{"error_subcode":1349152}})", S::Expired},
        {R"({"error":{"error_subcode":"1349174"}})", S::Failed},
        {R"({"access_token":5})", S::Granted},
        {"nonsense", S::Failed},
    };
    for (const auto& [body, status] : statuses)
        EXPECT_EQ(SocialAnswers::ParseLoginStatus(body).status, status) << body;
    // The lifetime comes as a string and still reads as 420, while the interval of 0.2 is raised
    // to 1.
    auto d = SocialAnswers::ParseDeviceCode(
        R"({"code":"c","user_code":"U","verification_uri":"https://a/b","expires_in":"420","interval":0.2})");
    ASSERT_TRUE(d);
    EXPECT_FLOAT_EQ(d->expiresIn, 420);
    EXPECT_FLOAT_EQ(d->interval, 1);  // never faster than once a second
    // This answer gives no lifetime, and the parser must refuse it as a whole.
    EXPECT_FALSE(
        SocialAnswers::ParseDeviceCode(R"({"code":"c","user_code":"U","verification_uri":"https://a"})"));
}
