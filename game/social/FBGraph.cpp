/*
 * Runs the social login and the picture downloads as coroutines that share one HttpClient, which
 * Update polls. StartLogin numbers the attempt and starts IE_DeviceLogin, which gets a code, asks
 * until it is granted, then reads the profile, keeping m_phase and m_statusLine current for the
 * login screen. The token and profile are stored only at the very end. Picture loading is separate
 * from the login state and hands its files to AvatarCache.
 */
#include "game/social/FBGraph.h"

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/net/HttpClient.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/services/Services.h"
#include "engine/time/Time.h"
#include "game/play/Configure.h"
#include "game/social/AvatarCache.h"
#include "game/social/LoginFB.h"
#include "game/social/SocialAnswers.h"

using namespace engine;
using SocialAnswers::LoginStatus;

namespace {

// Trims first and cuts afterwards, so leading blanks do not use up the limit. Text of blanks alone
// becomes empty, which ApplyProfile takes as no name.
std::string Trimmed(std::string s, std::size_t max) {
    const auto b = s.find_first_not_of(" \t\r\n");
    const auto e = s.find_last_not_of(" \t\r\n");
    s = b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
    return s.size() > max ? s.substr(0, max) : s;
}

// The paths added later begin with "/", so a base ending in one or more slashes would otherwise
// give a doubled slash.
std::string WithoutSlash(std::string base) {
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base;
}

}  // namespace

FBGraph::FBGraph() = default;
FBGraph::~FBGraph() = default;

FBGraph* FBGraph::Instance() {
    // The pointer is set by Awake, so the return below relies on AddComponent having run it.
    if (!instance) GameObject::Create("FBGraph")->AddComponent<FBGraph>();
    return instance;
}

bool FBGraph::Configured() {
    const Configure* c = Configure::instance;
    return c && !c->strGraphURL.empty() && !c->strSocialLoginURL.empty() && !c->strSocialAppId.empty() &&
           !c->strSocialClientToken.empty();
}

bool FBGraph::IsLoggedIn() {
    return PlayerPrefs::GetInt("loginfb") == 1 && !PlayerPrefs::GetString(kTokenKey).empty();
}

HttpClient& FBGraph::http() {
    if (!m_http) m_http = std::make_unique<HttpClient>();
    return *m_http;
}

void FBGraph::Awake() {
    if (instance && instance != this) {
        // A second controller removes itself and leaves the first in place; the check in OnDestroy
        // then keeps it from clearing the pointer to the live one.
        Destroy(gameObject());
        return;
    }
    instance = this;
    DontDestroyOnLoad(gameObject());
}

void FBGraph::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void FBGraph::Update() {
    if (m_http) m_http->Poll();
}

void FBGraph::StartLogin() {
    if (LoginRunning()) return;
    if (!Configured()) {
        Debug::Log("FBGraph: the social login is not configured");
        return;
    }
    // Raised before the coroutine starts, because the routine copies the number as its own. The
    // phase is also set here, so a second call already finds a login running and returns.
    ++m_loginRun;
    m_phase = Phase::AskingCode;
    m_statusLine = "Asking for a login code...";
    m_userCode.clear();
    m_verificationUri.clear();
    StartCoroutine(IE_DeviceLogin());
}

void FBGraph::CancelLogin() {
    if (!LoginRunning()) return;
    // The routine is not stopped here: it finds the changed number after its current wait and
    // leaves without touching the phase or status line set below.
    ++m_loginRun;
    Debug::Log("User cancelled login");
    m_phase = Phase::Failed;
    m_statusLine = "Login cancelled.";
}

void FBGraph::Fail(const std::string& line) {
    Debug::Log("User cancelled login");
    m_phase = Phase::Failed;
    m_statusLine = line;
}

