#pragma once
// The social network on the desktop: login by the network's device flow, then the Graph
// requests for the own profile and users' pictures. One long-lived controller (object
// "FBGraph", kept across scenes) so a login or a picture under way survives a scene change.
//
//   device login:  POST <login>/device/login         access_token=<app id>|<client token>, scope
//                  → the player opens the address, types the short code
//                  POST <login>/device/login_status  access_token, code   every `interval` s
//                  → an access token, until the code expires
//   profile:       GET <graph>/me?fields=id,first_name,picture.width(128).height(128)
//   picture:       GET <graph>/<id>/picture?g&width=128&height=128
//
// The access token is kept in the preferences ("fbAccessToken") and never written to the log.

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/time/Routine.h"

namespace engine {
class HttpClient;
}

class FBGraph : public engine::Behaviour {
public:
    static constexpr const char* kTokenKey = "fbAccessToken";
    static constexpr const char* kProfilePath = "/me?fields=id,first_name,picture.width(128).height(128)";

    enum class Phase { Idle, AskingCode, WaitingForPlayer, ReadingProfile, LoggedIn, Failed };

    // The controller, made on first use.
    static FBGraph* Instance();
    static inline FBGraph* instance = nullptr;

    // All four addresses and ids are set: without them the login button is hidden.
    static bool Configured();
    // A token is kept and the player has logged in before.
    static bool IsLoggedIn();

    // Starts the device login (nothing when not configured or one runs already).
    void StartLogin();
    // Gives up a login under way; the player stays as they were.
    void CancelLogin();
    bool LoginRunning() const {
        return m_phase == Phase::AskingCode || m_phase == Phase::WaitingForPlayer ||
               m_phase == Phase::ReadingProfile;
    }
    Phase phase() const { return m_phase; }
    // The one line the login screen shows: the code and where to enter it, or what went wrong.
    const std::string& StatusLine() const { return m_statusLine; }
    const std::string& UserCode() const { return m_userCode; }
    const std::string& VerificationUri() const { return m_verificationUri; }

    // Loads a user's picture into the avatar cache; `done` gets the cached file's path, or ""
    // when the picture could not be had (the caller keeps the default avatar).
    void LoadImgFromID(const std::string& userID, std::function<void(const std::string& file)> done);

    engine::HttpClient& http();
    FBGraph();
    ~FBGraph() override;

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    engine::Routine IE_DeviceLogin();
    engine::Routine IE_LoadImg(std::string userID, std::function<void(const std::string&)> done);
    void Fail(const std::string& line);
    void ApplyProfile(const std::string& id, const std::string& firstName);

    Phase m_phase = Phase::Idle;
    std::string m_statusLine, m_userCode, m_verificationUri;
    int m_loginRun = 0;  // a cancelled login's routine sees a newer number and stops
    std::unique_ptr<engine::HttpClient> m_http;
};
