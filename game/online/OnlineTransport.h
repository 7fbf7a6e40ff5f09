#pragma once
// The one HTTP client of the online subsystems, polled once a frame. Every call gets a time
// limit in game time (the `fServerRequestTimeout` setting): a call with no answer by then ends
// as a transport error, so a routine waiting on it always ends.
//
// Reachability, the rule every SVF_ request checks first: the game server counts as reachable
// when its base address is configured and the last call to it did not end in a transport
// error (no connection, a time-out). After such an error it counts as unreachable for
// kRetryAfterSeconds of game time; the next trigger after that tries again. An HTTP error
// status is an answer, so it does not make the server unreachable.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/net/HttpClient.h"
#include "engine/time/Routine.h"

class OnlineCall {
public:
    bool done() const { return m_done; }
    // The answer; on a time-out the error tells so.
    const engine::HttpResponse& response() const { return m_response; }
    // An answer arrived with a 2xx status and no transport error.
    bool usable() const { return m_done && m_response.ok(); }

private:
    friend class OnlineTransport;
    bool m_done = false;
    bool m_gameServer = false;
    double m_deadline = 0;
    engine::HttpResponse m_response;
};
using OnlineCallRef = std::shared_ptr<OnlineCall>;

class OnlineTransport : public engine::Behaviour {
public:
    static inline OnlineTransport* instance = nullptr;
    static constexpr double kRetryAfterSeconds = 60;

    // `gameServer`: the call goes to the game server and counts for its reachability.
    OnlineCallRef Get(const std::string& url, bool gameServer);
    OnlineCallRef PostForm(const std::string& url, const engine::HttpClient::Fields& fields, bool gameServer);
    // Waits, checking at the end of every frame, until the call is done or its time is up.
    static engine::Routine Wait(OnlineCallRef call);

    bool GameServerReachable() const;
    // An error text fit for the log: the configured server addresses (and their host names),
    // which are private settings, are replaced by "<server>".
    static std::string Redact(std::string text);
    float TimeoutSeconds() const;
    // For tests and tools without a frame loop.
    engine::HttpClient& http();

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    OnlineCallRef Track(bool gameServer);
    void Finished(const OnlineCallRef& call, const engine::HttpResponse& r);
    static void TimedOut(OnlineCall& call);

    std::unique_ptr<engine::HttpClient> m_http;
    bool m_lastFailed = false;
    double m_failedAt = 0;
};
