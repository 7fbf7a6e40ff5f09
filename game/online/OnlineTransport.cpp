#include "game/online/OnlineTransport.h"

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

void OnlineTransport::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void OnlineTransport::Update() {
    if (m_http) m_http->Poll();
}

float OnlineTransport::TimeoutSeconds() const {
    const float t = Configure::instance ? Configure::instance->fServerRequestTimeout : 30.f;
    return t > 0 ? t : 30.f;
}

HttpClient& OnlineTransport::http() {
    if (!m_http) {
        HttpClient::Options options;
        // The transfer itself ends a little after the game has given up on it.
        options.timeoutSeconds = long(std::ceil(TimeoutSeconds())) + 5;
        m_http = std::make_unique<HttpClient>(options);
    }
    return *m_http;
}

bool OnlineTransport::GameServerReachable() const {
    if (!Configure::instance || Configure::instance->strGameServerURL.empty()) return false;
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
    while (!call->done()) {
        if (Time::timeAsDouble >= call->m_deadline) {
            TimedOut(*call);
            break;
        }
        co_await WaitForEndOfFrame();
    }
}
