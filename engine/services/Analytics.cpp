/*
 * Turns each analytics call into a JSON object and keeps it as one line of text. The builders in
 * AnalyticsLines only shape the object; the recording service dumps it and passes the text to Add,
 * which writes the file, if open, and then the list in memory. DesignEvents reads its answer back
 * by parsing those kept lines.
 */
#include "engine/services/Analytics.h"

#include "engine/services/AnalyticsLines.h"

#include <nlohmann/json.hpp>

#include "engine/core/Debug.h"
#include "engine/core/ServiceSlot.h"

namespace engine {

namespace {

// Event texts come from game code and may hold anything; a line must stay one valid line.
std::string Dump(const nlohmann::ordered_json& j) {
    // Indent -1 keeps the output on one line, and line breaks inside texts are escaped. Invalid
    // UTF-8 becomes the replacement character; the default handler would throw instead.
    return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}
}  // namespace

const char* Analytics::ProgressionName(Progression s) {
    switch (s) {
        case Progression::Start:
            return "start";
        case Progression::Complete:
            return "complete";
        case Progression::Fail:
            return "fail";
    }
    // Reached only by a value outside the enum, which is written as a start.
    return "start";
}

Analytics& Analytics::Current() {
    return ServiceSlot<Analytics, NullAnalytics>::Current();
}

std::unique_ptr<Analytics> Analytics::Install(std::unique_ptr<Analytics> service) {
    return ServiceSlot<Analytics, NullAnalytics>::Install(std::move(service));
}

namespace AnalyticsLines {

nlohmann::ordered_json Event(std::string_view name, const Analytics::Parameters& parameters) {
    // Made an object explicitly, so an event without parameters writes {} and not null.
    nlohmann::ordered_json params = nlohmann::ordered_json::object();
    // A repeated key keeps its first position but takes the last value.
    for (const auto& [key, value] : parameters) params[key] = value;
    nlohmann::ordered_json j;
    j["type"] = "event";
    j["name"] = std::string(name);
    j["parameters"] = params;
    return j;
}

nlohmann::ordered_json Design(std::string_view eventId) {
    nlohmann::ordered_json j;
    j["type"] = "design";
    j["event"] = std::string(eventId);
    return j;
}

nlohmann::ordered_json Progression(Analytics::Progression status, std::string_view progression1,
                                   std::string_view progression2, std::string_view progression3,
                                   std::optional<int> score) {
    nlohmann::ordered_json j;
    j["type"] = "progression";
    j["status"] = Analytics::ProgressionName(status);
    nlohmann::ordered_json parts = nlohmann::ordered_json::array();
    parts.push_back(std::string(progression1));
    // Gaps close up: with the second text empty, "a", "" and "c" give ["a","c"]. The first text is
    // written even when empty.
    if (!progression2.empty()) parts.push_back(std::string(progression2));
    if (!progression3.empty()) parts.push_back(std::string(progression3));
    j["progression"] = parts;
    // Tests presence, not value, so a score of 0 is still written.
    if (score) j["score"] = *score;
    return j;
}

nlohmann::ordered_json Ad(std::string_view action, std::string_view type, std::string_view placement,
                          std::string_view text) {
    nlohmann::ordered_json j;
    j["type"] = "ad";
    j["action"] = std::string(action);
    j["ad_type"] = std::string(type);
    j["placement"] = std::string(placement);
    j["text"] = std::string(text);
    return j;
}

}  // namespace AnalyticsLines

RecordingAnalytics::RecordingAnalytics(const std::string& path) {
    // Append mode keeps the lines of earlier runs.
    m_file = std::fopen(path.c_str(), "a");
    if (!m_file)
        Debug::LogWarning("Analytics: cannot open " + path + " for writing; events are kept in memory only");
}

RecordingAnalytics::~RecordingAnalytics() {
    if (m_file) std::fclose(m_file);
}

void RecordingAnalytics::Add(std::string line) {
    if (m_file) {
        std::fputs(line.c_str(), m_file);
        std::fputc('\n', m_file);
        // Flushed after each line, so the file is up to date even if the process ends without
        // running the destructor.
        std::fflush(m_file);
    }
    // The move comes last because the file write above still reads the text.
    m_lines.push_back(std::move(line));
}

void RecordingAnalytics::LogEvent(std::string_view name, const Parameters& parameters) {
    Add(Dump(AnalyticsLines::Event(name, parameters)));
}

void RecordingAnalytics::DesignEvent(std::string_view eventId) {
    Add(Dump(AnalyticsLines::Design(eventId)));
}

void RecordingAnalytics::ProgressionEvent(Progression status, std::string_view progression1,
                                          std::string_view progression2, std::string_view progression3,
                                          std::optional<int> score) {
    Add(Dump(AnalyticsLines::Progression(status, progression1, progression2, progression3, score)));
}

void RecordingAnalytics::AdEvent(std::string_view action, std::string_view type, std::string_view placement,
                                 std::string_view text) {
    Add(Dump(AnalyticsLines::Ad(action, type, placement, text)));
}

std::vector<std::string> RecordingAnalytics::DesignEvents() const {
    std::vector<std::string> out;
    for (const auto& line : m_lines) {
        // With exceptions off, a line that does not parse gives a discarded value, which fails the
        // is_object() test. That test must come first, since value() throws on anything but an
        // object.
        auto j = nlohmann::json::parse(line, nullptr, false);
        if (j.is_object() && j.value("type", "") == "design") out.push_back(j.value("event", ""));
    }
    return out;
}

}  // namespace engine
