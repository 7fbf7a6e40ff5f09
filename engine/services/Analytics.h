#pragma once
// Analytics as the game sees it: named events with text parameters, design events (one text),
// progression events (a status, up to three texts and a score) and advert events. The game
// calls only this interface; a vendor service plugs in behind it.
//
// Current() answers the installed service, or a null one that drops every event. The recording
// service keeps every event as one JSON line (and appends it to a file when given one), which
// is what tests read and what a local run leaves behind for inspection.

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class Analytics {
public:
    enum class Progression { Start, Complete, Fail };
    using Parameters = std::vector<std::pair<std::string, std::string>>;

    virtual ~Analytics() = default;

    virtual void LogEvent(std::string_view name, const Parameters& parameters) = 0;
    virtual void DesignEvent(std::string_view eventId) = 0;
    // Empty texts after the first are left out.
    virtual void ProgressionEvent(Progression status, std::string_view progression1,
                                  std::string_view progression2, std::string_view progression3,
                                  std::optional<int> score) = 0;
    virtual void AdEvent(std::string_view action, std::string_view type, std::string_view placement,
                         std::string_view text) = 0;
    // A value kept for the player (the screen shown now); later events carry the newest one.
    // Services without such a notion record it as an event of that name.
    virtual void SetUserProperty(std::string_view name, std::string_view value) {
        LogEvent("user_property", {{std::string(name), std::string(value)}});
    }

    // "start", "complete" or "fail", as the event lines write it.
    static const char* ProgressionName(Progression status);

    // The installed service; a null one when none was installed.
    static Analytics& Current();
    // Installs `service` (none: back to the null one) and answers the one it replaced.
    static std::unique_ptr<Analytics> Install(std::unique_ptr<Analytics> service);
};

class NullAnalytics final : public Analytics {
public:
    void LogEvent(std::string_view, const Parameters&) override {}
    void DesignEvent(std::string_view) override {}
    void ProgressionEvent(Progression, std::string_view, std::string_view, std::string_view,
                          std::optional<int>) override {}
    void AdEvent(std::string_view, std::string_view, std::string_view, std::string_view) override {}
};

// Keeps each event as a JSON line:
//   {"type":"event","name":"...","parameters":{"k":"v",...}}
//   {"type":"design","event":"..."}
//   {"type":"progression","status":"complete","progression":["...","..."],"score":900}
//   {"type":"ad","action":"...","ad_type":"...","placement":"...","text":"..."}
class RecordingAnalytics final : public Analytics {
public:
    RecordingAnalytics() = default;
    // Also appends every line to `path` (created when missing); a file that cannot be opened is
    // logged once and the lines are only kept in memory.
    explicit RecordingAnalytics(const std::string& path);
    ~RecordingAnalytics() override;
    RecordingAnalytics(const RecordingAnalytics&) = delete;
    RecordingAnalytics& operator=(const RecordingAnalytics&) = delete;

    void LogEvent(std::string_view name, const Parameters& parameters) override;
    void DesignEvent(std::string_view eventId) override;
    void ProgressionEvent(Progression status, std::string_view progression1, std::string_view progression2,
                          std::string_view progression3, std::optional<int> score) override;
    void AdEvent(std::string_view action, std::string_view type, std::string_view placement,
                 std::string_view text) override;

    const std::vector<std::string>& lines() const { return m_lines; }
    // The event ids of the design events, in order.
    std::vector<std::string> DesignEvents() const;
    void Clear() { m_lines.clear(); }

private:
    void Add(std::string line);
    std::vector<std::string> m_lines;
    std::FILE* m_file = nullptr;
};

}  // namespace engine