Routine FBGraph::IE_DeviceLogin() {
    // Configure is read in full before the first wait, so the routine does not depend on it later.
    // StartLogin has already checked that it exists and is filled in.
    const int run = m_loginRun;
    const std::string login = WithoutSlash(Configure::instance->strSocialLoginURL);
    const std::string graphBase = WithoutSlash(Configure::instance->strGraphURL);
    const std::string appToken =
        Configure::instance->strSocialAppId + "|" + Configure::instance->strSocialClientToken;

    auto ask = http().PostForm(login + "/device/login",
                               {{"access_token", appToken}, {"scope", "public_profile,email,user_friends"}});
    while (!ask->done()) co_await NextFrame();
    // Repeated after each wait, before any member is written. Otherwise a cancelled routine could
    // put its old code or failure over those of a newer login.
    if (run != m_loginRun) co_return;
    // A refused request and an unreadable body both end as no code; the error text then picks
    // between the service and the connection message.
    auto device = ask->response().ok() ? SocialAnswers::ParseDeviceCode(ask->response().body) : std::nullopt;
    if (!device) {
        Debug::Log("FBGraph: no login code (HTTP " + std::to_string(ask->response().status) + " " +
                   ask->response().error + ")");
        Fail(ask->response().error.empty() ? "The login service gave no code. Please try again later."
                                           : "No connection to the login service. Please try again later.");
        co_return;
    }
    m_userCode = device->userCode;
    m_verificationUri = device->verificationUri;
    m_phase = Phase::WaitingForPlayer;
    m_statusLine = "Enter the code " + m_userCode + " at " + m_verificationUri;
    Platform::Current().OpenURL(m_verificationUri);

    const double deadline = Time::timeAsDouble + device->expiresIn;
    float interval = device->interval;
    std::string token;
    while (token.empty()) {
        // The wait comes before each poll and the deadline is checked after it. With an interval
        // of 5 and a life of 12 seconds, quick polls go out at about 5 and 10, and the wait ending
        // at 15 finds the code expired.
        co_await WaitForSeconds(interval);
        if (run != m_loginRun) co_return;
        if (Time::timeAsDouble >= deadline) {
            Fail("The login code expired. Please log in again.");
            co_return;
        }
        auto poll = http().PostForm(login + "/device/login_status",
                                    {{"access_token", appToken}, {"code", device->code}});
        while (!poll->done()) co_await NextFrame();
        if (run != m_loginRun) co_return;
        // Only a request with an error text is repeated, and the deadline bounds the repeats. The
        // HTTP status is not checked here, so the body alone decides how the login stands.
        if (!poll->response().error.empty()) continue;  // a lost poll is asked again next time
        const auto status = SocialAnswers::ParseLoginStatus(poll->response().body);
        switch (status.status) {
            case LoginStatus::Granted:
                // The break leaves only the switch; the token, no longer empty, is what ends the
                // loop.
                token = status.accessToken;
                break;
            case LoginStatus::Pending:
                break;
            case LoginStatus::SlowDown:
                // The longer wait holds for the rest of this login: 5 seconds become 10, and a
                // further request to slow down makes it 15.
                interval += 5;
                break;
            case LoginStatus::Expired:
                Fail("The login code expired. Please log in again.");
                co_return;
            case LoginStatus::Failed:
                Fail("The login did not go through. Please try again.");
                co_return;
        }
    }

    Debug::Log("FBGraph: logged in");
    m_phase = Phase::ReadingProfile;
    m_statusLine = "Reading your profile...";
    // kProfilePath already contains its "?", so the token is joined with "&", escaped because it
    // stands in a query.
    auto me = http().Get(graphBase + kProfilePath + "&access_token=" + HttpClient::Escape(token));
    while (!me->done()) co_await NextFrame();
    if (run != m_loginRun) co_return;
    if (!me->response().error.empty() || !me->response().ok()) {
        Debug::Log("error");
        Fail("Your profile could not be read. Please try again.");
        co_return;
    }
    if (me->response().body.empty()) {
        Debug::Log("null");
        Fail("Your profile could not be read. Please try again.");
        co_return;
    }
    auto profile = SocialAnswers::ParseProfile(me->response().body);
    if (!profile) {
        Fail("Your profile could not be read. Please try again.");
        co_return;
    }
    // Only a login that brought a profile counts: the token, the id and the name are kept
    // together, so a failure above leaves the player exactly as they were.
    PlayerPrefs::SetString(kTokenKey, token);
    // The Save calls inside also cover the token set just above. The status line is built
    // afterwards, as it shows the name this call may have changed.
    ApplyProfile(profile->id, Trimmed(profile->firstName, 24));
    m_phase = Phase::LoggedIn;
    m_statusLine = "Logged in as " + LoginFB::userName + ".";
}

void FBGraph::ApplyProfile(const std::string& id, const std::string& firstName) {
    LoginFB::userID = id;
    PlayerPrefs::SetString("userID", id);
    PlayerPrefs::SetInt("loginfb", 1);
    PlayerPrefs::Save();
    // An empty name leaves the stored one in place. ProfileArrived comes last, when the fields and
    // preferences already hold the new login.
    if (!firstName.empty()) {
        LoginFB::userName = firstName;
        PlayerPrefs::SetString("userName", firstName);
        PlayerPrefs::Save();
    }
    LoginFB::ProfileArrived(id, firstName);
}

void FBGraph::LoadImgFromID(const std::string& userID, std::function<void(const std::string&)> done) {
    StartCoroutine(IE_LoadImg(userID, std::move(done)));
}

// Both parameters are taken by value because the routine outlives the call that started it;
// references could dangle after the first wait.
Routine FBGraph::IE_LoadImg(std::string userID, std::function<void(const std::string&)> done) {
    // Each way out below calls this once, with "" for a failure, so the caller is not left waiting
    // on a failed download.
    auto finish = [&](const std::string& file) {
        if (done) done(file);
    };
    const std::string graphBase = Configure::instance ? WithoutSlash(Configure::instance->strGraphURL) : "";
    if (graphBase.empty() || userID.empty()) {
        finish("");
        co_return;
    }
    const std::string path = "/" + HttpClient::Escape(userID) + "/picture" + "?g" +
                             "&width=" + std::to_string(128) + "&height=" + std::to_string(128);
    auto req = http().Get(graphBase + path);
    while (!req->done()) co_await NextFrame();
    const HttpResponse& r = req->response();
    if (!r.error.empty() || !r.ok()) {
        Debug::LogError((r.error.empty() ? "HTTP " + std::to_string(r.status) : r.error) + ": for friend " +
                        userID);
        finish("");
        co_return;
    }
    if (!AvatarCache::Default().Store(userID, r.body)) {
        Debug::LogError("LoadFriendImg: No Texture returned");
        finish("");
        co_return;
    }
    // The path is asked of the cache after storing, so the caller gets the name the cache really
    // uses, or "" if it finds no file.
    auto file = AvatarCache::Default().Find(userID);
    finish(file ? file->string() : "");
}
