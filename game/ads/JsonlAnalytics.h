#pragma once
// Analytics kept by the game itself: every event is appended as one JSON line to
// analytics.jsonl in the data directory, and the lines are posted in batches to the configured
// address only while the player allows it (asked once at first start; off until answered).
//
//   {"type":"design","event":"CLICK_RATE:HOME_SCENE:English","time":"2026-05-01T10:00:00.0000000+02:00"}
//
// The file is capped: past the cap its older half goes. What was uploaded is remembered beside
// the file (analytics.jsonl.sent: the byte count of the file already sent), so a failed
// upload keeps its events for the next try and a restart never sends a line twice.

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/services/Analytics.h"

namespace engine {
class HttpClient;
}

class JsonlAnalytics final : public engine::Analytics {
public:
    static constexpr const char* kFileName = "analytics.jsonl";
    static constexpr const char* kConsentKey = "AnalyticsConsent";  // absent: not asked; 1 yes, 0 no

    struct Options {
        std::filesystem::path file;       // empty: <data dir>/analytics.jsonl
        std::size_t maxBytes = 1u << 20;  // the cap of the file
        std::string uploadUrl;            // empty: never uploaded
        std::size_t batchLines = 200;
        double firstUploadAfter = 5;  // seconds of game time after start
        double retryAfter = 60;       // seconds after a failed upload
    };

    explicit JsonlAnalytics(Options options);
    ~JsonlAnalytics() override;

    void LogEvent(std::string_view name, const Parameters& parameters) override;
    void DesignEvent(std::string_view eventId) override;
    void ProgressionEvent(Progression status, std::string_view progression1, std::string_view progression2,
                          std::string_view progression3, std::optional<int> score) override;
    void AdEvent(std::string_view action, std::string_view type, std::string_view placement,
                 std::string_view text) override;
    void SetUserProperty(std::string_view name, std::string_view value) override;

    // Once a frame: starts a due upload and advances the one in flight. `now` is game time.
    void Tick(double now);
    bool Uploading() const { return m_uploading; }
    std::size_t SentBytes() const { return m_sent; }
    const std::filesystem::path& file() const { return m_options.file; }
    engine::HttpClient& http() { return *m_http; }

    // The player's answer to the consent question.
    static bool ConsentAsked();
    static bool ConsentGiven();
    static void SetConsent(bool allowed);

    // The service being used, for the frame that ticks it; none when another is installed.
    static JsonlAnalytics* Active();

private:
    void Append(nlohmann::ordered_json line);
    void TrimIfOver();
    void StoreSent();
    void StartUpload(double now);

    Options m_options;
    std::FILE* m_out = nullptr;
    std::size_t m_size = 0;
    std::size_t m_sent = 0;
    bool m_uploading = false;
    double m_nextUpload = -1;
    std::unique_ptr<engine::HttpClient> m_http;
};
