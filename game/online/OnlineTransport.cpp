/*
 * Runs HTTP requests for coroutines: Get and PostForm hand out a tracked call with a deadline, the
 * poll in Update lets answers reach Finished, and Wait ends the call itself if the deadline passes
 * first. Whichever comes first sets the done flag and fixes the response. Calls marked for the
 * game server also update the failure state that GameServerReachable reads.
 */
#include "game/online/OnlineTransport.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/time/Time.h"
#include "game/play/Configure.h"

using namespace engine;

void OnlineTransport::Awake() {
    if (instance && instance != this) {
        GameObject::Destroy(this);
        return;
    }
    instance = this;
}

// A duplicate destroyed by Awake must not clear the pointer to the registered transport.
void OnlineTransport::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void OnlineTransport::Update() {
    if (m_http) m_http->Poll();
}

// A missing Configure or a setting of zero or less gives 30 seconds, so a new call never starts
// out expired.
float OnlineTransport::TimeoutSeconds() const {
    const float t = Configure::instance ? Configure::instance->fServerRequestTimeout : 30.f;
    return t > 0 ? t : 30.f;
}

// Built on first use, so the transfer limit is fixed then; a later change of the setting moves
// only the deadlines of new calls. A setting of 12.5 gives 13 + 5 = 18 seconds.
HttpClient& OnlineTransport::http() {
    if (!m_http) {
        HttpClient::Options options;
        // The transfer itself ends a little after the game has given up on it.
        options.timeoutSeconds = long(std::ceil(TimeoutSeconds())) + 5;
        m_http = std::make_unique<HttpClient>(options);
    }
    return *m_http;
}

std::string OnlineTransport::Redact(std::string text) {
    const Configure* config = Configure::instance;
    if (!config) return text;
    std::vector<std::string> secrets;
    for (const std::string* url :
         {&config->strGameServerURL, &config->strGeoLocationURL, &config->strScoreServerURL}) {
        // An empty search text would match at every position.
        if (url->empty()) continue;
        secrets.push_back(*url);
        // The host alone, as transport errors name it ("Could not resolve host: ...").
        size_t start = url->find("://");
        start = start == std::string::npos ? 0 : start + 3;
        const size_t end = url->find_first_of(":/?", start);
        std::string host = url->substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!host.empty()) secrets.push_back(std::move(host));
    }
    // Longest first, so a whole address goes before the host inside it.
    std::sort(secrets.begin(), secrets.end(),
              [](const auto& a, const auto& b) { return a.size() > b.size(); });
    // The search resumes 8 characters on, the length of "<server>", so a pass does not match its
    // own insertion.
    for (const std::string& s : secrets)
        for (size_t at = text.find(s); at != std::string::npos; at = text.find(s, at + 8))
            text.replace(at, s.size(), "<server>");
    return text;
}

bool OnlineTransport::GameServerReachable() const {
    if (!Configure::instance || Configure::instance->strGameServerURL.empty()) return false;
    // After a failure at 100 seconds this stays false until 160.
    return !m_lastFailed || Time::timeAsDouble - m_failedAt >= kRetryAfterSeconds;
}

OnlineCallRef OnlineTransport::Track(bool gameServer) {
    auto call = std::make_shared<OnlineCall>();
    call->m_gameServer = gameServer;
    call->m_deadline = Time::timeAsDouble + TimeoutSeconds();
    return call;
}

void OnlineTransport::Finished(const OnlineCallRef& call, const HttpResponse& r) {
    if (call->m_done) return;  // timed out already; a late answer changes nothing
    call->m_done = true;
    call->m_response = r;
    if (call->m_gameServer) {
        m_lastFailed = !r.error.empty();
        if (m_lastFailed) m_failedAt = Time::timeAsDouble;
    }
}

OnlineCallRef OnlineTransport::Get(const std::string& url, bool gameServer) {
    OnlineCallRef call = Track(gameServer);
    // The callback shares ownership of the call, so the call outlives a caller that drops it; the
    // transport is reached through a handle that is checked first.
    Handle<OnlineTransport> self = this;
    http().Get(url, [self, call](const HttpResponse& r) {
        if (OnlineTransport* t = self.get()) t->Finished(call, r);
    });
    return call;
}

OnlineCallRef OnlineTransport::PostForm(const std::string& url, const HttpClient::Fields& fields,
                                        bool gameServer) {
    OnlineCallRef call = Track(gameServer);
    Handle<OnlineTransport> self = this;
    http().PostForm(url, fields, [self, call](const HttpResponse& r) {
        if (OnlineTransport* t = self.get()) t->Finished(call, r);
    });
    return call;
}

void OnlineTransport::TimedOut(OnlineCall& call) {
    call.m_done = true;
    call.m_response = HttpResponse{};
    call.m_response.error = "no answer within the time limit";
    if (call.m_gameServer && instance) {
        instance->m_lastFailed = true;
        instance->m_failedAt = Time::timeAsDouble;
    }
}

Routine OnlineTransport::Wait(OnlineCallRef call) {
    // The answer is tested before the deadline, so a finished call keeps its response however late
    // the wait begins.
    while (!call->done()) {
        if (Time::timeAsDouble >= call->m_deadline) {
            TimedOut(*call);
            break;
        }
        co_await WaitForEndOfFrame();
    }
}
